#include "framework/notifications.h"

#include <gio/gio.h>
#include <libnotify/notify.h>

#include <mutex>

namespace qv::fw {
namespace {

// libnotify keeps process-wide state (the server proxy, the application
// name) without locks of its own.
std::mutex& libnotify_mutex() {
  static std::mutex mutex;
  return mutex;
}

bool server_has(GList* caps, const char* cap) {
  for (GList* l = caps; l; l = l->next)
    if (g_strcmp0(static_cast<const char*>(l->data), cap) == 0) return true;
  return false;
}

void on_default_action(NotifyNotification*, char*, gpointer data) { (*static_cast<std::function<void()>*>(data))(); }

void delete_callback(gpointer data) { delete static_cast<std::function<void()>*>(data); }

// The notification object has to live until the server closes it, or the
// click could not be delivered; this drops the reference taken at show.
void on_closed(NotifyNotification* notification, gpointer) { g_object_unref(notification); }

}  // namespace

Result<std::uint32_t> show_desktop_notification(const DesktopNotificationContent& content) {
  std::lock_guard lock(libnotify_mutex());
  if (!notify_is_initted() && !notify_init(content.app_name.c_str()))
    return fail("the notification library could not be initialised");

  GList* caps = notify_get_server_caps();
  const bool markup = server_has(caps, "body-markup");
  const bool actions = server_has(caps, "actions");
  g_list_free_full(caps, g_free);

  std::string body = content.body;
  if (markup) {
    char* escaped = g_markup_escape_text(body.c_str(), -1);
    body = escaped;
    g_free(escaped);
  }
  NotifyNotification* n = notify_notification_new(content.title.c_str(), body.c_str(), nullptr);
  notify_notification_set_app_name(n, content.app_name.c_str());
  if (!content.desktop_entry.empty())
    notify_notification_set_hint(n, "desktop-entry", g_variant_new_string(content.desktop_entry.c_str()));
  if (actions && content.on_activated)
    notify_notification_add_action(n, "default", "Open", on_default_action,
                                   new std::function<void()>(content.on_activated), delete_callback);

  // Connected before showing: the server may close it before show returns,
  // which is also why this function holds a reference of its own.
  g_signal_connect(n, "closed", G_CALLBACK(on_closed), nullptr);
  g_object_ref(n);
  GError* error = nullptr;
  if (!notify_notification_show(n, &error)) {
    if (error) g_dbus_error_strip_remote_error(error);
    std::string message = error ? error->message : "the notification server refused the notification";
    if (error) g_error_free(error);
    g_object_unref(n);
    g_object_unref(n);
    return fail(message);
  }
  gint id = 0;
  g_object_get(n, "id", &id, nullptr);
  g_object_unref(n);
  return std::uint32_t(id);
}

}  // namespace qv::fw
