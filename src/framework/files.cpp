/*
 * Reads files up to a size limit and replaces files as a whole, reporting failures as results that
 * name the step and file. Replacement writes a temporary file beside the target through
 * write_all(), syncs it and renames it into place. Descriptors sit in an owner that closes them on
 * early returns.
 */
#include "framework/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace qv::fw {
namespace {

// Reads errno, so it must be called before a cleanup call such as close or unlink can overwrite
// it.
std::string os_error(const std::string& step, const std::filesystem::path& path) {
  return step + " " + path.filename().string() + " failed: " + std::strerror(errno);
}

// Sole owner of a descriptor; copying is disabled because two owners would close the same number
// twice.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Leaves -1 behind, so the destructor does nothing afterwards.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

}  // namespace

// A write may accept only part of the data: if 4 of 10 bytes are taken, the loop goes on with the
// other 6. An interrupted call is retried.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A missing file is a success holding an empty optional, distinct from an empty file, which gives
// an empty string. A file of exactly max_bytes is accepted.
Result<std::optional<std::string>> read_file_bounded(const std::filesystem::path& path, std::size_t max_bytes) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return std::optional<std::string>();
    return fail(os_error("open", path));
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return fail(os_error("stat", path));
  if (!S_ISREG(st.st_mode)) return fail(path.filename().string() + " is not a regular file");
  if (static_cast<std::uint64_t>(st.st_size) > max_bytes)
    return fail(path.filename().string() + " is larger than " + std::to_string(max_bytes) + " bytes");
  std::string out;
  char buf[8192];
  while (true) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(os_error("read", path));
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
    // The file may grow after fstat; the cap still holds.
    if (out.size() > max_bytes)
      return fail(path.filename().string() + " is larger than " + std::to_string(max_bytes) + " bytes");
  }
  return std::optional<std::string>(std::move(out));
}

Status write_file_atomic(const std::filesystem::path& target, std::string_view bytes, mode_t mode) {
  const std::filesystem::path dir = target.parent_path();
  // Placed in the target's folder because rename cannot cross file systems. mkostemp replaces the
  // X characters in this string, which then holds the real name for the unlink and rename.
  std::string tmpl = (dir / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
  Fd fd(::mkostemp(tmpl.data(), O_CLOEXEC));
  if (fd.get() < 0) return fail(os_error("create temporary file for", target));
  auto abandon = [&](const std::string& message) {
    ::close(fd.release());
    ::unlink(tmpl.c_str());
    return Status(Error{message});
  };
  // mkostemp creates the file for its owner only; fchmod applies the requested mode exactly,
  // unaffected by the umask.
  if (::fchmod(fd.get(), mode) != 0) return abandon(os_error("chmod", target));
  if (!write_all(fd.get(), bytes)) return abandon(os_error("write", target));
  // Synced before the rename, so that after a crash the target's name does not point to contents
  // that never reached the disk.
  if (::fsync(fd.get()) != 0) return abandon(os_error("sync", target));
  // Released first, so the destructor does not close the number again even when close reports an
  // error.
  if (::close(fd.release()) != 0) {
    std::string message = os_error("close", target);
    ::unlink(tmpl.c_str());
    return fail(message);
  }
  if (::rename(tmpl.c_str(), target.c_str()) != 0) {
    std::string message = os_error("rename", target);
    ::unlink(tmpl.c_str());
    return fail(message);
  }
  // The rename itself is durable only once the folder is synced.
  Fd dir_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The result is ignored because the new file is already in place.
  if (dir_fd.get() >= 0) ::fsync(dir_fd.get());
  return {};
}

}  // namespace qv::fw
