// Toasts: a system notification the page asks for. It is handed to the
// notification server from a worker; a click on its body comes back through
// the main loop and reaches the page as "desktop-notification-activated"
// with {notificationId}.
#pragma once

#include <string>

#include "framework/app.h"

namespace qv {

inline constexpr const char* kNotificationActivatedEvent = "desktop-notification-activated";

// Returns at once; a failure to show is one log line, not the answer.
fw::Status show_desktop_toast(fw::App& app, const std::string& title, const std::string& body,
                              const std::string& notification_id);

enum class ToastResponse { Activated, Dismissed };

void handle_toast_response(fw::App& app, ToastResponse response, const std::string& notification_id);
void emit_notification_activated(fw::App& app, const std::string& notification_id);

}  // namespace qv
