// A freedesktop notification shown from a thread of its own, which then
// waits until the notification server says what became of it.
#pragma once

#include <string>

#include "framework/result.h"

namespace qv::fw {

enum class ToastOutcome { Activated, Dismissed };

struct ToastContent {
  std::string app_name;  // shown by the server
  std::string app_id;    // the desktop entry the server attributes it to
  std::string title;
  std::string body;
};

// Shows the notification with a default action (a click on its body) and
// blocks until it is clicked or closed. Errors: the bus or the server's.
Result<ToastOutcome> show_toast_and_wait(const ToastContent& content);

}  // namespace qv::fw
