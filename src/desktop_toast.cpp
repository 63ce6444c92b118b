#include "desktop_toast.h"

#include <iostream>

#include "framework/notifications.h"

namespace qv {

fw::Status show_desktop_toast(fw::App& app, const std::string& title, const std::string& body,
                              const std::string& notification_id) {
  // Handing the toast to the notification server waits on D-Bus, so it runs
  // on a worker; the click comes back through the main loop.
  const auto& config = app.context().config;
  fw::DesktopNotificationContent content{config.product_name, config.identifier, title, body, [&app, notification_id] {
                                           handle_toast_response(app, ToastResponse::Activated, notification_id);
                                         }};
  app.spawn([content = std::move(content)] {
    auto shown = fw::show_desktop_notification(content);
    if (!shown) std::cerr << "[desktop_toast] show failed: " << shown.error() << std::endl;
  });
  return {};
}

void handle_toast_response(fw::App& app, ToastResponse response, const std::string& notification_id) {
  if (response != ToastResponse::Activated) return;
  app.post([&app, notification_id] { emit_notification_activated(app, notification_id); });
}

void emit_notification_activated(fw::App& app, const std::string& notification_id) {
  app.emit(kNotificationActivatedEvent, fw::Json{{"notificationId", notification_id}});
}

}  // namespace qv
