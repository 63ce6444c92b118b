#include "desktop_toast.h"

#include <iostream>

#include "desktop_commands.h"
#include "framework/linux/desktop_notifications.h"

namespace qv {

void show_toast(ToastRequest request) {
  fw::App& app = *request.app;
  std::string id = request.notification_id;
  fw::DesktopNotificationContent content{app.context().config.product_name, request.identifier, request.title,
                                         request.body,
                                         [&app, id] { handle_toast_response(app, ToastResponse::Activated, id); }};
  auto shown = fw::show_desktop_notification(content);
  if (!shown) std::cerr << "[desktop_toast] show failed: " << shown.error() << std::endl;
}

void handle_toast_response(fw::App& app, ToastResponse response, const std::string& notification_id) {
  if (response != ToastResponse::Activated) return;
  app.post([&app, notification_id] { emit_notification_activated(app, notification_id); });
}

}  // namespace qv
