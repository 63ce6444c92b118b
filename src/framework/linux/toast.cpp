/*
 * Sends a notification over the session bus and blocks the calling thread until the server reports
 * a click or a close. show_toast_and_wait subscribes, calls Notify, stores the returned id in a
 * Wait on its stack and runs a private main loop. That loop dispatches on_signal, which matches
 * signals against the id, records the outcome and quits the loop.
 */
#include "framework/linux/toast.h"

#include <gio/gio.h>

namespace qv::fw {
namespace {

// Used by the waiting thread alone, since on_signal runs inside that thread's loop; hence no lock.
struct Wait {
  GMainLoop* loop = nullptr;
  guint32 id = 0;
  bool done = false;
  ToastOutcome outcome = ToastOutcome::Dismissed;
};

void on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal, GVariant* params,
               gpointer data) {
  auto* wait = static_cast<Wait*>(data);
  guint32 id = 0;
  if (g_strcmp0(signal, "ActionInvoked") == 0) {
    const gchar* action = nullptr;
    // "&s" borrows the string from params, so action must be neither freed nor kept after this
    // call.
    g_variant_get(params, "(u&s)", &id, &action);
    // The subscription also brings signals about other programs' notifications, so the id has to
    // match.
    if (id != wait->id || g_strcmp0(action, "default") != 0) return;
    wait->outcome = ToastOutcome::Activated;
  } else if (g_strcmp0(signal, "NotificationClosed") == 0) {
    guint32 reason = 0;
    g_variant_get(params, "(uu)", &id, &reason);
    if (id != wait->id) return;
    // Some servers close the notification before they report the click.
    if (wait->outcome == ToastOutcome::Activated) return;
  } else {
    return;
  }
  wait->done = true;
  g_main_loop_quit(wait->loop);
}

std::string take_error(GError* error) {
  std::string message = error ? error->message : "unknown error";
  if (error) g_error_free(error);
  return message;
}

}  // namespace

Result<ToastOutcome> show_toast_and_wait(const ToastContent& content) {
  // Signals are delivered to the thread-default context of the subscriber,
  // so this thread waits on a context of its own, never the main loop's.
  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  Wait wait;
  wait.loop = g_main_loop_new(context, FALSE);

  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  // Result has no empty state, so it starts as an error that both branches replace.
  Result<ToastOutcome> result = fail("no session bus");
  guint subscription = 0;
  if (!bus) {
    result = fail(take_error(error));
  } else {
    // Subscribing before Notify means that an early click is not lost: its signal queues on this
    // context until the loop runs, when wait.id is already set. The null member lets one
    // subscription cover both signals.
    subscription = g_dbus_connection_signal_subscribe(bus, nullptr, "org.freedesktop.Notifications", nullptr,
                                                      "/org/freedesktop/Notifications", nullptr,
                                                      G_DBUS_SIGNAL_FLAGS_NONE, on_signal, &wait, nullptr);
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    // Actions are listed as key and label pairs; "default" is the key that on_signal compares.
    g_variant_builder_add(&actions, "s", "default");
    g_variant_builder_add(&actions, "s", "Open");
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(content.app_id.c_str()));
    // The 10000 ms limit covers the server's reply to Notify, not the user's reaction, which the
    // loop awaits without a deadline.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
        "Notify",
        g_variant_new("(susssasa{sv}i)", content.app_name.c_str(), 0u, "", content.title.c_str(),
                      content.body.c_str(), &actions, &hints, -1),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
    if (!reply) {
      result = fail(take_error(error));
    } else {
      g_variant_get(reply, "(u)", &wait.id);
      g_variant_unref(reply);
      g_main_loop_run(wait.loop);
      result = wait.outcome;
    }
    // on_signal holds a pointer to wait, so the subscription must end before this function
    // returns.
    if (subscription) g_dbus_connection_signal_unsubscribe(bus, subscription);
    g_object_unref(bus);
  }
  g_main_loop_unref(wait.loop);
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
  return result;
}

}  // namespace qv::fw
