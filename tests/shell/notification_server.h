// A notification server owned by the test on the session bus of
// dbus-run-session, answered on this thread's main loop (pump_until): it
// records the toasts that programs ask for and clicks them on request.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qv::test {

class TestNotificationServer {
 public:
  struct Toast {
    std::uint32_t id = 0;
    std::string app_name, summary, body;
    std::vector<std::string> actions;
  };

  // Owns org.freedesktop.Notifications on a connection of its own and answers
  // `capabilities` when asked for them.
  explicit TestNotificationServer(std::vector<std::string> capabilities = {"actions", "body"});
  ~TestNotificationServer();
  TestNotificationServer(const TestNotificationServer&) = delete;
  TestNotificationServer& operator=(const TestNotificationServer&) = delete;

  bool owns_name() const { return owns_name_; }
  const std::vector<Toast>& toasts() const { return toasts_; }
  // The user clicks the toast's body: its default action, then it closes.
  void click(std::uint32_t id);

 private:
  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                      GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);

  GDBusConnection* bus_ = nullptr;
  guint object_ = 0;
  bool owns_name_ = false;
  std::vector<std::string> capabilities_;
  std::vector<Toast> toasts_;
};

}  // namespace qv::test
