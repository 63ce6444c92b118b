// The framework's stock plugins, registered by the shell in this order:
// notifications, launch at login, key-value store, link opener, updater,
// process.
#pragma once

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
std::unique_ptr<Plugin> make_updater_plugin();
std::unique_ptr<Plugin> make_process_plugin();

}  // namespace qv::fw
