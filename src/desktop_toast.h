// A toast is handed to the notification server from a thread of its own;
// a click on its body comes back as "desktop-notification-activated".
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

void toast_thread_main(ToastRequest request);
void handle_toast_response(fw::App& app, ToastResponse response, const std::string& notification_id);

}  // namespace qv
