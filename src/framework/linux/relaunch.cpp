/*
 * Finds the path of the running executable and starts programs that live on after this one. Both
 * ways of starting share one posix_spawn call: spawn_detached leaves the standard streams as they
 * are, while a caller that passes a descriptor collects the child's output through it. Nothing
 * here waits for the child, so reaping it is left to the caller.
 */
#include "framework/linux/relaunch.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace qv::fw {

Result<std::filesystem::path> current_executable() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return fail("cannot find the running program: " + ec.message());
  // An executable replaced while running (an update) reads as "<path> (deleted)".
  std::string text = path.string();
  constexpr std::string_view kDeleted = " (deleted)";
  // "/opt/app (deleted)" has 18 characters and is cut to the 8 of "/opt/app", the path where an
  // update has put the new file.
  if (text.ends_with(kDeleted)) text.resize(text.size() - kDeleted.size());
  return std::filesystem::path(text);
}

int spawn_in_own_session(const std::filesystem::path& program, const std::vector<std::string>& argv, int output_fd,
                         pid_t& pid) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  if (args.empty()) args.push_back(const_cast<char*>(program.c_str()));
  // posix_spawn reads the array up to this null pointer. The entries borrow the strings of argv
  // and program, which outlive the call.
  args.push_back(nullptr);

  posix_spawnattr_t attr;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_init(&actions);
  // A session of its own, so the new process outlives this one and its
  // terminal; default signal handling and no blocked signals.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  if (output_fd >= 0) {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output_fd, 1);
    posix_spawn_file_actions_adddup2(&actions, output_fd, 2);
  }
  // File actions run in the order they were added, so the copies on 1 and 2 exist before output_fd
  // itself is closed here.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  return rc;
}

Result<pid_t> spawn_detached(const std::filesystem::path& program, const std::vector<std::string>& argv) {
  pid_t pid = -1;
  // posix_spawn returns the error number instead of setting errno, so rc is what names the
  // failure.
  if (int rc = spawn_in_own_session(program, argv, -1, pid); rc != 0)
    return fail("starting " + program.string() + " failed: " + std::strerror(rc));
  return pid;
}

}  // namespace qv::fw
