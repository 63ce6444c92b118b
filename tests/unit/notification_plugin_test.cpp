// The notification plugin against notification servers on a private D-Bus
// bus of this process: a server owned by the test (to see exactly what is
// sent and to click), and dunst on a virtual display.
#include <fcntl.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libnotify/notify.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "helpers/notifications_interface.h"
#include "loop_thread.h"
#include "minisign_tool.h"
#include "shell_fixture.h"

// POSIX leaves this declaration to the program; Child uses it to hand on the environment of this
// process.
extern char** environ;

namespace qv::fw {
namespace {

using namespace std::chrono_literals;

// A child process in a process group of its own, ended with the group. Its
// standard output can be read back; its errors are dropped.
class Child {
 public:
  // Starts argv[0], looked up in PATH, with its standard output on a pipe. When the pipe or the
  // spawn fails nothing is thrown: started() answers false and read_line() gives an empty line.
  explicit Child(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env = {}) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The extra variables go in front of the inherited ones, so a lookup that takes the first
    // match, as getenv does, finds them even when the name is set in both.
    std::vector<char*> env(extra_env.size());
    for (std::size_t i = 0; i < extra_env.size(); ++i) env[i] = const_cast<char*>(extra_env[i].c_str());
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group whose id is the child's own pid, which is why the destructor can
    // pass pid_ to killpg.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, out[1], 1);
    posix_spawn_file_actions_addclose(&files, out[0]);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, args[0], &files, &attr, args.data(), env.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    // The parent has to give up its copy of the write end; otherwise read_line() would block
    // forever instead of seeing the end of output once the child is gone.
    close(out[1]);
    out_ = out[0];
  }
  ~Child() {
    if (out_ >= 0) close(out_);
    if (pid_ <= 0) return;
    // Ends the whole group, so helpers the child started in it go too. The wait that follows reaps
    // the child and has no time limit.
    killpg(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  bool started() const { return pid_ > 0; }
  // The next line of its output; empty at its end.
  std::string read_line() {
    // Reads one byte at a time so that nothing after the newline is taken from the pipe; the next
    // call carries on with the following line.
    std::string line;
    char c;
    while (out_ >= 0 && read(out_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }

 private:
  pid_t pid_ = 0;
  int out_ = -1;
};

// A message bus for this process alone, with no activatable services, so
// nothing but the test's own servers answers for notifications. It becomes
// the session bus of the process and lives until the process ends.
class PrivateBus {
 public:
  // The bus is started by the first call and shared by all later ones. The answer is null when the
  // daemon gave no address, for instance because it is not installed.
  static PrivateBus* get() {
    static PrivateBus bus;
    return bus.address_.empty() ? nullptr : &bus;
  }
  const std::string& address() const { return address_; }
  ~PrivateBus() {
    // The daemon goes first because its socket lies in the directory that is removed next.
    daemon_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  PrivateBus() {
    dir_ = test::make_temp_dir("qv-bus");
    test::write_file_text(dir_ / "bus.conf", "<busconfig><type>session</type><listen>unix:dir=" + dir_.string() +
                                                 "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                                                 "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                                 "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>");
    // The daemon writes its address to descriptor 1, the pipe of Child. The read below waits for
    // that line, so once an address is there the bus accepts connections.
    daemon_ = std::make_unique<Child>(std::vector<std::string>{
        "dbus-daemon", "--config-file=" + (dir_ / "bus.conf").string(), "--nofork", "--print-address=1"});
    address_ = daemon_->read_line();
    // Replaces any address inherited from the desktop. Child copies the environment when it
    // spawns, so a server started later, such as dunst, joins this bus as well.
    if (!address_.empty()) setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
  }

  std::filesystem::path dir_;
  std::unique_ptr<Child> daemon_;
  std::string address_;
};

// Answers the id that the bus daemon gives itself, the same on every connection to one bus, or an
// empty string when the call fails.
std::string bus_id(GDBusConnection* connection) {
  GVariant* r = g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                            "org.freedesktop.DBus", "GetId", nullptr, G_VARIANT_TYPE("(s)"),
                                            G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  if (!r) return {};
  const char* id = nullptr;
  g_variant_get(r, "(&s)", &id);
  // The &s format lends a pointer into the reply, so the text is copied before the reply is
  // released.
  std::string out = id;
  g_variant_unref(r);
  return out;
}

// One call to a notification server's interface over the session bus.
GVariant* call_server(const char* method, GVariant* params, const char* reply_type) {
  // Answers null when there is no session bus, no server owns the name, or the call fails or takes
  // more than five seconds. Otherwise the caller owns the reply and must unref it.
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return nullptr;
  GVariant* r = g_dbus_connection_call_sync(bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                            "org.freedesktop.Notifications", method, params, G_VARIANT_TYPE(reply_type),
                                            G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  g_object_unref(bus);
  return r;
}

// A notification server owned by the test, on a connection and a thread of
// its own: it records what it is asked to show and clicks on request.
class FakeNotificationServer {
 public:
  // What one Notify call carried. Only hints with a string value are kept; the icon, the replaced
  // id and the timeout are read but not recorded.
  struct Shown {
    std::string app_name, summary, body;
    std::vector<std::string> actions;
    std::map<std::string, std::string> string_hints;
  };

  // caps is the answer to GetCapabilities. A refusal that is not empty makes every Notify call
  // fail with that text.
  FakeNotificationServer(std::vector<std::string> caps, std::string refusal = {})
      : caps_(std::move(caps)), refusal_(std::move(refusal)) {
    static int servers = 0;
    // Each server gets a name of its own, fake-1, fake-2 and so on, so that settle() can tell a
    // new server from the one before it.
    name_ = "fake-" + std::to_string(++servers);
    // Started last because start() on the new thread uses the members set above. The LoopThread
    // constructor returns only after start() has finished, so owns_name() can be read right away.
    loop_.emplace([this] { return start(); }, [this] { stop(); });
  }
  bool owns_name() const { return owner_; }
  const std::string& name() const { return name_; }

  std::vector<Shown> shown() {
    // The list grows on the server's thread, so the test gets a copy made under the lock.
    std::lock_guard lock(mutex_);
    return shown_;
  }

  // The user clicks the notification's body.
  void click(std::uint32_t id) {
    // With no destination the signals go to every client that listens. The action is sent before
    // the closing, so the client hears of the click while the notification still counts as open.
    g_dbus_connection_emit_signal(connection_, nullptr, "/org/freedesktop/Notifications",
                                  "org.freedesktop.Notifications", "ActionInvoked",
                                  g_variant_new("(us)", id, "default"), nullptr);
    g_dbus_connection_emit_signal(connection_, nullptr, "/org/freedesktop/Notifications",
                                  "org.freedesktop.Notifications", "NotificationClosed", g_variant_new("(uu)", id, 2u),
                                  nullptr);
  }

 private:
  // On the server's thread: registers the object and asks for the name.
  bool start() {
    node_ = g_dbus_node_info_new_for_xml(test::kNotificationsInterfaceXml, nullptr);
    connection_ =
        g_dbus_connection_new_for_address_sync(PrivateBus::get()->address().c_str(),
                                               GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                    G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                               nullptr, nullptr, nullptr);
    // On false the loop never runs, but LoopThread still calls stop(), which therefore has to cope
    // with a missing connection.
    if (!connection_) return false;
    static const GDBusInterfaceVTable vtable = {method_call, nullptr, nullptr, {}};
    // GIO delivers method calls to the main context that is the thread's default at registration.
    // Registering here, on the loop's thread, is what makes method_call run there.
    registration_ = g_dbus_connection_register_object(connection_, "/org/freedesktop/Notifications",
                                                      node_->interfaces[0], &vtable, this, nullptr, nullptr);
    // The object is registered before the name is requested, so a client that sees the name can
    // already call it.
    GVariant* r = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.Notifications", 4u /* do not queue */), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (r) {
      guint32 reply = 0;
      g_variant_get(r, "(u)", &reply);
      // Reply 1 means that this connection became the owner of the name. Any other reply still
      // lets the loop run; tests assert owns_name() to notice it.
      owner_ = reply == 1;
      g_variant_unref(r);
    }
    return true;
  }

  void stop() {
    if (connection_) {
      g_dbus_connection_unregister_object(connection_, registration_);
      // Closing the connection gives the name back to the bus, so the next server can own it and
      // settle("") can see that nobody does.
      g_dbus_connection_close_sync(connection_, nullptr, nullptr);
      g_object_unref(connection_);
    }
    g_dbus_node_info_unref(node_);
  }

  static void method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                          GVariant* params, GDBusMethodInvocation* invocation, gpointer self_ptr) {
    auto* self = static_cast<FakeNotificationServer*>(self_ptr);
    if (g_strcmp0(method, "GetCapabilities") == 0) {
      GVariantBuilder b;
      g_variant_builder_init(&b, G_VARIANT_TYPE("as"));
      for (const auto& cap : self->caps_) g_variant_builder_add(&b, "s", cap.c_str());
      // Building the tuple consumes the builder, so it needs no clearing of its own.
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(as)", &b));
    } else if (g_strcmp0(method, "GetServerInformation") == 0) {
      g_dbus_method_invocation_return_value(invocation,
                                            g_variant_new("(ssss)", self->name_.c_str(), "test", "1", "1.2"));
    } else if (g_strcmp0(method, "Notify") == 0) {
      // A refused notification is not recorded in shown_.
      if (!self->refusal_.empty())
        return g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.Notifications.Error.Refused",
                                                          self->refusal_.c_str());
      Shown s;
      const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
      guint32 replaces = 0;
      gint32 timeout = 0;
      GVariantIter *actions = nullptr, *hints = nullptr;
      // The &s strings are borrowed from params and last only for this call, so they are copied
      // into Shown below. The two iterators are allocated here and have to be freed.
      g_variant_get(params, "(&su&s&s&sasa{sv}i)", &app, &replaces, &icon, &summary, &body, &actions, &hints, &timeout);
      s = {app, summary, body, {}, {}};
      const char* action = nullptr;
      while (g_variant_iter_next(actions, "&s", &action)) s.actions.push_back(action);
      const char* key = nullptr;
      GVariant* value = nullptr;
      while (g_variant_iter_next(hints, "{&sv}", &key, &value)) {
        // Hints may hold any type; reading one that is not a string with g_variant_get_string
        // would be an error, so those are passed over.
        if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
          s.string_hints[key] = g_variant_get_string(value, nullptr);
        g_variant_unref(value);
      }
      g_variant_iter_free(actions);
      g_variant_iter_free(hints);
      std::uint32_t id;
      {
        std::lock_guard lock(self->mutex_);
        self->shown_.push_back(std::move(s));
        // Taken after the push, so the first notification gets 1 + 100 = 101, the id that the
        // tests click, and the second 102.
        id = std::uint32_t(self->shown_.size()) + 100;
      }
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
    } else {
      // Other methods of the interface get an empty reply, so the caller does not wait for a
      // timeout.
      g_dbus_method_invocation_return_value(invocation, nullptr);
    }
  }

  std::string name_;
  std::vector<std::string> caps_;
  std::string refusal_;
  GDBusNodeInfo* node_ = nullptr;
  GDBusConnection* connection_ = nullptr;
  guint registration_ = 0;
  bool owner_ = false;
  std::mutex mutex_;
  std::vector<Shown> shown_;
  std::optional<test::LoopThread> loop_;  // last: ends first
};

class Notifications : public ::testing::Test {
 protected:
  // Before any application exists, so that the first session-bus connection
  // of the process goes to the private bus.
  static void SetUpTestSuite() { PrivateBus::get(); }

  void SetUp() override {
    PrivateBus* bus = PrivateBus::get();
    if (!bus) GTEST_SKIP() << "no dbus-daemon to run a private bus";
    // The session bus of this process must be the private one.
    GDBusConnection* session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    // g_bus_get_sync hands out one shared connection per process. If something connected before
    // the address was changed, it still leads to the old bus, so its id is compared with that of a
    // fresh connection to the private one.
    GDBusConnection* mine =
        g_dbus_connection_new_for_address_sync(bus->address().c_str(),
                                               GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                    G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                               nullptr, nullptr, nullptr);
    const bool same = session && mine && bus_id(session) == bus_id(mine);
    if (session) g_object_unref(session);
    if (mine) {
      // This connection belongs to the check alone and is closed. The session connection is
      // shared, so only the reference to it is dropped.
      g_dbus_connection_close_sync(mine, nullptr, nullptr);
      g_object_unref(mine);
    }
    if (!same) GTEST_SKIP() << "this process had joined another session bus before the test";
  }

  struct Answer {
    bool ok = false;
    Json value;
  };

  // A page call whose answer may come from a worker; the test thread runs
  // the default main context meanwhile, as the GTK main loop would.
  Answer call(const std::string& command, Json args) {
    // Held by shared pointers because a worker may answer after the wait below has given up; the
    // late answer then writes to memory that is still there.
    auto answer = std::make_shared<std::optional<Answer>>();
    auto mutex = std::make_shared<std::mutex>();
    auto responder = std::make_shared<Responder>([answer, mutex](bool ok, std::string json) {
      std::lock_guard lock(*mutex);
      *answer = Answer{ok, Json::parse(json)};
    });
    shell_.app->handle_ipc(
        {"main", "quorvel://localhost", true, "plugin:notification|" + command, std::move(args), false}, responder);
    // Gives up the test's own reference. If the command drops the call unanswered, the last
    // reference is then gone and the rejection arrives at once instead of after the time limit.
    responder.reset();
    pump_until([&] {
      std::lock_guard lock(*mutex);
      return answer->has_value();
    });
    std::lock_guard lock(*mutex);
    // After a timeout this is a failed answer with a text of its own, which a test can tell from a
    // real rejection.
    return answer->value_or(Answer{false, "<no answer>"});
  }

  // Repeats until done() holds or the limit has passed: run whatever the default context has ready
  // without blocking, drain the backend, then ask done(). The limit is checked between rounds, so
  // a done() that blocks can exceed it.
  bool pump_until(const std::function<bool()>& done, std::chrono::seconds limit = 15s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      shell_.backend->drain();
      if (done()) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }

  // The name of the notification server that libnotify reaches, once the
  // default main context has seen the bus's news of a new (or no) server;
  // empty when none answers.
  std::string settle(const std::string& expected) {
    std::string name;
    // Asks again each round because libnotify learns of a changed owner only through events on the
    // default context. After a timeout the last name seen is returned, so the caller's comparison
    // shows what answered instead.
    pump_until([&] {
      if (!notify_is_initted()) notify_init("Quorvel");
      char* n = nullptr;
      name = notify_get_server_info(&n, nullptr, nullptr, nullptr) && n ? n : "";
      // libnotify allocates the name, and g_free accepts null when the query failed.
      g_free(n);
      return name == expected;
    });
    return name;
  }

  // The messages the page's channel `id` received.
  std::vector<Json> channel(std::uint64_t id) {
    // The comma after the id is part of the prefix, so channel 4 does not pick up the scripts of
    // channel 42. The final parenthesis is checked and then cut off by the -1 below.
    const std::string prefix = "window.__QUORVEL_IPC__&&window.__QUORVEL_IPC__.__channel(" + std::to_string(id) + ",";
    std::vector<Json> out;
    std::lock_guard lock(shell_.journal->mutex);
    for (const auto& script : shell_.journal->scripts)
      if (script.starts_with(prefix) && script.ends_with(")"))
        // The payload travels as the string literal of its JSON text.
        out.push_back(Json::parse(
            Json::parse(script.substr(prefix.size(), script.size() - prefix.size() - 1)).get<std::string>()));
    return out;
  }

  // The title and body hold characters that are special in markup, so a test can see both whether
  // they were escaped for the server and whether they come back to the page unchanged.
  const Json options_ = {{"id", 7},
                         {"title", "Brief <ready>"},
                         {"body", "5 > 3 & <b>not bold</b>"},
                         {"extra", {{"notificationId", "n-123"}}},
                         {"autoCancel", true}};
  test::ShellApp shell_;
};

TEST_F(Notifications, ShownAsTextAndAClickReachesEveryListener) {
  FakeNotificationServer server({"actions", "body", "body-markup"});
  ASSERT_TRUE(server.owns_name());
  // Owning the name is not enough: the call below could still meet what libnotify knew before, so
  // the test waits until libnotify reaches this very server.
  ASSERT_EQ(settle(server.name()), server.name());
  // Channel 42 registers twice on purpose; one click must still reach it once.
  for (int handler : {42, 43, 42}) {
    Answer a = call("register_listener", {{"event", "actionPerformed"}, {"handler", handler}});
    ASSERT_TRUE(a.ok) << a.value;
  }

  Answer a = call("notify", {{"options", options_}});
  ASSERT_TRUE(a.ok) << a.value;
  EXPECT_TRUE(a.value.is_null());
  auto shown = server.shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].app_name, "Quorvel");
  EXPECT_EQ(shown[0].summary, "Brief <ready>");
  // The server offers body-markup, so the body has to be escaped for it. The summary is expected
  // as it was given.
  EXPECT_EQ(shown[0].body, "5 &gt; 3 &amp; &lt;b&gt;not bold&lt;/b&gt;") << "service text never becomes markup";
  EXPECT_EQ(shown[0].string_hints["desktop-entry"], "app.quorvel.desktop");
  // Actions travel as pairs of key and label, so two entries are a single action.
  ASSERT_EQ(shown[0].actions.size(), 2u);
  EXPECT_EQ(shown[0].actions[0], "default");

  server.click(101);
  ASSERT_TRUE(pump_until([&] { return !channel(42).empty() && !channel(43).empty(); }));
  // The page gets back the values it sent, with the body unescaped. Since autoCancel was in the
  // options and is absent here, this is not simply a copy of them.
  const Json expected = {{"actionId", "default"},
                         {"id", 7},
                         {"title", "Brief <ready>"},
                         {"body", "5 > 3 & <b>not bold</b>"},
                         {"extra", {{"notificationId", "n-123"}}}};
  EXPECT_EQ(channel(42), std::vector<Json>{expected}) << "one registration per channel";
  EXPECT_EQ(channel(43), std::vector<Json>{expected});
}

TEST_F(Notifications, WhatTheServerCanDoAndItsRefusals) {
  {
    // No actions, no markup: no default action, the body as it is.
    FakeNotificationServer plain({"body"});
    // Each server lives in a block of its own: the name is requested without queueing, so the next
    // server can own it only after this one is gone.
    ASSERT_TRUE(plain.owns_name());
    ASSERT_EQ(settle(plain.name()), plain.name());
    Answer a = call("notify", {{"options", options_}});
    ASSERT_TRUE(a.ok) << a.value;
    auto shown = plain.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].actions.empty());
    EXPECT_EQ(shown[0].body, "5 > 3 & <b>not bold</b>");
  }
  {
    FakeNotificationServer refusing({"actions"}, "notifications are paused");
    ASSERT_TRUE(refusing.owns_name());
    ASSERT_EQ(settle(refusing.name()), refusing.name());
    Answer a = call("notify", {{"options", options_}});
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.value, "notifications are paused");
  }
  // Nobody serves notifications: the bus's error.
  ASSERT_EQ(settle(""), "");
  Answer a = call("notify", {{"options", options_}});
  EXPECT_FALSE(a.ok);
  ASSERT_TRUE(a.value.is_string()) << a.value;
  // A timeout would fail the call too; this shows that the rejection came from the plugin.
  EXPECT_NE(a.value, "<no answer>");
  EXPECT_FALSE(a.value.get<std::string>().empty());
}

TEST_F(Notifications, PermissionsAndCommandsWithoutABody) {
  struct Case {
    const char* command;
    Json args;
    bool ok;
    Json answer;
  };
  // No notification server is started: the answers have to come from the plugin alone, and the
  // notify case fails on its arguments before anything is sent. Rejections are compared by their
  // full text.
  const std::vector<Case> cases = {
      {"is_permission_granted", Json::object(), true, true},
      {"request_permission", Json::object(), true, "granted"},
      {"permission_state", Json::object(), true, "granted"},
      {"check_permissions", Json::object(), true, "granted"},
      {"batch", Json::object(), false, "notification: batch is not supported"},
      {"cancel", Json::object(), false, "notification: cancel is not supported"},
      {"get_active", Json::object(), false, "notification: get_active is not supported"},
      {"register_action_types", Json::object(), false, "notification: register_action_types is not supported"},
      {"show", Json::object(), false, "notification: show is not supported"},
      {"register_listener",
       {{"event", "notification"}, {"handler", 3}},
       false,
       "notification: listening for notification is not supported"},
      {"register_listener",
       {{"event", "actionPerformed"}},
       false,
       "command register_listener missing required key handler"},
      {"notify",
       {{"options", "text"}},
       false,
       "invalid args `options` for command `notify`: expected an object, found \"text\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    Answer a = call(c.command, c.args);
    EXPECT_EQ(a.ok, c.ok);
    EXPECT_EQ(a.value, c.answer);
  }
}

// dunst on a virtual display: the notification is on screen, and dunst's
// default action (what a click does) reaches the page.
TEST_F(Notifications, DunstShowsItAndItsDefaultActionReachesThePage) {
  // The braces make the redirection cover all three lookups, and a single missing program skips
  // the test.
  if (std::system("{ command -v dunst && command -v Xvfb && command -v dunstctl; } >/dev/null") != 0)
    GTEST_SKIP() << "dunst, Xvfb or dunstctl is not installed";
  // Xvfb picks a free display itself and names it.
  Child display({"Xvfb", "-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"});
  // Waits until Xvfb has chosen a display and written its number, for example 5, which makes
  // DISPLAY=:5 below.
  const std::string number = display.read_line();
  ASSERT_FALSE(number.empty()) << "Xvfb did not start";
  // Declared after the display, so it is ended before the X server it draws on.
  Child dunst({"dunst"}, {"DISPLAY=:" + number});
  ASSERT_TRUE(dunst.started());
  std::string server_name;
  // The call gives null until dunst has taken the name, so it is repeated for up to 30 seconds.
  // The result is not checked here: after a timeout server_name is still empty and the next
  // assertion fails.
  pump_until(
      [&] {
        GVariant* r = call_server("GetServerInformation", nullptr, "(ssss)");
        if (!r) return false;
        const char* name = nullptr;
        g_variant_get(r, "(&ssss)", &name, nullptr, nullptr, nullptr);
        server_name = name;
        g_variant_unref(r);
        return true;
      },
      30s);
  ASSERT_EQ(server_name, "dunst");

  ASSERT_TRUE(call("register_listener", {{"event", "actionPerformed"}, {"handler", 9}}).ok);
  Answer a = call("notify", {{"options", options_}});
  ASSERT_TRUE(a.ok) << a.value;

  // Answers the command's standard output, final newline included, which is why the count is
  // compared with "1\n". It is empty when the command cannot be run.
  auto dunstctl = [](const std::string& args) {
    std::string out;
    if (FILE* p = popen(("dunstctl " + args + " 2>/dev/null").c_str(), "r")) {
      char buf[256];
      while (fgets(buf, sizeof buf, p)) out += buf;
      pclose(p);
    }
    return out;
  };
  // notify was answered, but dunst may not have drawn it yet; the action is sent only once it
  // counts as displayed.
  ASSERT_TRUE(pump_until([&] { return dunstctl("count displayed") == "1\n"; })) << dunstctl("count");
  dunstctl("action 0");
  ASSERT_TRUE(pump_until([&] { return !channel(9).empty(); }));
  EXPECT_EQ(channel(9)[0]["extra"], Json({{"notificationId", "n-123"}}));
  EXPECT_EQ(channel(9)[0]["id"], 7);
}

}  // namespace
}  // namespace qv::fw

namespace qv::fw {
namespace {

TEST_F(Notifications, AToastIsShownAsTextAndItsClickReachesThePageAsAnEvent) {
  FakeNotificationServer server({"actions", "body", "body-markup"});
  ASSERT_TRUE(server.owns_name());
  ASSERT_EQ(settle(server.name()), server.name());
  // Unlike call(), this does not run the main context. The answer has to arrive before handle_ipc
  // returns, otherwise the pair still holds "<no answer>".
  auto send = [&](const std::string& command, Json args) {
    std::pair<bool, std::string> answer{false, "<no answer>"};
    auto responder = std::make_shared<Responder>([&](bool ok, std::string json) { answer = {ok, json}; });
    shell_.app->handle_ipc({"main", "quorvel://localhost", true, command, std::move(args), false}, responder);
    return answer;
  };
  // The toast's click comes back as an application event, so the page listens through the event
  // plugin and not with register_listener.
  ASSERT_TRUE(send("plugin:event|listen",
                   {{"event", "desktop-notification-activated"}, {"target", {{"kind", "Any"}}}, {"handler", 9}})
                  .first);
  EXPECT_EQ(send("show_desktop_toast", {{"title", "<i>Brief</i>"}, {"body", "a & b"}, {"notificationId", "n-7"}}),
            std::make_pair(true, std::string("null")))
      << "the command answers before the toast is shown";
  // The command has answered already, so the toast itself must be waited for; it goes out while
  // the main context runs.
  ASSERT_TRUE(pump_until([&] { return !server.shown().empty(); }));
  auto shown = server.shown();
  EXPECT_EQ(shown[0].summary, "<i>Brief</i>");
  EXPECT_EQ(shown[0].body, "a &amp; b");
  EXPECT_EQ(shown[0].string_hints["desktop-entry"], "app.quorvel.desktop");

  server.click(101);
  ASSERT_TRUE(pump_until([&] { return !channel(9).empty(); }));
  // The payload carries only the notificationId given to the command, not the title or body.
  EXPECT_EQ(channel(9),
            (std::vector<Json>{
                {{"event", "desktop-notification-activated"}, {"id", 1}, {"payload", {{"notificationId", "n-7"}}}}}));
}

}  // namespace
}  // namespace qv::fw
