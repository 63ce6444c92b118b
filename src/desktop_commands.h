// The shell's side of notifications: the unread badge on the tray, the
// attention request, the tray flash, and the device identity (toasts are in
// desktop_toast.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "framework/app.h"

namespace qv {

inline constexpr int UNREAD_LABEL_CAP = 99;
inline constexpr int FLASH_INTERVAL_MS = 500;

// "Quorvel", "Quorvel (N 条未读)" or "Quorvel (99+ 条未读)".
std::string unread_tooltip(std::int32_t count);

fw::Status set_desktop_unread_badge(fw::App& app, std::int32_t count);
fw::Status request_desktop_user_attention(fw::App& app);

// Flashes the tray until the attention request is cleared, whether or not
// the window is in front; `done` gets the result when the flash ends (at once
// when a flash is already running). Called on the main thread, in the order
// of the page's calls; the frames are drawn from the worker pool.
void flash_desktop_tray(fw::App& app, std::int32_t unread_count, std::function<void(fw::Status)> done);

fw::Result<std::string> get_or_create_device_id(fw::App& app);
// {deviceId, platform, appVersion, osVersion}, in that order.
fw::Json serialize_device_info(const std::string& device_id, const std::string& app_version);
fw::Result<fw::Json> get_desktop_device_info(fw::App& app);

}  // namespace qv
