/*
 * Answers the page's built-in commands, settling each call by resolving or rejecting its
 * responder. A handler returns true once it has settled the call, and false when the command is
 * not its own, leaving the responder untouched. Window commands are forwarded to a WindowBackend
 * looked up through the App, and its Status or Result becomes the reply. The event plugin holds
 * the only changing state, a table of listeners guarded by its mutex: listen fills it, unlisten
 * trims it and emit sends from a copy of it.
 */
#include "framework/core_plugins.h"

#include <functional>
#include <optional>

namespace qv::fw {
namespace {

// A Status carries no value, so success resolves with null; a failure rejects with the backend's
// own error.
void answer(Invocation& call, const Status& st) {
  if (st)
    call.responder->resolve(nullptr);
  else
    call.responder->reject(st.error());
}

template <class T>
void answer(Invocation& call, const Result<T>& r) {
  if (r)
    call.responder->resolve(r.value());
  else
    call.responder->reject(r.error());
}

// Accepts a non-negative integer or a prefixed string, so both 42 and "__CHANNEL__:42" give 42.
// Negative numbers are refused before the unsigned conversion, which would turn them into huge
// ids. Everything else gives nullopt.
std::optional<std::uint64_t> channel_id(const Json& v) {
  if (v.is_number_unsigned() || (v.is_number_integer() && v.get<std::int64_t>() >= 0)) return v.get<std::uint64_t>();
  // The page may pass a channel as "__CHANNEL__:<id>".
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    constexpr std::string_view prefix = "__CHANNEL__:";
    if (s.starts_with(prefix)) {
      try {
        // stoull throws when no number follows the prefix or when it exceeds 64 bits; the empty
        // catch lets both cases fall through to nullopt.
        return std::stoull(s.substr(prefix.size()));
      } catch (...) {
      }
    }
  }
  return std::nullopt;
}

// Calls the framework offers but the page never makes: a clear refusal.
class Unsupported final : public Plugin {
 public:
  explicit Unsupported(std::string name) : name_(std::move(name)) {}
  std::string_view name() const override { return name_; }
  // Returns true for whatever command arrives, so the call is settled here with a message naming
  // plugin and command.
  bool handle(App&, const std::string& command, Invocation& call) override {
    call.responder->reject(name_ + ": " + command + " is not supported");
    return true;
  }

 private:
  std::string name_;
};

// Dispatches through a table from command name to operation. The command is checked before the
// window, so an unknown command is reported as such even when the label is wrong too.
class WindowPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "window"; }

  bool handle(App& app, const std::string& command, Invocation& call) override {
    const Json& args = call.request.args;
    std::string label = call.request.window;
    // The window named in the request is the default; a string "label" argument redirects the call
    // to another one.
    if (args.is_object() && args.contains("label") && args["label"].is_string()) label = args["label"];
    using Op = std::function<void(WindowBackend&)>;
    // The operations capture the call, its arguments and the app by reference, so this table must
    // not outlive handle(). The badge, title and theme entries ignore the window they are given,
    // yet the window must still exist because the lookup below comes first.
    const std::map<std::string, Op> ops = {
        {"is_visible", [&](WindowBackend& w) { answer(call, w.is_visible()); }},
        {"is_focused", [&](WindowBackend& w) { answer(call, w.is_focused()); }},
        {"is_minimized", [&](WindowBackend& w) { answer(call, w.is_minimized()); }},
        {"show", [&](WindowBackend& w) { answer(call, w.show()); }},
        {"hide", [&](WindowBackend& w) { answer(call, w.hide()); }},
        {"unminimize", [&](WindowBackend& w) { answer(call, w.unminimize()); }},
        {"set_focus", [&](WindowBackend& w) { answer(call, w.set_focus()); }},
        {"set_always_on_top", [&](WindowBackend& w) { answer(call, w.set_always_on_top(args.value("value", false))); }},
        {"set_theme",
         [&](WindowBackend& w) {
           // A missing or non-string value becomes nullopt, which reaches the backend as "no theme
           // chosen".
           const Json v = args.is_object() && args.contains("value") ? args["value"] : Json();
           answer(call, w.set_theme(v.is_string() ? std::optional<std::string>(v.get<std::string>()) : std::nullopt));
         }},
        {"request_user_attention",
         [&](WindowBackend& w) {
           const Json v = args.is_object() && args.contains("value") ? args["value"] : Json();
           std::optional<AttentionKind> kind;
           // The number 1 means Critical and other numbers, such as 2, mean Informational. Without
           // a number the kind stays empty, which cancels a running request.
           if (v.is_number()) kind = v.get<int>() == 1 ? AttentionKind::Critical : AttentionKind::Informational;
           answer(call, w.request_user_attention(kind));
         }},
        {"set_overlay_icon", [&](WindowBackend& w) { answer(call, w.set_overlay_icon(std::nullopt)); }},
        {"set_badge_count", [&](WindowBackend&) { call.responder->resolve(nullptr); }},
        {"set_badge_label", [&](WindowBackend&) { call.responder->resolve(nullptr); }},
        {"title", [&](WindowBackend&) { call.responder->resolve(app.context().config.product_name); }},
        {"theme", [&](WindowBackend&) { call.responder->resolve("light"); }},
    };
    auto it = ops.find(command);
    if (it == ops.end()) {
      call.responder->reject("window: " + command + " is not supported");
      return true;
    }
    WindowBackend* window = app.window(label);
    if (!window) {
      call.responder->reject("window not found: " + label);
      return true;
    }
    it->second(*window);
    return true;
  }
};

class ResourcesPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "resources"; }
  bool handle(App& app, const std::string& command, Invocation& call) override {
    if (command != "close") return false;
    // Arguments that are not an object give null, which the numeric check below rejects. The const
    // reference keeps the temporary alive until handle() returns.
    const Json& rid = call.request.args.is_object() ? call.request.args.value("rid", Json()) : Json();
    // Fractions are refused as well as strings: 1.5 is a number but not an integer.
    if (!rid.is_number_unsigned() && !rid.is_number_integer()) {
      call.responder->reject("resources: close needs a numeric rid");
      return true;
    }
    app.close_resource(rid.get<std::uint32_t>());  // closing twice is harmless
    call.responder->resolve(nullptr);
    return true;
  }
};

// Replies come from the application context or are fixed values, so no window is needed. "name" is
// the package name, whereas the window plugin's "title" is the configured product name.
class AppInfoPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "app"; }
  bool handle(App& app, const std::string& command, Invocation& call) override {
    const auto& ctx = app.context();
    if (command == "version")
      call.responder->resolve(ctx.package.version.to_string());
    else if (command == "name")
      call.responder->resolve(ctx.package.name);
    else if (command == "identifier")
      call.responder->resolve(ctx.config.identifier);
    else if (command == "app_framework_version")
      call.responder->resolve("1.0.0");
    else if (command == "supports_multiple_windows")
      call.responder->resolve(false);
    else if (command == "bundle_type")
      call.responder->resolve(nullptr);
    else
      call.responder->reject("app: " + command + " is not supported");
    return true;
  }
};

}  // namespace

// A listener is filed under its event name, so unlisten needs both that name and the id that
// listen returned.
bool EventPlugin::handle(App& app, const std::string& command, Invocation& call) {
  const Json& args = call.request.args;
  const std::string event = args.is_object() ? args.value("event", std::string()) : std::string();
  if (command == "listen") {
    auto channel = args.is_object() ? channel_id(args.value("handler", Json())) : std::nullopt;
    if (event.empty() || !channel) {
      call.responder->reject("event: listen needs an event name and a handler");
      return true;
    }
    // One lock covers both taking the id and storing the listener, so two concurrent calls cannot
    // share an id.
    std::lock_guard lock(mutex_);
    std::uint32_t id = next_id_++;
    listeners_[event].push_back({id, call.request.window, *channel});
    call.responder->resolve(id);
    return true;
  }
  if (command == "unlisten") {
    // Ids start at 1, so a missing eventId, read as 0, matches no listener.
    std::uint32_t id = args.is_object() ? args.value("eventId", 0u) : 0u;
    std::lock_guard lock(mutex_);
    // Removing an unknown id, or one already removed, changes no listener and still resolves, so
    // unlisten can be repeated.
    auto& list = listeners_[event];
    std::erase_if(list, [&](const Listener& l) { return l.id == id; });
    call.responder->resolve(nullptr);
    return true;
  }
  if (command == "emit" || command == "emit_to") {
    if (event.empty()) {
      call.responder->reject("event: " + command + " needs an event name");
      return true;
    }
    // A non-empty event name proves that args is an object, which value() and contains() rely on
    // from here on.
    Json payload = args.value("payload", Json());
    std::optional<std::string> target;
    // Delivery is narrowed only by a target of kind "Webview" with a label; any other target
    // leaves the event going to every listener, as with emit.
    if (command == "emit_to" && args.contains("target") && args["target"].is_object() &&
        args["target"].value("kind", "") == "Webview" && args["target"].contains("label"))
      target = args["target"]["label"].get<std::string>();
    emit(app, event, payload, target ? &*target : nullptr);
    call.responder->resolve(nullptr);
    return true;
  }
  return false;
}

// A null target_window reaches the listeners of all windows; otherwise only those whose window
// label matches.
void EventPlugin::emit(App& app, const std::string& event, const Json& payload, const std::string* target_window) {
  std::vector<Listener> targets;
  {
    // Copying the list lets the sends below run without the mutex, which is not recursive: a send
    // that led back into listen or emit would otherwise deadlock. A listener removed after the
    // copy can still receive this event. Using find() avoids adding an entry for an event nobody
    // listens to.
    std::lock_guard lock(mutex_);
    auto it = listeners_.find(event);
    if (it != listeners_.end()) targets = it->second;
  }
  for (const auto& l : targets) {
    if (target_window && l.window != *target_window) continue;
    app.send_to_channel(l.window, l.channel, Json{{"event", event}, {"id", l.id}, {"payload", payload}});
  }
}

// Takes ownership of the event plugin, so a caller that wants to use emit() later must keep a
// plain pointer before handing it over.
std::vector<std::unique_ptr<Plugin>> make_core_plugins(std::unique_ptr<EventPlugin> events) {
  std::vector<std::unique_ptr<Plugin>> plugins;
  plugins.push_back(std::make_unique<WindowPlugin>());
  plugins.push_back(std::move(events));
  plugins.push_back(std::make_unique<ResourcesPlugin>());
  plugins.push_back(std::make_unique<AppInfoPlugin>());
  // These names get a plugin that rejects each command with an explicit message.
  for (const char* name : {"path", "image", "menu", "tray", "webview"})
    plugins.push_back(std::make_unique<Unsupported>(name));
  return plugins;
}

}  // namespace qv::fw
