#include "desktop_toast.h"

#include <iostream>

#include "desktop_commands.h"
#include "framework/linux/toast.h"

namespace qv {

void toast_thread_main(ToastRequest request) {
  fw::App& app = *request.app;
  fw::ToastContent content{app.context().config.product_name, request.identifier, request.title, request.body};
  auto outcome = fw::show_toast_and_wait(content);
  if (!outcome) {
    std::cerr << "[desktop_toast] show failed: " << outcome.error() << std::endl;
    return;
  }
  handle_toast_response(app, *outcome == fw::ToastOutcome::Activated ? ToastResponse::Activated
                                                                      : ToastResponse::Dismissed,
                        request.notification_id);
}

void handle_toast_response(fw::App& app, ToastResponse response, const std::string& notification_id) {
  if (response != ToastResponse::Activated) return;
  app.post([&app, notification_id] { emit_notification_activated(app, notification_id); });
}

}  // namespace qv
