// The engine: an application assembled from plugins, managed state, a
// command handler and window/tray handlers, running on one Backend.
#pragma once

#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "framework/backend.h"
#include "framework/context.h"
#include "framework/ipc.h"
#include "framework/result.h"
#include "framework/single_instance.h"
#include "framework/timer.h"
#include "framework/worker_pool.h"

namespace qv::fw {

class App;
class EventPlugin;
class SingleInstancePlugin;

// One admitted call from the page.
struct Invocation {
  IpcRequest request;
  ResponderPtr responder;
};

class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::string_view name() const = 0;
  // Runs while the application is built, in registration order, before any
  // window exists. `settings` is the plugin's entry of the plugin settings
  // (null when it has none).
  virtual Status init(App& app, const Json& settings) {
    (void)app;
    (void)settings;
    return {};
  }
  // A call keyed "plugin:<name>|<command>"; false when the command is unknown.
  virtual bool handle(App& app, const std::string& command, Invocation& call) {
    (void)app;
    (void)command;
    (void)call;
    return false;
  }
  // The application is exiting.
  virtual void on_exit(App& app) { (void)app; }
};

using CommandHandler = std::function<bool(App&, Invocation&)>;
using WindowEventHandler = std::function<void(App&, const std::string& label, WindowEventKind, bool& prevent_close)>;
using TrayEventHandler = std::function<void(App&, const TrayEvent&)>;
using MenuEventHandler = std::function<void(App&, const std::string& item)>;
using SetupHook = std::function<Status(App&)>;
using SecondInstanceHandler = std::function<void(App&, std::vector<std::string> args, std::string cwd)>;

struct TrayHandlers {
  TrayEventHandler on_tray_event;
  MenuEventHandler on_menu_event;
};

class App {
 public:
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Creates the configured windows and runs the setup hook; an error reads
  // as the fatal start-up message.
  Status start();
  // start(), then the main loop. Returns the exit code (101 when start()
  // failed, after one line on standard error).
  int run();

  // Windows and tray icons are looked up on every use; nullptr when absent.
  WindowBackend* window(std::string_view label);
  TrayBackend* tray(std::string_view id);
  Result<TrayBackend*> create_tray(const TrayConfig& config, TrayHandlers handlers);

  template <class T>
  T* try_state() {
    auto it = states_.find(std::type_index(typeid(T)));
    return it == states_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // Asks the application to exit with `code`: the plugins see the exit
  // event, then the main loop ends. Safe from any thread.
  void exit(int code);
  // Releases what must not outlive this process's claim (the single
  // instance guard) so that a new process can start.
  void prepare_restart();
  // The new process did not start: this one claims the guard again.
  void cancel_restart();
  void post(std::function<void()> task) { backend_->post(std::move(task)); }
  void spawn(std::function<void()> task) { workers_.spawn(std::move(task)); }
  // Runs `task` on the worker pool once `delay` has passed.
  void after(std::chrono::milliseconds delay, std::function<void()> task) { timers_.after(delay, std::move(task)); }
  // Runs `task` on the main thread and waits for its result (from a worker).
  template <class F>
  auto on_main(F task) -> decltype(task());
  bool on_main_thread() const { return backend_->on_main_thread(); }

  // Sends an event to every page listener of it (all windows).
  void emit(const std::string& event, const Json& payload);

  // Calls a page callback that the page registered with transformCallback
  // (progress channels, event handlers). Safe from any thread.
  void send_to_channel(const std::string& window, std::uint64_t channel, const Json& payload);

  // Objects the page holds by resource id (an open store, a downloaded
  // update). Ids start at 1 and are never reused.
  std::uint32_t add_resource(std::shared_ptr<void> resource);
  template <class T>
  std::shared_ptr<T> resource(std::uint32_t rid) {
    std::lock_guard lock(resources_mutex_);
    auto it = resources_.find(rid);
    return it == resources_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }
  bool close_resource(std::uint32_t rid);

  const AppContext& context() const { return context_; }
  const std::vector<std::string>& args() const { return args_; }
  // The per-user folder of the shell's files, created 0700 on first use.
  Result<std::filesystem::path> config_dir();
  Backend& backend() { return *backend_; }
  Plugin* plugin(std::string_view name);

  // Entry of the backend: one call from a page (tests call it directly).
  void handle_ipc(IpcRequest request, ResponderPtr responder);

 private:
  friend class AppBuilder;
  App(std::unique_ptr<Backend> backend, AppContext context, std::size_t worker_threads);
  BackendHooks hooks();
  bool is_local_origin(const std::string& origin) const;
  std::string start_url(const WindowConfig& config) const;

  std::unique_ptr<Backend> backend_;
  AppContext context_;
  std::vector<std::unique_ptr<Plugin>> core_plugins_;
  EventPlugin* events_ = nullptr;  // one of core_plugins_
  std::vector<std::string> args_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  SingleInstancePlugin* single_instance_ = nullptr;  // one of plugins_, when the builder registered it
  std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
  CommandHandler command_handler_;
  WindowEventHandler window_event_handler_;
  SetupHook setup_hook_;
  std::map<std::string, std::unique_ptr<WindowBackend>, std::less<>> windows_;
  std::map<std::string, std::pair<std::unique_ptr<TrayBackend>, TrayHandlers>, std::less<>> trays_;
  std::mutex resources_mutex_;
  std::map<std::uint32_t, std::shared_ptr<void>> resources_;
  std::uint32_t next_rid_ = 1;
  // Last, so they are stopped first: no task outlives what it uses.
  WorkerPool workers_;
  TimerQueue timers_;
  std::mutex exit_mutex_;
  bool exiting_ = false;
  std::once_flag dir_once_;
  Result<std::filesystem::path> config_dir_{Error{"not created"}};
};

template <class F>
auto App::on_main(F task) -> decltype(task()) {
  using R = decltype(task());
  if (on_main_thread()) return task();
  auto promise = std::make_shared<std::promise<R>>();
  auto future = promise->get_future();
  post([promise, task = std::move(task)]() mutable {
    if constexpr (std::is_void_v<R>) {
      task();
      promise->set_value();
    } else {
      promise->set_value(task());
    }
  });
  return future.get();
}

class AppBuilder {
 public:
  explicit AppBuilder(std::unique_ptr<Backend> backend);

  AppBuilder& plugin(std::unique_ptr<Plugin> plugin);
  // Managed state by type; a second registration of one type is refused
  // (returns false and keeps the first).
  template <class T>
  bool manage(std::shared_ptr<T> state) {
    auto key = std::type_index(typeid(T));
    if (states_.contains(key)) return false;
    states_.emplace(key, std::static_pointer_cast<void>(std::move(state)));
    return true;
  }
  AppBuilder& single_instance(SecondInstanceHandler handler);
  AppBuilder& invoke_handler(CommandHandler handler);
  AppBuilder& on_window_event(WindowEventHandler handler);
  AppBuilder& setup(SetupHook hook);
  AppBuilder& args(std::vector<std::string> args);
  AppBuilder& worker_threads(std::size_t n);

  // Initialises the plugins in registration order (the single-instance
  // guard last of them) and returns the application, or the first error.
  Result<std::unique_ptr<App>> build(AppContext context);

 private:
  std::unique_ptr<Backend> backend_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  SingleInstancePlugin* single_instance_ = nullptr;
  std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
  CommandHandler command_handler_;
  WindowEventHandler window_event_handler_;
  SetupHook setup_hook_;
  std::vector<std::string> args_;
  std::size_t worker_threads_ = 4;
};

}  // namespace qv::fw
