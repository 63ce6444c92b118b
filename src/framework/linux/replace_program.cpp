#include "framework/linux/replace_program.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qv::fw {
namespace {

namespace fs = std::filesystem;

#if defined(__x86_64__)
constexpr std::uint16_t kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr std::uint16_t kMachine = EM_AARCH64;
#else
#error "the updater knows x86-64 and AArch64 programs only"
#endif

std::string machine_name(std::uint16_t machine) {
  switch (machine) {
    case EM_X86_64:
      return "x86-64";
    case EM_AARCH64:
      return "AArch64";
    case EM_RISCV:
      return "RISC-V";
    case EM_PPC64:
      return "POWER";
    case EM_S390:
      return "IBM Z";
    default:
      return "machine type " + std::to_string(machine);
  }
}

// Why `bytes` is not a program for this machine; "" when it is one.
std::string unfit_program(std::span<const std::uint8_t> bytes) {
  Elf64_Ehdr header;
  if (bytes.size() < sizeof header || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0) return "it is not a program";
  std::memcpy(&header, bytes.data(), sizeof header);
  if (header.e_ident[EI_CLASS] != ELFCLASS64) return "it is a 32-bit program";
  if (header.e_ident[EI_DATA] != ELFDATA2LSB) return "it is a big-endian program";
  if (header.e_type != ET_EXEC && header.e_type != ET_DYN) return "it is an ELF file but not a program";
  if (header.e_machine != kMachine)
    return "it is a program for " + machine_name(header.e_machine) + ", not " + machine_name(kMachine);
  return {};
}

std::string error_text(int error) { return std::strerror(error); }

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

// The temporary file: removed unless it was renamed into place. Its flock,
// held while it lives, tells a later start that an install is still at work.
class TemporaryFile {
 public:
  TemporaryFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) { ::flock(fd_, LOCK_EX); }
  ~TemporaryFile() {
    if (!renamed_) ::unlink(path_.c_str());
    ::close(fd_);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  void renamed() { renamed_ = true; }

 private:
  int fd_;
  std::string path_;
  bool renamed_ = false;
};

void sync_folder(const fs::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

Status check_program_for_this_machine(std::span<const std::uint8_t> bytes) {
  if (auto why = unfit_program(bytes); !why.empty())
    return fail("install failed: the package is not a program for this computer: " + why);
  return {};
}

Status replace_program(const fs::path& program, std::span<const std::uint8_t> bytes,
                       const std::function<void()>& before_rename) {
  if (auto st = check_program_for_this_machine(bytes); !st) return st;
  const fs::path dir = program.parent_path();
  std::string name = (dir / ("." + program.filename().string() + kUpdateFileMarker + "XXXXXX")).string();
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (error == EACCES || error == EPERM || error == EROFS)
      return fail("install failed: the folder " + dir.string() + " is not writable (" + error_text(error) + ")");
    return fail("install failed: cannot create a file in " + dir.string() + ": " + error_text(error));
  }
  TemporaryFile temp(fd, name);
  if (!write_all(temp.fd(), bytes) || ::fchmod(temp.fd(), 0755) != 0 || ::fsync(temp.fd()) != 0)
    return fail("install failed: writing " + temp.path() + " failed: " + error_text(errno));
  if (before_rename) before_rename();
  if (::rename(temp.path().c_str(), program.c_str()) != 0)
    return fail("install failed: replacing " + program.string() + " failed: " + error_text(errno));
  temp.renamed();
  // The rename itself reaches the disk with the folder.
  sync_folder(dir);
  return {};
}

void remove_stray_update_files(const fs::path& program) {
  const fs::path dir = program.parent_path();
  // A folder this user cannot write to holds no file of ours (and may be
  // large: /usr/bin).
  if (::access(dir.c_str(), W_OK) != 0) return;
  const std::string prefix = "." + program.filename().string() + kUpdateFileMarker;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix) || name.size() != prefix.size() + 6) continue;
    int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      if (::unlink(it->path().c_str()) == 0)
        std::fprintf(stderr, "[updater] removed %s, left by an install that did not finish\n", it->path().c_str());
    }
    ::close(fd);
  }
}

}  // namespace qv::fw
