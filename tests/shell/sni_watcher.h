// A StatusNotifierWatcher owned by the test, and calls to the items that
// register with it, on the session bus of dbus-run-session.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>
#include <vector>

namespace qv::test {

// Runs the default main context until `done` holds or `seconds` pass; also
// wakes every few milliseconds so that `done` may poll outside state.
bool pump_until(const std::function<bool()>& done, int seconds = 20);

// A method call answered on this thread's main loop; nullptr and a test
// failure on error.
GVariant* bus_call(GDBusConnection* bus, const std::string& name, const char* path, const char* interface,
                   const char* method, GVariant* parameters, const char* reply_type);
// The same without the failure: the error's text goes to `error`.
GVariant* try_bus_call(GDBusConnection* bus, const std::string& name, const char* path, const char* interface,
                       const char* method, GVariant* parameters, const char* reply_type, std::string& error);

class TestWatcher {
 public:
  // Owns org.kde.StatusNotifierWatcher on a connection of its own.
  TestWatcher();
  ~TestWatcher();
  TestWatcher(const TestWatcher&) = delete;
  TestWatcher& operator=(const TestWatcher&) = delete;

  GDBusConnection* bus() const { return bus_; }
  bool owns_name() const { return owns_name_; }
  // Bus names of the items, in the order they registered.
  std::vector<std::string> registered;

 private:
  guint32 request(const char* method);

  GDBusConnection* bus_ = nullptr;
  guint object_ = 0;
  bool owns_name_ = false;
};

// A property of the item's org.kde.StatusNotifierItem interface (full
// reference), or nullptr.
GVariant* item_property(TestWatcher& watcher, const std::string& service, const char* name);

struct MenuEntry {
  gint32 id = 0;
  std::string label;
};
// The top level of the item's exported menu, read with GetLayout.
std::vector<MenuEntry> menu_entries(TestWatcher& watcher, const std::string& service, const std::string& menu_path);
// Sends the "clicked" event for a menu entry; the error text, or "" when
// the item answered.
std::string click_menu_entry(TestWatcher& watcher, const std::string& service, const std::string& menu_path, gint32 id);

}  // namespace qv::test
