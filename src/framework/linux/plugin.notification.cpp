// The notification plugin: freedesktop notifications for the page. A click
// on a notification's body reaches every channel registered for
// "actionPerformed" with {"actionId": "default", "id", "title", "body",
// "extra"}. Notifications need no permission here; every permission query
// answers granted. "autoCancel" needs nothing: servers close a notification
// when it is clicked.
#include <algorithm>
#include <mutex>
#include <set>

#include "framework/linux/desktop_notifications.h"
#include "framework/plugins.h"

namespace qv::fw {
namespace {

constexpr const char* kActionPerformed = "actionPerformed";

std::optional<std::uint64_t> as_unsigned(const Json& v) {
  if (v.is_number_unsigned()) return v.get<std::uint64_t>();
  if (v.is_number_integer() && v.get<std::int64_t>() >= 0) return std::uint64_t(v.get<std::int64_t>());
  return std::nullopt;
}

std::string arg_error(const std::string& key, const std::string& command, const std::string& what) {
  return "invalid args `" + key + "` for command `" + command + "`: " + what;
}

// Shared with the click callbacks, which may run after the plugin is gone.
struct Listeners {
  std::mutex mutex;
  App* app = nullptr;                                        // cleared when the plugin goes away
  std::set<std::pair<std::string, std::uint64_t>> channels;  // (window, channel)

  void deliver(const Json& action) {
    std::lock_guard lock(mutex);
    if (!app) return;
    for (const auto& [window, channel] : channels) app->send_to_channel(window, channel, action);
  }
};

class NotificationPlugin final : public Plugin {
 public:
  ~NotificationPlugin() override {
    std::lock_guard lock(listeners_->mutex);
    listeners_->app = nullptr;
  }

  std::string_view name() const override { return "notification"; }

  Status init(App& app, const Json&) override {
    std::lock_guard lock(listeners_->mutex);
    listeners_->app = &app;
    return {};
  }

  bool handle(App& app, const std::string& command, Invocation& call) override {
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

  void on_exit(App&) override {
    std::lock_guard lock(listeners_->mutex);
    listeners_->app = nullptr;
  }

 private:
  void notify(App& app, Invocation& call) {
    const Json& args = call.request.args;
    if (!args.is_object() || !args.contains("options"))
      return call.responder->reject("command notify missing required key options");
    const Json& options = args["options"];
    if (!options.is_object())
      return call.responder->reject(arg_error("options", "notify", "expected an object, found " + options.dump()));

    Json action = Json::object();
    action["actionId"] = "default";
    action["id"] = 0;
    if (options.contains("id") && !options["id"].is_null()) {
      if (!options["id"].is_number_integer())
        return call.responder->reject(arg_error("options", "notify", "`id` must be an integer"));
      action["id"] = options["id"];
    }
    DesktopNotificationContent content;
    for (const char* key : {"title", "body"}) {
      if (!options.contains(key) || options[key].is_null()) continue;
      if (!options[key].is_string())
        return call.responder->reject(arg_error("options", "notify", "`" + std::string(key) + "` must be a string"));
      (key == std::string_view("title") ? content.title : content.body) = options[key].get<std::string>();
      action[key] = options[key];
    }
    action["extra"] = options.contains("extra") && options["extra"].is_object() ? options["extra"] : Json::object();

    content.app_name = app.context().config.product_name;
    content.desktop_entry = app.context().config.identifier;
    content.on_activated = [listeners = listeners_, action] { listeners->deliver(action); };
    app.spawn([content = std::move(content), responder = call.responder] {
      auto shown = show_desktop_notification(content);
      if (shown)
        responder->resolve(nullptr);
      else
        responder->reject(shown.error());
    });
  }

  void register_listener(Invocation& call) {
    const Json& args = call.request.args;
    if (!args.is_object() || !args.contains("event"))
      return call.responder->reject("command register_listener missing required key event");
    if (!args.contains("handler"))
      return call.responder->reject("command register_listener missing required key handler");
    if (!args["event"].is_string())
      return call.responder->reject(arg_error("event", "register_listener", "expected a string"));
    const std::string event = args["event"].get<std::string>();
    auto channel = as_unsigned(args["handler"]);
    if (!channel) return call.responder->reject(arg_error("handler", "register_listener", "expected a channel id"));
    if (event != kActionPerformed)
      return call.responder->reject("notification: listening for " + event + " is not supported");
    {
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
