/*
 * Installs a new executable over a running one and clears up after installs that were cut short.
 * replace_program checks the ELF header, writes the bytes to a locked temporary file beside the
 * program, runs that file once if asked, and only then renames it over the old program. The lock
 * ties an install to remove_stray_update_files, which deletes only files whose lock it can take.
 * check_program_replaceable tries the folder beforehand by making and removing a file with the
 * same name pattern.
 */
#include "framework/linux/replace_program.h"

#include <elf.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "framework/linux/relaunch.h"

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
  // Copied out because the byte span promises no alignment for an Elf64_Ehdr.
  std::memcpy(&header, bytes.data(), sizeof header);
  // e_ident consists of single bytes and reads the same in any byte order. e_type and e_machine
  // are 16-bit values, so they are looked at only after the byte order is known to match.
  if (header.e_ident[EI_CLASS] != ELFCLASS64) return "it is a 32-bit program";
  if (header.e_ident[EI_DATA] != ELFDATA2LSB) return "it is a big-endian program";
  // Position-independent executables carry ET_DYN, so both types pass.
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
    // A signal that arrives before any byte is written repeats the same range; a short write moves
    // done forward and the loop sends the rest.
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
  // A copy would close the descriptor and unlink the path a second time.
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  void renamed() { renamed_ = true; }

  // A file open for writing cannot be run (ETXTBSY): after the write the
  // file is held open for reading only, and locked again.
  bool hold_read_only() {
    // A flock belongs to the open file description, so the old descriptor has to be closed before
    // the new one is locked; otherwise the second flock would wait forever on the first. If the
    // open fails, the old descriptor stays in fd_ for the destructor.
    int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd_);
    fd_ = fd;
    ::flock(fd_, LOCK_EX);
    return true;
  }

 private:
  int fd_;
  std::string path_;
  bool renamed_ = false;
};

// A name for mkostemp: "." + the program's name + kUpdateFileMarker + XXXXXX.
std::string temporary_name(const fs::path& program) {
  // For /opt/app this gives /opt/.app.update-XXXXXX. mkostemp overwrites the six X in place, so
  // callers pass it their own string and read the final name from there.
  return (program.parent_path() / ("." + program.filename().string() + kUpdateFileMarker + "XXXXXX")).string();
}

// Why no file could be made in `dir`.
Status folder_error(const fs::path& dir, int error) {
  if (error == EACCES || error == EPERM || error == EROFS)
    return fail("install failed: the folder " + dir.string() + " is not writable (" + error_text(error) + ")");
  return fail("install failed: cannot create a file in " + dir.string() + ": " + error_text(error));
}

// Best effort: by this time the rename has taken effect, so a failure here is not reported.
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

Status check_program_replaceable(const fs::path& program) {
  const fs::path dir = program.parent_path();
  std::string name = temporary_name(program);
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return folder_error(dir, errno);
  ::unlink(name.c_str());
  ::close(fd);
  // In a sticky folder only the folder's owner and the file's own may
  // rename over a file (root may anyway).
  struct stat folder {
  }, old{};
  // Creating a file is not proof enough: in a root-owned folder with mode 1777, user 1000 can make
  // a file but cannot rename over a program owned by root. If either stat fails, this test is
  // passed over.
  const uid_t me = ::geteuid();
  if (me != 0 && ::stat(dir.c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) && folder.st_uid != me &&
      ::stat(program.c_str(), &old) == 0 && old.st_uid != me)
    return fail("install failed: the folder " + dir.string() + " has the sticky bit: only the owner of " +
                program.filename().string() + " or of the folder may replace it");
  return {};
}

Status prove_program_starts(const fs::path& program, const std::vector<std::string>& args,
                            std::chrono::milliseconds timeout) {
  const std::string does_not_start = "install failed: the new program does not start on this computer: ";
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return fail(does_not_start + error_text(errno));
  std::vector<std::string> argv{program.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  pid_t pid = -1;
  const int spawned = spawn_in_own_session(program, argv, out[1], pid);
  ::close(out[1]);
  // The write end is closed in this process by now, so the pipe reports its end once the last
  // process holding the other copies is gone.
  if (spawned != 0) {
    ::close(out[0]);
    return fail(does_not_start + error_text(spawned));
  }
  // Its output, kept short, says why it failed.
  std::string output;
  // nothing covers a timeout and an interrupted read, after which reading goes on; closed covers
  // end of file and read errors.
  enum class Read { data, nothing, closed };
  const auto read_output = [&](int wait_ms) {
    pollfd readable{out[0], POLLIN, 0};
    if (::poll(&readable, 1, wait_ms) <= 0) return Read::nothing;
    char buffer[1024];
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    // Output beyond the limit is still read but dropped, so the program does not block on a full
    // pipe. The text can reach 4095 + 1024 = 5119 bytes, since the size is tested before
    // appending.
    if (n > 0 && output.size() < 4096) output.append(buffer, std::size_t(n));
    if (n > 0) return Read::data;
    return n < 0 && errno == EINTR ? Read::nothing : Read::closed;
  };
  bool output_open = true;
  int status = 0;
  bool ended = false;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // WNOHANG answers 0 while the program runs; the call that answers pid also reaps it and fills
  // status.
  while (!(ended = ::waitpid(pid, &status, WNOHANG) == pid)) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    // Waits in slices of at most 20 ms, because the program can end without waking poll when a
    // process it left behind holds the pipe open. With 7 ms left, the slice is 7 ms.
    const int wait_ms = int(std::min<std::int64_t>(left.count(), 20));
    // Once the pipe is closed, poll would return immediately each time and the loop would spin, so
    // it sleeps for the slice instead.
    if (output_open)
      output_open = read_output(wait_ms) != Read::closed;
    else
      ::usleep(unsigned(wait_ms) * 1000);
  }
  // What it wrote just before it ended (a process it left behind is not waited for).
  for (int i = 0; ended && output_open && i < 64 && read_output(0) == Read::data; ++i) {
  }
  ::close(out[0]);
  // The program leads its own session and so its own process group with id pid; the negative id
  // also reaches children that stayed in that group. The blocking waitpid then reaps it.
  if (!ended) {
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    const auto ms = timeout.count();
    // A timeout of 10000 ms reads as "10 s", one of 1500 ms as "1500 ms".
    return fail(does_not_start + "it did not end within " +
                (ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms"));
  }
  if (WIFSIGNALED(status))
    return fail(does_not_start + "it was ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
                ::strsignal(WTERMSIG(status)) + ")");
  if (WEXITSTATUS(status) != 0) {
    // Without a newline, find gives npos and substr keeps the whole output.
    const std::string first_line = output.substr(0, output.find('\n'));
    return fail(does_not_start + "it ended with status " + std::to_string(WEXITSTATUS(status)) +
                (first_line.empty() ? "" : ": " + first_line));
  }
  return {};
}

Status replace_program(const fs::path& program, std::span<const std::uint8_t> bytes, const ReplaceSteps& steps) {
  if (auto st = check_program_for_this_machine(bytes); !st) return st;
  const fs::path dir = program.parent_path();
  // The new program keeps the old one's permission bits, and its owner may run it.
  mode_t mode = 0755;
  // The mask drops the setuid, setgid and sticky bits: an old mode of 0640 becomes 0740. If the
  // old program cannot be read by stat, 0755 stays.
  if (struct stat old{}; ::stat(program.c_str(), &old) == 0) mode = (old.st_mode & 0777) | S_IXUSR;
  std::string name = temporary_name(program);
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return folder_error(dir, errno);
  // From here on, each early return removes the file through the destructor.
  TemporaryFile temp(fd, name);
  // mkostemp creates the file with mode 0600, hence the fchmod. The fsync comes before the rename
  // so that the program's path cannot name data that has not reached the disk.
  if (!write_all(temp.fd(), bytes) || ::fchmod(temp.fd(), mode) != 0 || ::fsync(temp.fd()) != 0)
    return fail("install failed: writing " + temp.path() + " failed: " + error_text(errno));
  if (!steps.check_args.empty()) {
    if (!temp.hold_read_only()) return fail("install failed: reading " + temp.path() + " failed: " + error_text(errno));
    // Runs the file under its temporary name, so a failed start leaves the old program untouched.
    if (auto st = prove_program_starts(temp.path(), steps.check_args); !st) return st;
  }
  if (steps.before_rename) steps.before_rename();
  if (::rename(temp.path().c_str(), program.c_str()) != 0)
    return fail("install failed: replacing " + program.string() + " failed: " + error_text(errno));
  // The temporary name no longer belongs to this file, so the destructor must only close the
  // descriptor.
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
  // The error_code overloads keep this from throwing on a folder that cannot be listed; the loop
  // just ends.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // For a program named "app" the prefix ".app.update-" has 12 characters, so only names of
    // exactly 18 match.
    if (!name.starts_with(prefix) || name.size() != prefix.size() + 6) continue;
    // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps the open from waiting on a FIFO of
    // that name.
    int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    // The checks use the opened descriptor rather than the name. The kernel drops a flock when its
    // holder's descriptors close, even if the process was killed, so getting the lock without
    // waiting means no install holds the file.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      if (::unlink(it->path().c_str()) == 0)
        std::fprintf(stderr, "[updater] removed %s, left by an install that did not finish\n", it->path().c_str());
    }
    ::close(fd);
  }
}

}  // namespace qv::fw
