#include "framework/linux/store_file.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace qv::fw {
namespace {

std::string os_error(const std::string& step, const std::filesystem::path& path) {
  return step + " " + path.filename().string() + " failed: " + std::strerror(errno);
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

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

bool sodium_ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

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
  std::string tmpl = (dir / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
  Fd fd(::mkostemp(tmpl.data(), O_CLOEXEC));
  if (fd.get() < 0) return fail(os_error("create temporary file for", target));
  auto abandon = [&](const std::string& message) {
    ::close(fd.release());
    ::unlink(tmpl.c_str());
    return Status(Error{message});
  };
  if (::fchmod(fd.get(), mode) != 0) return abandon(os_error("chmod", target));
  if (!write_all(fd.get(), bytes)) return abandon(os_error("write", target));
  if (::fsync(fd.get()) != 0) return abandon(os_error("sync", target));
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
  if (dir_fd.get() >= 0) ::fsync(dir_fd.get());
  return {};
}

Status check_store_name(std::string_view name) {
  auto refuse = [&](const char* why) {
    return Status(Error{"store: refused file name \"" + std::string(name) + "\": " + why});
  };
  if (name.empty()) return refuse("the name is empty");
  if (name.front() == '/') return refuse("absolute paths are not allowed");
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos)
    return refuse("path separators are not allowed");
  if (name == "." || name == "..") return refuse("parent or current folder references are not allowed");
  if (name.front() == '.') return refuse("names beginning with a dot are not allowed");
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f) return refuse("control characters are not allowed");
  if (name.size() > 255) return refuse("the name is too long");
  return {};
}

bool looks_protected(std::string_view bytes) { return bytes.starts_with(kProtectedMagic); }

std::string seal(std::string_view plain, const StoreKeyBytes& key) {
  (void)sodium_ready();
  std::string out(kProtectedMagic.size() + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
  auto* base = reinterpret_cast<unsigned char*>(out.data());
  std::memcpy(base, kProtectedMagic.data(), kProtectedMagic.size());
  unsigned char* nonce = base + kProtectedMagic.size();
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                        plain.size(), nonce, key.data());
  return out;
}

Result<std::string> unseal(std::string_view sealed, const StoreKeyBytes& key) {
  if (!sodium_ready()) return fail("the crypto library could not be initialised");
  const std::size_t header = kProtectedMagic.size() + crypto_secretbox_NONCEBYTES;
  if (!looks_protected(sealed) || sealed.size() < header + crypto_secretbox_MACBYTES)
    return fail("not a protected file");
  const auto* base = reinterpret_cast<const unsigned char*>(sealed.data());
  const unsigned char* nonce = base + kProtectedMagic.size();
  const std::size_t cipher_len = sealed.size() - header;
  std::string plain(cipher_len - crypto_secretbox_MACBYTES, '\0');
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), base + header, cipher_len, nonce,
                                 key.data()) != 0)
    return fail("the content does not decrypt with this user's key");
  return plain;
}

}  // namespace qv::fw
