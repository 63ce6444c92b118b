// A toast is handed to the notification server from a worker; a click on
// its body comes back through the main loop as
// "desktop-notification-activated".
#pragma once

#include <string>

#include "framework/app.h"

namespace qv {

struct ToastRequest {
  fw::App* app;
  std::string identifier;
  std::string title;
  std::string body;
  std::string notification_id;
};

enum class ToastResponse { Activated, Dismissed };

// Hands the toast to the notification server (from a worker).
void show_toast(ToastRequest request);
void handle_toast_response(fw::App& app, ToastResponse response, const std::string& notification_id);

}  // namespace qv
