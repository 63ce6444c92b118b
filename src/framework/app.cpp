/*
 * Assembles an application and runs it on one Backend. AppBuilder collects plugins, handlers and
 * managed state, and build() moves them into a heap-allocated App, initialises the backend and
 * then each plugin. run() calls start() for the windows and the setup hook, then enters the
 * backend's main loop. From there the backend calls back through hooks(), whose lambdas look up
 * windows and trays by name and pass page calls to handle_ipc(). Work from other threads, such as
 * exit() and send_to_channel(), goes through the backend's post() and does its window or plugin
 * work there.
 */
#include "framework/app.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "framework/core_plugins.h"
#include "framework/process.h"
#include "framework/startup_trace.h"

namespace qv::fw {

// The single-instance guard as the last plugin: a later launch ends here,
// before any window or tray icon exists.
class SingleInstancePlugin final : public Plugin {
 public:
  explicit SingleInstancePlugin(SecondInstanceHandler handler) : handler_(std::move(handler)) {}
  std::string_view name() const override { return "single-instance"; }

  // Becoming the secondary instance ends the process, while a guard that cannot be acquired at all
  // fails the build with an error.
  Status init(App& app, const Json&) override {
    auto role = claim(app);
    if (!role) return fail("single instance: " + role.error());
    if (*role == SingleInstanceGuard::Role::Secondary) {
      // _Exit() runs no destructors or atexit handlers and need not flush stdio, so buffered
      // output is written out first.
      std::fflush(nullptr);
      std::_Exit(0);
    }
    return {};
  }

  // After a restart that did not happen: this process is the running
  // instance again, unless another one started meanwhile.
  void reclaim(App& app) {
    // Unlike init(), neither failure here ends the process: it reports one line and carries on.
    auto role = claim(app);
    if (!role || *role != SingleInstanceGuard::Role::Primary)
      std::fprintf(stderr, "[single-instance] not the running instance after a failed restart: %s\n",
                   role ? "another instance started" : role.error().c_str());
  }

  void on_exit(App&) override { release(); }
  // guard_ is null until init() has claimed it, so an earlier call does nothing. Both on_exit()
  // and App::prepare_restart() come through here. The guard object itself stays until the next
  // claim() replaces it.
  void release() {
    if (guard_) guard_->release();
  }

 private:
  static std::string current_dir() {
    // The error_code overload does not throw when the directory cannot be read, for example
    // because it was deleted; the message then carries an empty string.
    std::error_code ec;
    auto p = std::filesystem::current_path(ec);
    return ec ? std::string() : p.string();
  }

  Result<SingleInstanceGuard::Role> claim(App& app) {
    // Each claim builds a fresh guard, so reclaim() does not reuse the one that was released.
    guard_ = std::make_unique<SingleInstanceGuard>(user_runtime_dir(), app.context().config.identifier);
    InstanceMessage message{app.args(), current_dir()};
    // A later launch's message is not handled in this callback but posted to the main loop, so
    // handler_ runs there. Both lambdas hold raw pointers to the app and this plugin, which
    // therefore must outlive the guard's callbacks.
    return guard_->acquire(message, [&app, this](InstanceMessage msg) {
      app.post(
          [&app, this, msg = std::move(msg)]() mutable { handler_(app, std::move(msg.args), std::move(msg.cwd)); });
    });
  }

  SecondInstanceHandler handler_;
  std::unique_ptr<SingleInstanceGuard> guard_;
};

// ---------------------------------------------------------------- builder

AppBuilder::AppBuilder(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {}

AppBuilder& AppBuilder::plugin(std::unique_ptr<Plugin> plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}
AppBuilder& AppBuilder::single_instance(SecondInstanceHandler handler) {
  auto plugin = std::make_unique<SingleInstancePlugin>(std::move(handler));
  // The raw pointer is taken before ownership moves into plugins_; App later uses it for
  // prepare_restart() and cancel_restart(). Initialisation follows registration order, so plugins
  // registered before this call are initialised ahead of the guard.
  single_instance_ = plugin.get();
  plugins_.push_back(std::move(plugin));
  return *this;
}
// plugin() appends, but this setter and the ones below hold one value each, so a later call
// replaces an earlier one.
AppBuilder& AppBuilder::invoke_handler(CommandHandler handler) {
  command_handler_ = std::move(handler);
  return *this;
}
AppBuilder& AppBuilder::on_window_event(WindowEventHandler handler) {
  window_event_handler_ = std::move(handler);
  return *this;
}
AppBuilder& AppBuilder::setup(SetupHook hook) {
  setup_hook_ = std::move(hook);
  return *this;
}
AppBuilder& AppBuilder::args(std::vector<std::string> args) {
  args_ = std::move(args);
  return *this;
}
AppBuilder& AppBuilder::worker_threads(std::size_t n) {
  worker_threads_ = n;
  return *this;
}

// Moves the builder's contents into the App, so a builder is good for one build. On an error the
// half-built App is destroyed with the plugins it already took, and their on_exit() is not called.
Result<std::unique_ptr<App>> AppBuilder::build(AppContext context) {
  std::unique_ptr<App> app(new App(std::move(backend_), std::move(context), worker_threads_));
  app->args_ = std::move(args_);
  app->single_instance_ = single_instance_;
  app->states_ = std::move(states_);
  app->command_handler_ = std::move(command_handler_);
  app->window_event_handler_ = std::move(window_event_handler_);
  app->setup_hook_ = std::move(setup_hook_);

  const auto& cfg = app->context_.config;
  BackendOptions options{cfg.identifier, cfg.product_name};
  // The hooks capture the App's address, which stays valid when the unique_ptr is returned because
  // the object itself does not move. The backend is ready before any plugin's init() can use it.
  if (auto st = app->backend_->init(options, app->hooks()); !st) return fail(st.error());
  startup_mark("backend initialised");

  for (auto& plugin : plugins_) {
    Plugin& p = *plugin;
    // The plugin joins the App before its init() runs, so App::plugin() finds it and the ones
    // before it. The reference p stays valid because only the owning pointer moves.
    app->plugins_.push_back(std::move(plugin));
    const Json& all = app->context_.config.plugins;
    auto it = all.find(std::string(p.name()));
    static const Json kNone;
    if (auto st = p.init(*app, it == all.end() ? kNone : *it); !st)
      return fail("plugin " + std::string(p.name()) + " failed to initialize: " + st.error());
    startup_mark("plugin " + std::string(p.name()));
  }
  return app;
}

// ---------------------------------------------------------------- app

App::App(std::unique_ptr<Backend> backend, AppContext context, std::size_t worker_threads)
    : backend_(std::move(backend)),
      context_(std::move(context)),
      workers_(worker_threads),
      timers_([this](std::function<void()> task) { workers_.spawn(std::move(task)); }) {
  // events_ keeps a raw pointer for emit(), taken before the plugin moves into core_plugins_.
  auto events = std::make_unique<EventPlugin>();
  events_ = events.get();
  core_plugins_ = make_core_plugins(std::move(events));
}

// This body runs before any member is destroyed, so trays and windows go while the backend,
// plugins and handlers still exist. Among the members, timers_ goes before workers_, which its
// callback uses, and backend_ goes last.
App::~App() {
  trays_.clear();
  windows_.clear();
}

BackendHooks App::hooks() {
  BackendHooks h;
  h.window_event = [this](const std::string& label, WindowEventKind kind) {
    // Without a handler, or when the handler leaves the flag alone, the hook returns true; it
    // returns false only when the handler set prevent.
    bool prevent = false;
    if (window_event_handler_) window_event_handler_(*this, label, kind, prevent);
    return !prevent;
  };
  h.window_destroyed = [this](const std::string& label) {
    // Erasing destroys the WindowBackend, so a pointer obtained earlier from window() is dangling
    // afterwards. An unknown label is ignored.
    auto it = windows_.find(label);
    if (it != windows_.end()) windows_.erase(it);
  };
  h.ipc = [this](IpcRequest request, ResponderPtr responder) { handle_ipc(std::move(request), std::move(responder)); };
  h.tray_event = [this](const std::string& id, const TrayEvent& event) {
    auto it = trays_.find(id);
    if (it != trays_.end() && it->second.second.on_tray_event) it->second.second.on_tray_event(*this, event);
  };
  h.menu_event = [this](const std::string& id, const std::string& item) {
    auto it = trays_.find(id);
    if (it != trays_.end() && it->second.second.on_menu_event) it->second.second.on_menu_event(*this, item);
  };
  h.serve = [this](const std::string& path) -> std::optional<Result<ServedAsset>> {
    if (!context_.assets) return std::nullopt;
    return serve_asset(*context_.assets, path);
  };
  h.open_external = [this](const std::string& url) {
    if (auto st = backend_->open_url(url); !st) std::cerr << "[opener] open failed: " << st.error() << std::endl;
  };
  return h;
}

std::string App::start_url(const WindowConfig& config) const {
  // A configured dev_url replaces the URL of every window, whatever its own config says.
  if (context_.config.dev_url) return *context_.config.dev_url;
  return app_url(config.url);
}

Status App::start() {
  Image icon;
  const Image* default_icon = nullptr;
  if (context_.default_window_icon_rgba) {
    // The cast comes first so that the product is computed in size_t. At four bytes per pixel, a
    // 32 by 32 icon takes 4096 bytes.
    const auto n = std::size_t(context_.default_window_icon_width) * context_.default_window_icon_height * 4;
    icon.rgba.assign(context_.default_window_icon_rgba, context_.default_window_icon_rgba + n);
    icon.width = context_.default_window_icon_width;
    icon.height = context_.default_window_icon_height;
    // Points at a local, so the icon is valid only until start() returns. Without icon data the
    // pointer stays null.
    default_icon = &icon;
  }
  for (const auto& config : context_.config.windows) {
    if (!config.create) continue;
    auto window = backend_->create_window(config, start_url(config), default_icon);
    if (!window) return fail("Failed to setup app: " + window.error());
    // emplace() does not replace: with a duplicate label the first window stays and the new one is
    // destroyed at the end of this iteration.
    windows_.emplace(config.label, std::move(*window));
    startup_mark("window " + config.label + " created");
  }
  // The hook runs after the windows are stored, so it can reach them through window().
  if (setup_hook_) {
    if (auto st = setup_hook_(*this); !st)
      return fail("Failed to setup app: error encountered during setup hook: " + st.error());
    startup_mark("setup hook done");
  }
  return {};
}

int App::run() {
  if (auto st = start(); !st) {
    std::cerr << st.error() << std::endl;
    return 101;
  }
  return backend_->run();
}

WindowBackend* App::window(std::string_view label) {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

TrayBackend* App::tray(std::string_view id) {
  auto it = trays_.find(id);
  return it == trays_.end() ? nullptr : it->second.first.get();
}

Result<TrayBackend*> App::create_tray(const TrayConfig& config, TrayHandlers handlers) {
  auto tray = backend_->create_tray(config);
  if (!tray) return fail(tray.error());
  TrayBackend* raw = tray->get();
  // A tray with the same id is replaced together with its handlers, and the old one is destroyed,
  // which invalidates pointers to it. The new raw pointer was taken above because *tray is moved
  // from here.
  trays_.insert_or_assign(config.id, std::make_pair(std::move(*tray), std::move(handlers)));
  startup_mark("tray " + config.id + " created");
  return raw;
}

void App::exit(int code) {
  backend_->post([this, code] {
    {
      // Only the first request counts: after exit(0), a later exit(3) returns here, so plugins see
      // on_exit() once and the code stays 0. The lock covers just the flag, so no plugin code runs
      // under it.
      std::lock_guard lock(exit_mutex_);
      if (exiting_) return;
      exiting_ = true;
    }
    for (auto& plugin : plugins_) plugin->on_exit(*this);
    backend_->quit(code);
  });
}

void App::prepare_restart() {
  if (single_instance_) single_instance_->release();
}

void App::cancel_restart() {
  if (single_instance_) single_instance_->reclaim(*this);
}

Plugin* App::plugin(std::string_view name) {
  // Registered plugins are searched before the core ones, so one with the same name hides the core
  // plugin. Among equal names the first registered wins.
  for (auto& p : plugins_)
    if (p->name() == name) return p.get();
  for (auto& p : core_plugins_)
    if (p->name() == name) return p.get();
  return nullptr;
}

void App::emit(const std::string& event, const Json& payload) { events_->emit(*this, event, payload); }

void App::send_to_channel(const std::string& window, std::uint64_t channel, const Json& payload) {
  // The page parses the payload's JSON text; that text travels as a string
  // literal, with every non-ASCII character escaped.
  const std::string text = payload.dump(-1, ' ', false, Json::error_handler_t::replace);
  // The && test makes the script do nothing in a page without the bridge object. For channel 7 and
  // payload {"a":1} the call ends in __channel(7,"{\"a\":1}").
  std::string script = "window.__QUORVEL_IPC__&&window.__QUORVEL_IPC__.__channel(" + std::to_string(channel) + "," +
                       Json(text).dump(-1, ' ', true) + ")";
  // The window is looked up when the task runs, not now, so a message to a window closed in
  // between is dropped.
  backend_->post([this, window, script = std::move(script)]() mutable {
    if (WindowBackend* w = this->window(window)) w->eval_script(std::move(script));
  });
}

std::uint32_t App::add_resource(std::shared_ptr<void> resource) {
  std::lock_guard lock(resources_mutex_);
  std::uint32_t rid = next_rid_++;
  resources_.emplace(rid, std::move(resource));
  return rid;
}

bool App::close_resource(std::uint32_t rid) {
  std::lock_guard lock(resources_mutex_);
  // The map's reference is dropped under the lock, so a destructor that runs here must not call
  // the resource methods. A shared_ptr obtained earlier from resource() keeps the object alive.
  return resources_.erase(rid) > 0;
}

Result<std::filesystem::path> App::config_dir() {
  // The outcome is computed once and kept, failure included: later calls return the same error
  // without trying again.
  std::call_once(dir_once_, [this] {
    auto dir = user_config_dir(context_.config.identifier);
    if (auto st = ensure_private_dir(dir); !st)
      config_dir_ = fail(st.error());
    else
      config_dir_ = dir;
  });
  return config_dir_;
}

bool App::is_local_origin(const std::string& origin) const {
  if (origin == app_origin()) return true;
  if (context_.config.dev_url) {
    const std::string& dev = *context_.config.dev_url;
    // The character after the prefix must end the origin. With a dev URL on port 5173, an origin
    // on port 51 is also a prefix, but the next character is 7 and not a slash, so it is refused.
    return dev.starts_with(origin) && (dev.size() == origin.size() || dev[origin.size()] == '/');
  }
  return false;
}

void App::handle_ipc(IpcRequest request, ResponderPtr responder) {
  // Copied because request is moved into the Invocation below, while the key is still needed for
  // dispatch and the final message.
  const std::string key = request.command;
  const bool local = request.main_frame && is_local_origin(request.origin);
  // The check comes before any plugin or handler sees the call. A call from a subframe counts as
  // not local whatever its origin.
  if (!context_.acl.admits(key, request.window, local)) {
    responder->reject("Command " + key + " not allowed by ACL");
    return;
  }
  Invocation call{std::move(request), responder};
  bool handled = false;
  // A body that throws has failed this one call; the shell carries on.
  answer_exception(*responder, [&] {
    if (key.starts_with("plugin:")) {
      auto bar = key.find('|');
      if (bar != std::string::npos) {
        // The prefix "plugin:" is 7 characters long. In "plugin:abc|go" the bar is at 10, so the
        // name is substr(7, 3), "abc", and the command is "go". A plugin key without a bar is
        // rejected as not found and does not fall through to command_handler_.
        std::string name = key.substr(7, bar - 7);
        if (Plugin* p = plugin(name)) handled = p->handle(*this, key.substr(bar + 1), call);
      }
    } else if (command_handler_) {
      handled = command_handler_(*this, call);
    }
  });
  if (!handled) responder->reject("Command " + key + " not found");
}

}  // namespace qv::fw
