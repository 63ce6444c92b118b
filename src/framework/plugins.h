// The framework's stock plugins, registered by the shell in this order:
// notifications, launch at login, key-value store, link opener, updater,
// process.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app.h"

namespace qv::fw {

std::unique_ptr<Plugin> make_notification_plugin();
std::unique_ptr<Plugin> make_autostart_plugin(std::vector<std::string> launch_args);
// `sealed_files`: the store files kept sealed under the user's key (such as
// the signed-in session); every other file is plain JSON.
std::unique_ptr<Plugin> make_store_plugin(std::vector<std::string> sealed_files);
std::unique_ptr<Plugin> make_opener_plugin();
struct UpdaterOptions {
  // The program an install replaces: the running executable when not given.
  std::function<Result<std::filesystem::path>()> program;
  // Runs between writing the new program and putting it in place.
  std::function<void()> before_replace;
  // Run with these arguments, a check mode that exits at once, the new
  // program must exit with status 0 before it replaces the old one (a package
  // that cannot run on this computer is refused); empty: no such check.
  std::vector<std::string> check_args;
};
std::unique_ptr<Plugin> make_updater_plugin(UpdaterOptions options = {});
// `launch_only_args`: arguments that tell how this launch came about (the
// start at login) and are not given to the restarted program.
std::unique_ptr<Plugin> make_process_plugin(std::vector<std::string> launch_only_args = {});

}  // namespace qv::fw
