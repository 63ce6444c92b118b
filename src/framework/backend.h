// The narrow platform interface the engine runs on. Two implementations:
// gtk/ (GTK 3 + WebKitGTK, real) and fake/ (in memory, for unit tests).
// Nothing outside a backend includes a toolkit header.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/context.h"
#include "framework/image.h"
#include "framework/ipc.h"
#include "framework/result.h"

namespace qv::fw {

enum class WindowEventKind { CloseRequested, Focused, Unfocused, Other };

enum class AttentionKind { Critical, Informational };

// One native window holding the web view. Every call runs on the main thread.
class WindowBackend {
 public:
  virtual ~WindowBackend() = default;
  virtual const std::string& label() const = 0;
  virtual Status show() = 0;
  virtual Status hide() = 0;
  virtual Status unminimize() = 0;
  virtual Status set_always_on_top(bool on) = 0;
  virtual Status set_focus() = 0;
  // No kind cancels a running attention request.
  virtual Status request_user_attention(std::optional<AttentionKind> kind) = 0;
  virtual Status set_theme(std::optional<std::string> theme) = 0;
  virtual Status set_icon(const Image& icon) = 0;
  // The taskbar's overlay picture; nullopt clears it. Desktops without one
  // accept the call and show nothing.
  virtual Status set_overlay_icon(const std::optional<Image>& icon) {
    (void)icon;
    return {};
  }
  virtual Result<bool> is_visible() const = 0;
  virtual Result<bool> is_focused() const = 0;
  virtual Result<bool> is_minimized() const = 0;
  // Runs script in the page's top frame (events and channel messages).
  virtual void eval_script(std::string script) = 0;
};

struct MenuItem {
  std::string id;
  std::string text;
  bool enabled = true;
};

enum class MouseButton { Left, Right, Middle };
enum class ButtonState { Down, Up };

struct TrayEvent {
  enum class Kind { Click, DoubleClick, Enter, Move, Leave } kind = Kind::Click;
  MouseButton button = MouseButton::Left;
  ButtonState state = ButtonState::Up;
};

struct TrayConfig {
  std::string id;
  Image icon;
  std::optional<std::string> tooltip;
  std::vector<MenuItem> menu;
  bool menu_on_left_click = false;
};

class TrayBackend {
 public:
  virtual ~TrayBackend() = default;
  virtual const std::string& id() const = 0;
  virtual Status set_icon(const Image& icon) = 0;
  virtual Status set_tooltip(std::optional<std::string> tooltip) = 0;
  virtual Status set_visible(bool visible) = 0;
};

// What the backend calls back into; every hook runs on the main thread.
struct BackendHooks {
  // Returns false to prevent the default action (for a close request: the
  // window stays open).
  std::function<bool(const std::string& window, WindowEventKind)> window_event;
  // The native window is gone (closed for good).
  std::function<void(const std::string& window)> window_destroyed;
  std::function<void(IpcRequest, ResponderPtr)> ipc;
  std::function<void(const std::string& tray, const TrayEvent&)> tray_event;
  std::function<void(const std::string& tray, const std::string& item)> menu_event;
  // Serves one request of the app scheme (path with query); nullopt → 404.
  std::function<std::optional<Result<ServedAsset>>(const std::string& path)> serve;
  // An http(s) address the window may not load itself: hand it to the system.
  std::function<void(const std::string& url)> open_external;
};

// Where the page is served from; fixed once, since it keys the page's storage.
inline constexpr const char* kAppScheme = "quorvel";
inline constexpr const char* kAppHost = "localhost";
std::string app_origin();                      // "quorvel://localhost"
std::string app_url(const std::string& path);  // "quorvel://localhost/" + path

struct SaveDialogOptions {
  std::string title;
  std::string default_name;
  std::string filter_name;  // "PNG"
  std::string extension;    // "png": the only type, and added to a bare name
};

struct BackendOptions {
  std::string identifier;  // names the web view's storage folders
  std::string product_name;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual Status init(const BackendOptions& options, BackendHooks hooks) = 0;
  // `url` is what the web view loads first (the app scheme, or the
  // development server in development builds).
  // A visible window is presented only once the main loop runs, so a hide()
  // before that (start-up at login) never puts it on screen.
  virtual Result<std::unique_ptr<WindowBackend>> create_window(const WindowConfig& config, const std::string& url,
                                                               const Image* default_icon) = 0;
  virtual Result<std::unique_ptr<TrayBackend>> create_tray(const TrayConfig& config) = 0;
  virtual Status set_app_id(const std::string& identifier) = 0;
  // Hands an address to the system's default handler.
  virtual Status open_url(const std::string& url) {
    (void)url;
    return fail("opening links is not supported here");
  }
  // Puts a picture on the clipboard, as "image/png" data and as a bitmap.
  virtual Status set_clipboard_image(const Image& image, const std::vector<std::uint8_t>& png) {
    (void)image;
    (void)png;
    return fail("the clipboard is not available");
  }
  // Shows the save dialog without blocking; `done` gets the chosen path, or
  // nullopt when the user cancelled. Main thread.
  virtual void save_file_dialog(const SaveDialogOptions& options,
                                std::function<void(std::optional<std::string>)> done) {
    (void)options;
    done(std::nullopt);
  }
  // Thread safe: runs the task on the main thread.
  virtual void post(std::function<void()> task) = 0;
  virtual bool on_main_thread() const = 0;
  // Runs the main loop until quit(); returns the exit code.
  virtual int run() = 0;
  virtual void quit(int code) = 0;
};

}  // namespace qv::fw
