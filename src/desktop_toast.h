// A toast lives on a thread of its own: shown, then waited for until the
// notification service says what became of it.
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

enum class ToastResponse { Activated, Dismissed, Failed };

void toast_thread_main(ToastRequest request);
void handle_toast_response(fw::App& app, ToastResponse response, const std::string& notification_id);

}  // namespace qv
