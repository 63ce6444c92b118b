// Desktop notifications, shared by the notification plugin and the shell's
// toasts. On Linux they are freedesktop notifications through libnotify
// (linux/desktop_notifications.cpp).
//
// show_desktop_notification waits for the notification server on D-Bus, so it
// belongs on a worker thread. A click on the notification's body (the
// server's default action) runs `on_activated` on the thread that runs the
// process's default GLib main context, which is the GTK main loop in the
// application; no thread waits for the user.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "framework/result.h"

namespace qv::fw {

struct DesktopNotificationContent {
  std::string app_name;       // the product name; the first one also names the process to libnotify
  std::string desktop_entry;  // the application identifier, sent as the "desktop-entry" hint
  std::string title;          // plain text
  std::string body;           // plain text; escaped for servers that read markup in bodies
  // The default action is offered only when this is set and the server
  // supports actions.
  std::function<void()> on_activated;
};

// Shows the notification and answers its id on the server, or the error of
// the bus or the server.
Result<std::uint32_t> show_desktop_notification(const DesktopNotificationContent& content);

}  // namespace qv::fw
