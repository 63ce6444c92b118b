/*
 * Gives a program under test its own home folder and starts it so that it can be ended as a whole.
 * PrivateHome creates the folders, and environment() builds the variables that point to them. That
 * list is then passed to spawn_in_own_group, which forks and executes the program. The PrivateHome
 * must outlive the program, as its destructor deletes the folders.
 */
#include "shell/private_home.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string_view>

extern char** environ;

namespace qv::test {

namespace fs = std::filesystem;

namespace {
constexpr const char* kFolders[] = {"home", "config", "data", "cache", "state", "runtime"};
}

PrivateHome::PrivateHome(const std::string& stem) {
  std::string pattern = (fs::temp_directory_path() / (stem + "-XXXXXX")).string();
  // mkdtemp replaces the X's in place, so `pattern` then holds the real path.
  if (mkdtemp(pattern.data())) root_ = pattern;
  for (const char* dir : kFolders) fs::create_directories(root_ / dir);
  fs::permissions(root_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
}

PrivateHome::~PrivateHome() {
  // Taking an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  if (!root_.empty()) fs::remove_all(root_, ignored);
}

std::vector<std::string> PrivateHome::environment() const {
  const std::string_view replaced[] = {
      "HOME=",           "XDG_CONFIG_HOME=", "XDG_DATA_HOME=",         "XDG_CACHE_HOME=",
      "XDG_STATE_HOME=", "XDG_RUNTIME_DIR=", "QUORVEL_SECRET_SERVICE="};
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    std::string_view text = *entry;
    bool keep = true;
    // The old entries must go, because a lookup usually stops at the first match. The "=" keeps
    // longer names: "HOME=/a" is dropped, "HOMEPAGE=b" stays.
    for (std::string_view prefix : replaced) keep = keep && !text.starts_with(prefix);
    if (keep) env.emplace_back(text);
  }
  env.push_back("HOME=" + (root_ / "home").string());
  env.push_back("XDG_CONFIG_HOME=" + (root_ / "config").string());
  env.push_back("XDG_DATA_HOME=" + (root_ / "data").string());
  env.push_back("XDG_CACHE_HOME=" + (root_ / "cache").string());
  env.push_back("XDG_STATE_HOME=" + (root_ / "state").string());
  env.push_back("XDG_RUNTIME_DIR=" + (root_ / "runtime").string());
  env.push_back("QUORVEL_SECRET_SERVICE=off");
  return env;
}

pid_t spawn_in_own_group(std::vector<std::string> argv, std::vector<std::string> env, const fs::path& log) {
  std::vector<char*> argv_c, env_c;
  for (std::string& arg : argv) argv_c.push_back(arg.data());
  for (std::string& entry : env) env_c.push_back(entry.data());
  argv_c.push_back(nullptr);
  env_c.push_back(nullptr);
  // Close-on-exec drops this descriptor in the program, while the dup2 copies stay open as its
  // output.
  int log_fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    if (log_fd >= 0) {
      dup2(log_fd, STDOUT_FILENO);
      dup2(log_fd, STDERR_FILENO);
    }
    // The search uses this process's PATH, not the one in `env`.
    execvpe(argv_c[0], argv_c.data(), env_c.data());
    // _exit skips the exit handlers and stdio buffers copied from the parent.
    _exit(127);
  }
  // Set on both sides of the fork, so whichever runs first, the group exists before the caller can
  // signal -pid.
  if (pid > 0) setpgid(pid, pid);
  if (log_fd >= 0) ::close(log_fd);
  return pid;
}

}  // namespace qv::test
