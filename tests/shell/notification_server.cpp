/*
 * Plays the desktop's notification service over GDBus, so a test can read what a program asked to
 * show and answer as the user. The constructor connects, exports the object and then asks for the
 * bus name; a test should check owns_name() before relying on it. Incoming calls reach on_call
 * through the main loop, which must therefore run before toasts() grows. click() goes the other
 * way and sends signals to the programs listening.
 */
#include "shell/notification_server.h"

#include "helpers/notifications_interface.h"

#include <utility>

namespace qv::test {
namespace {

constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";

}  // namespace

void TestNotificationServer::on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                                     GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
  auto* server = static_cast<TestNotificationServer*>(self);
  const std::string name = method;
  if (name == "GetCapabilities") {
    GVariantBuilder caps;
    g_variant_builder_init(&caps, G_VARIANT_TYPE("as"));
    for (const auto& cap : server->capabilities_) g_variant_builder_add(&caps, "s", cap.c_str());
    // g_variant_new consumes the builder, so it needs no clearing.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(as)", &caps));
  } else if (name == "GetServerInformation") {
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "test-server", "qv", "1", "1.2"));
  } else if (name == "Notify") {
    Toast toast;
    const char *app = nullptr, *summary = nullptr, *body = nullptr;
    GVariantIter* actions = nullptr;
    // The & strings are borrowed from `parameters` and copied into the toast below. The nulls skip
    // the replaced id, icon, hints and timeout, so a replacing notification is recorded as a new
    // toast.
    g_variant_get(parameters, "(&su&s&s&sasa{sv}i)", &app, nullptr, nullptr, &summary, &body, &actions, nullptr,
                  nullptr);
    // Ids count from 1, since 0 is not a valid notification id: with two toasts recorded, the next
    // gets 3.
    toast.id = std::uint32_t(server->toasts_.size() + 1);
    toast.app_name = app;
    toast.summary = summary;
    toast.body = body;
    // The list is flat, key then label, so one action adds two entries, such as "default" and
    // "Open".
    for (const char* action = nullptr; g_variant_iter_next(actions, "&s", &action);) toast.actions.push_back(action);
    g_variant_iter_free(actions);
    server->toasts_.push_back(std::move(toast));
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", server->toasts_.back().id));
  } else {
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }
}

TestNotificationServer::TestNotificationServer(std::vector<std::string> capabilities)
    : capabilities_(std::move(capabilities)) {
  // A private connection, not GLib's shared one, so the destructor can close it without cutting
  // off other users in this process.
  char* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  bus_ = address ? g_dbus_connection_new_for_address_sync(
                       address,
                       GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                       nullptr, nullptr, nullptr)
                 : nullptr;
  g_free(address);
  if (!bus_) return;
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kNotificationsInterfaceXml, nullptr);
  static const GDBusInterfaceVTable vtable = {on_call, nullptr, nullptr, {}};
  // Exported before the name is requested, so a client that sees the name finds the object already
  // there.
  object_ = g_dbus_connection_register_object(bus_, kPath, node->interfaces[0], &vtable, this, nullptr, nullptr);
  GVariant* reply =
      g_dbus_connection_call_sync(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "RequestName", g_variant_new("(su)", kInterface, 4u /* do not queue */),
                                  G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  if (reply) {
    guint32 answer = 0;
    g_variant_get(reply, "(u)", &answer);
    // 1 means this connection became the primary owner. Any other answer, or no reply, leaves
    // owns_name_ false.
    owns_name_ = answer == 1;
    g_variant_unref(reply);
  }
}

TestNotificationServer::~TestNotificationServer() {
  if (!bus_) return;
  g_dbus_connection_unregister_object(bus_, object_);
  g_dbus_connection_close_sync(bus_, nullptr, nullptr);
  g_object_unref(bus_);
}

void TestNotificationServer::click(std::uint32_t id) {
  g_dbus_connection_emit_signal(bus_, nullptr, kPath, kInterface, "ActionInvoked", g_variant_new("(us)", id, "default"),
                                nullptr);
  // Reason 2 is "dismissed by the user".
  g_dbus_connection_emit_signal(bus_, nullptr, kPath, kInterface, "NotificationClosed", g_variant_new("(uu)", id, 2u),
                                nullptr);
  // Emitting only queues the signals; the flush waits until they are written out.
  g_dbus_connection_flush_sync(bus_, nullptr, nullptr);
}

}  // namespace qv::test
