// XDG desktop entries: the Exec line with its quoting and the launch-at-login
// entry of this program.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "framework/result.h"

namespace qv::fw {

// The value of an Exec key that runs `argv` exactly: each argument quoted
// where the desktop entry rules reserve a character, "%" doubled, then the
// general string escapes applied (so a literal backslash inside quotes is
// written as four). Fails for arguments that are not UTF-8 text.
Result<std::string> desktop_exec_value(const std::vector<std::string>& argv);

// The whole autostart entry that starts `program` with `args` at login.
Result<std::string> autostart_entry(const std::string& name, const std::string& program,
                                    const std::vector<std::string>& args);

// $XDG_CONFIG_HOME/autostart (or ~/.config/autostart) / <identifier>.desktop
std::filesystem::path autostart_entry_path(const std::string& identifier);

// The entry exists and neither hides itself nor is switched off.
bool autostart_entry_enabled(const std::filesystem::path& path);

}  // namespace qv::fw
