/*
 * Runs the D-Bus side of the tray tests inside the test process: it claims the watcher name on a
 * connection of its own, records what items register, then reads their properties and menus and
 * clicks entries. Items may live in this same process, so calls to them go out asynchronously
 * while pump_until runs the default main context. Registrations are handled by that context too,
 * so a test has to pump before it looks at `registered`. item_property and menu_entries report
 * errors as test failures through bus_call, while click_menu_entry uses try_bus_call and hands the
 * error text back.
 */
#include "shell/sni_watcher.h"

#include <gtest/gtest.h>

namespace qv::test {

bool pump_until(const std::function<bool()>& done, int seconds) {
  const gint64 deadline = g_get_monotonic_time() + gint64(seconds) * G_USEC_PER_SEC;
  // The iteration below blocks until some source fires. Without this timer an idle context would
  // sleep on, and neither `done` nor the deadline would be looked at again.
  guint wake = g_timeout_add(
      20, [](gpointer) { return gboolean(G_SOURCE_CONTINUE); }, nullptr);
  // `done` is asked before the clock, so a condition that already holds gives true even with
  // `seconds` at 0.
  bool met = false;
  while (!(met = done()) && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, TRUE);
  g_source_remove(wake);
  return met;
}

// The caller owns the returned reply and has to unref it. `error` is written only on failure, and
// a null `reply_type` accepts a reply of whatever type.
GVariant* try_bus_call(GDBusConnection* bus, const std::string& name, const char* path, const char* interface,
                       const char* method, GVariant* parameters, const char* reply_type, std::string& error) {
  struct Outcome {
    GVariant* reply = nullptr;
    GError* error = nullptr;
    bool done = false;
  } outcome;
  // Asynchronous: an item in this process answers on this thread's loop.
  g_dbus_connection_call(
      bus, name.c_str(), path, interface, method, parameters, reply_type ? G_VARIANT_TYPE(reply_type) : nullptr,
      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* out = static_cast<Outcome*>(data);
        out->reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &out->error);
        // This runs inside pump_until on the waiting thread, so a plain bool is enough to end the
        // wait.
        out->done = true;
      },
      &outcome);
  // The call's own timeout ends the wait; this bound only guards the loop.
  pump_until([&] { return outcome.done; }, 30);
  if (!outcome.done) {
    error = std::string(method) + ": no answer";
    return nullptr;
  }
  // On an error `reply` is still null, so the shared return below covers this case as well.
  if (outcome.error) {
    error = std::string(method) + ": " + outcome.error->message;
    g_error_free(outcome.error);
  }
  return outcome.reply;
}

GVariant* bus_call(GDBusConnection* bus, const std::string& name, const char* path, const char* interface,
                   const char* method, GVariant* parameters, const char* reply_type) {
  std::string error;
  GVariant* reply = try_bus_call(bus, name, path, interface, method, parameters, reply_type, error);
  // ADD_FAILURE does not stop the test, so callers still have to handle nullptr.
  if (!reply) ADD_FAILURE() << error;
  return reply;
}

// The object is registered before the name is requested, so an item that sees the name appear
// finds something to answer its registration.
TestWatcher::TestWatcher() {
  char* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  bus_ = g_dbus_connection_new_for_address_sync(address,
                                                GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                     G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                nullptr, nullptr, nullptr);
  g_free(address);
  if (!bus_) {
    ADD_FAILURE() << "no session bus";
    return;
  }
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
      R"(<node><interface name="org.kde.StatusNotifierWatcher">
           <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
         </interface></node>)",
      nullptr);
  static const GDBusInterfaceVTable vtable = {
      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
         GDBusMethodInvocation* invocation, gpointer data) {
        const char* service = nullptr;
        // "&s" borrows the string from `parameters`; push_back makes the copy that outlives the
        // call.
        g_variant_get(parameters, "(&s)", &service);
        static_cast<TestWatcher*>(data)->registered.push_back(service);
        // A null value sends an empty reply, which fits a method without out arguments and ends
        // the caller's wait.
        g_dbus_method_invocation_return_value(invocation, nullptr);
      },
      nullptr,
      nullptr,
      {}};
  // `this` goes in as a raw pointer, so the object has to be unregistered before the watcher is
  // gone.
  object_ = g_dbus_connection_register_object(bus_, "/StatusNotifierWatcher", node->interfaces[0], &vtable, this,
                                              nullptr, nullptr);
  // 1: the primary owner.
  owns_name_ = request("RequestName") == 1u;
  EXPECT_TRUE(owns_name_) << "the test owns the watcher name";
}

TestWatcher::~TestWatcher() {
  if (!bus_) return;
  request("ReleaseName");
  g_dbus_connection_unregister_object(bus_, object_);
  g_object_unref(bus_);
}

// Blocking is possible here because the bus daemon answers, not this thread's loop. A failed call
// gives 0, which the constructor does not take for ownership.
guint32 TestWatcher::request(const char* method) {
  // 4: fail rather than queue behind another owner.
  GVariant* parameters = g_str_equal(method, "RequestName") ? g_variant_new("(su)", "org.kde.StatusNotifierWatcher", 4u)
                                                            : g_variant_new("(s)", "org.kde.StatusNotifierWatcher");
  GVariant* reply =
      g_dbus_connection_call_sync(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
                                  parameters, G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  guint32 code = 0;
  if (reply) {
    g_variant_get(reply, "(u)", &code);
    g_variant_unref(reply);
  }
  return code;
}

GVariant* item_property(TestWatcher& watcher, const std::string& service, const char* name) {
  GVariant* reply = bus_call(watcher.bus(), service, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                             g_variant_new("(ss)", "org.kde.StatusNotifierItem", name), "(v)");
  if (!reply) return nullptr;
  GVariant* value = nullptr;
  // "v" unpacks the inner value with a reference of its own, so it survives the release of the
  // reply.
  g_variant_get(reply, "(v)", &value);
  g_variant_unref(reply);
  return value;
}

std::vector<MenuEntry> menu_entries(TestWatcher& watcher, const std::string& service, const std::string& menu_path) {
  const char* no_properties[] = {nullptr};
  // Parent 0 is the menu's root, depth -1 asks for all levels, and the empty name list asks for
  // all properties.
  GVariant* layout = bus_call(watcher.bus(), service, menu_path.c_str(), "com.canonical.dbusmenu", "GetLayout",
                              g_variant_new("(ii^as)", 0, -1, no_properties), "(u(ia{sv}av))");
  std::vector<MenuEntry> entries;
  if (!layout) return entries;
  // The reply is (revision, (id, properties, children)): child 1 is the root entry, and child 2 of
  // that is its array of children.
  GVariant* root = g_variant_get_child_value(layout, 1);
  GVariant* children = g_variant_get_child_value(root, 2);
  for (gsize i = 0; i < g_variant_n_children(children); ++i) {
    GVariant* boxed = g_variant_get_child_value(children, i);
    GVariant* child = g_variant_get_variant(boxed);
    MenuEntry entry;
    g_variant_get_child(child, 0, "i", &entry.id);
    GVariant* properties = g_variant_get_child_value(child, 1);
    // An entry without a label, such as a separator, keeps "" because a failed lookup leaves the
    // variable alone.
    const char* label = "";
    g_variant_lookup(properties, "label", "&s", &label);
    entry.label = label;
    entries.push_back(entry);
    g_variant_unref(properties);
    g_variant_unref(child);
    g_variant_unref(boxed);
  }
  g_variant_unref(children);
  g_variant_unref(root);
  g_variant_unref(layout);
  return entries;
}

std::string click_menu_entry(TestWatcher& watcher, const std::string& service, const std::string& menu_path,
                             gint32 id) {
  std::string error;
  GVariant* done = try_bus_call(watcher.bus(), service, menu_path.c_str(), "com.canonical.dbusmenu", "Event",
                                g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u), nullptr, error);
  // Even an empty reply is a non-null tuple, so null here means failure and `error` then holds the
  // text.
  if (done) g_variant_unref(done);
  return error;
}

}  // namespace qv::test
