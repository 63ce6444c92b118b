// Facts about this process and the user's directories.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "framework/result.h"

namespace qv::fw {

// The process's arguments as raw bytes, the program path first.
std::vector<std::string> process_arguments();

// $XDG_CONFIG_HOME (or ~/.config) joined with the identifier.
std::filesystem::path user_config_dir(const std::string& identifier);
// Creates the folder (and missing parents) with mode 0700 for the last part.
Status ensure_private_dir(const std::filesystem::path& dir);

// $XDG_RUNTIME_DIR, or a private folder under the temp dir when unset.
std::filesystem::path user_runtime_dir();

}  // namespace qv::fw
