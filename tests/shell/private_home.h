// What the shell tests (and the IPC benchmark) need to start a program the
// way a fresh user would: private per-user folders and a process group of
// its own, so ending it also ends the web processes it started.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qv::test {

// A temporary HOME with its XDG folders (the runtime folder 0700), removed
// when this goes away.
class PrivateHome {
 public:
  explicit PrivateHome(const std::string& stem);
  ~PrivateHome();
  PrivateHome(const PrivateHome&) = delete;
  PrivateHome& operator=(const PrivateHome&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path config() const { return root_ / "config"; }
  // This process's environment with HOME and the XDG folders pointing here
  // and the Secret Service turned off (the session key goes to a key file).
  std::vector<std::string> environment() const;

 private:
  std::filesystem::path root_;
};

// Starts `argv` (searched in PATH) with `env` in a new process group, its
// output to `log`; the pid, or -1.
pid_t spawn_in_own_group(std::vector<std::string> argv, std::vector<std::string> env, const std::filesystem::path& log);

}  // namespace qv::test
