// Starting this program again: the executable's path and a detached start.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/result.h"

namespace qv::fw {

// The running executable (/proc/self/exe resolved).
Result<std::filesystem::path> current_executable();

// Starts `program` with `argv` (argv[0] first) in a session of its own, with
// no descriptor of this process but the standard three, and does not wait.
Result<pid_t> spawn_detached(const std::filesystem::path& program, const std::vector<std::string>& argv);

// The same start; with an `output_fd` of 0 or more, the new process gets no
// input and both its outputs go to `output_fd`. Answers 0 with the new
// process's id in `pid`, or the errno of the failed start (ENOENT also when
// the program's interpreter does not exist).
int spawn_in_own_session(const std::filesystem::path& program, const std::vector<std::string>& argv, int output_fd,
                         pid_t& pid);

// The process plugin with another way to start the new process (tests).
using Relauncher = std::function<Status(const std::filesystem::path& program, const std::vector<std::string>& argv)>;
std::unique_ptr<Plugin> make_process_plugin(Relauncher relaunch, std::vector<std::string> launch_only_args = {});

}  // namespace qv::fw
