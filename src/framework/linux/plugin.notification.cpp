// The notification plugin: freedesktop notifications for the page. A click
// on a notification's body reaches every channel registered for
// "actionPerformed" with {"actionId": "default", "id", "title", "body",
// "extra"}. Notifications need no permission here; every permission query
// answers granted. "autoCancel" needs nothing: servers close a notification
// when it is clicked.
#include <algorithm>
#include <mutex>
#include <set>

#include "framework/args.h"
#include "framework/notifications.h"
#include "framework/plugins.h"

namespace qv::fw {
namespace {

constexpr const char* kActionPerformed = "actionPerformed";

// Shared with the click callbacks, which may run after the plugin is gone.
struct Listeners {
  // Guards both fields below. The callbacks may fire on another thread while the plugin registers
  // a channel or shuts down.
  std::mutex mutex;
  App* app = nullptr;                                        // cleared when the plugin goes away
  std::set<std::pair<std::string, std::uint64_t>> channels;  // (window, channel)

  // Sends one click to every registered channel. The lock is held through the whole loop, so the
  // destructor and on_exit, which take the same mutex, wait for a delivery in progress and the App
  // pointer cannot be cleared halfway. The mutex is not recursive: nothing called from here may
  // come back and lock it again.
  void deliver(const Json& action) {
    std::lock_guard lock(mutex);
    if (!app) return;
    for (const auto& [window, channel] : channels) app->send_to_channel(window, channel, action);
  }
};

class NotificationPlugin final : public Plugin {
 public:
  // A notification can outlive the plugin, and its callback still holds the Listeners. Clearing
  // the pointer under the lock turns later clicks into no-ops instead of calls through a stale
  // App.
  ~NotificationPlugin() override {
    std::lock_guard lock(listeners_->mutex);
    listeners_->app = nullptr;
  }

  std::string_view name() const override { return "notification"; }

  // Until this has run, deliver finds a null app and drops the click.
  Status init(App& app, const Json&) override {
    std::lock_guard lock(listeners_->mutex);
    listeners_->app = &app;
    return {};
  }

  bool handle(App& app, const std::string& command, Invocation& call) override {
    // Commands the plugin knows but does not offer. They are rejected with a message and count as
    // handled, while a name found nowhere here makes handle return false.
    static const std::set<std::string, std::less<>> kUnsupported = {
        "batch",       "cancel",        "create_channel",        "delete_channel", "get_active",
        "get_pending", "list_channels", "register_action_types", "remove_active",  "show"};
    if (command == "notify") {
      notify(app, call);
    } else if (command == "register_listener") {
      register_listener(call);
    } else if (command == "is_permission_granted") {
      call.responder->resolve(true);
    } else if (command == "request_permission" || command == "permission_state" || command == "check_permissions") {
      call.responder->resolve("granted");
    } else if (kUnsupported.contains(command)) {
      call.responder->reject("notification: " + command + " is not supported");
    } else {
      return false;
    }
    return true;
  }

  // Cuts the callbacks off at exit already, without waiting for the destructor, which does the
  // same again harmlessly.
  void on_exit(App&) override {
    std::lock_guard lock(listeners_->mutex);
    listeners_->app = nullptr;
  }

 private:
  // Checks the options and fills two things side by side: `content`, which is shown, and `action`,
  // which a click later sends back to the page. All checks come before the spawn, so a bad option
  // rejects the call and nothing is shown.
  void notify(App& app, Invocation& call) {
    CallArgs args(call.request, "notify");
    auto member = args.member("options");
    if (!member) return call.responder->reject(member.error());
    const Json& options = **member;
    if (!options.is_object())
      return call.responder->reject(args.invalid("options", "expected an object, found " + options.dump()));

    Json action = Json::object();
    action["actionId"] = "default";
    // The id reported when the page gave none; null counts as none.
    action["id"] = 0;
    if (options.contains("id") && !options["id"].is_null()) {
      if (!options["id"].is_number_integer())
        return call.responder->reject(args.invalid("options", "`id` must be an integer"));
      action["id"] = options["id"];
    }
    DesktopNotificationContent content;
    // A missing or null text leaves the content's field at its default and the key out of the
    // action. For example {"title": "Hi"} yields {"actionId": "default", "id": 0, "title": "Hi",
    // "extra": {}}, with no "body".
    for (const char* key : {"title", "body"}) {
      if (!options.contains(key) || options[key].is_null()) continue;
      if (!options[key].is_string())
        return call.responder->reject(args.invalid("options", "`" + std::string(key) + "` must be a string"));
      (key == std::string_view("title") ? content.title : content.body) = options[key].get<std::string>();
      action[key] = options[key];
    }
    // Unlike the fields above, an `extra` of the wrong type does not reject the call; it is
    // replaced by an empty object, so listeners can rely on finding an object.
    action["extra"] = options.contains("extra") && options["extra"].is_object() ? options["extra"] : Json::object();

    content.app_name = app.context().config.product_name;
    content.desktop_entry = app.context().config.identifier;
    // Captures the shared Listeners and a copy of the action, not `this`, because the click may
    // come after the plugin is destroyed.
    content.on_activated = [listeners = listeners_, action] { listeners->deliver(action); };
    // The job owns the content and the responder, so it needs neither the plugin nor the call once
    // notify has returned. The page gets its answer when the attempt to show has ended, not when
    // the user clicks.
    app.spawn([content = std::move(content), responder = call.responder] {
      auto shown = show_desktop_notification(content);
      if (shown)
        responder->resolve(nullptr);
      else
        responder->reject(shown.error());
    });
  }

  void register_listener(Invocation& call) {
    CallArgs args(call.request, "register_listener");
    auto event_arg = args.member("event");
    if (!event_arg) return call.responder->reject(event_arg.error());
    auto handler = args.member("handler");
    if (!handler) return call.responder->reject(handler.error());
    if (!(*event_arg)->is_string()) return call.responder->reject(args.invalid("event", "expected a string"));
    const std::string event = (*event_arg)->get<std::string>();
    auto channel = json_as_unsigned(**handler);
    if (!channel) return call.responder->reject(args.invalid("handler", "expected a channel id"));
    if (event != kActionPerformed)
      return call.responder->reject("notification: listening for " + event + " is not supported");
    {
      // Channels are kept as (window, channel) pairs, so equal channel numbers in two windows stay
      // apart. Registering the same pair twice leaves one entry, and a click then reaches it once.
      std::lock_guard lock(listeners_->mutex);
      listeners_->channels.emplace(call.request.window, *channel);
    }
    call.responder->resolve(nullptr);
  }

  std::shared_ptr<Listeners> listeners_ = std::make_shared<Listeners>();
};

}  // namespace

std::unique_ptr<Plugin> make_notification_plugin() { return std::make_unique<NotificationPlugin>(); }

}  // namespace qv::fw
