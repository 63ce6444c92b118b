// Shared pieces of the GTK backend's own files; included only from
// src/framework/gtk/*.cpp.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/backend.h"
#include "framework/gtk/gtk.backend.h"

namespace qv::fw::gtk {

// What windows and trays need from the backend; lives as long as the process.
struct Shared {
  BackendOptions options;
  BackendHooks hooks;
  WebKitWebContext* web_context = nullptr;  // created on the first window
#ifdef QUORVEL_AUTOMATION
  WebKitWebView* automation_view = nullptr;  // the window "main"'s, while it exists
#endif
};

// Hands a heap-owned task to the default main context; any thread. The task
// is freed by the loop's destroy notifier, run or not.
void post_to_main(std::function<void()> task, int priority = G_PRIORITY_DEFAULT);
// True on the main loop's own thread while no task handed to it is waiting:
// work done now cannot overtake anything queued before it.
bool main_loop_is_free();

// A pixbuf of the picture (full reference), or nullptr when its pixel buffer
// does not match its size.
GdkPixbuf* pixbuf_from_image(const Image& image);

// The web context with the app scheme and a persistent data store.
WebKitWebContext* create_web_context(Shared& shared);

#ifdef QUORVEL_AUTOMATION
// Test builds only (gtk.automation.cpp): whether WebKit's WebDriver started
// this process, and, when it did, letting it drive the window "main".
bool started_for_automation();
void allow_automation(WebKitWebContext* context, Shared& shared);
// Hands the page the service address in QUORVEL_AUTOMATION_API_BASE, so that
// tests run their own stand-in service on a port chosen at run time.
void add_automation_scripts(WebKitUserContentManager* manager);
#endif

// The page interface and the relay, installed into a window's content
// manager for the top frame of the app's origin and, when not empty, of
// `extra_origin` (the development server's).
struct IpcEndpoint {
  Shared* shared = nullptr;
  std::string window_label;
  std::string extra_origin;
  WebKitWebView* view = nullptr;  // cleared when the view is gone
  std::string seen_uri;           // the page address of the last call,
  std::string seen_origin;        // and its origin
};
void install_ipc(WebKitUserContentManager* manager, IpcEndpoint* endpoint);
void uninstall_ipc(WebKitUserContentManager* manager, IpcEndpoint* endpoint);

Result<std::unique_ptr<WindowBackend>> create_web_window(Shared& shared, const WindowConfig& config,
                                                         const std::string& url, const Image* default_icon);

// One way of showing a tray icon; GtkTray picks one.
class TrayVariantImpl {
 public:
  virtual ~TrayVariantImpl() = default;
  virtual void set_icon(const Image& icon) = 0;
  virtual void set_tooltip(const std::optional<std::string>& tooltip) = 0;
  virtual void set_visible(bool visible) = 0;
};
// Asks the session bus, without blocking, whether a StatusNotifierWatcher is
// on it. `done` runs on the main loop with the bus (a full reference, or
// nullptr when there is no bus) and the answer; never once `cancellable` is
// cancelled.
void find_status_notifier_watcher(GCancellable* cancellable, std::function<void(GDBusConnection*, bool)> done);
// An item on `bus` (whose reference it takes), or nullptr when it cannot be
// exported.
std::unique_ptr<TrayVariantImpl> create_sni_tray(Shared& shared, const TrayConfig& config, GDBusConnection* bus);
std::unique_ptr<TrayVariantImpl> create_status_icon_tray(Shared& shared, const TrayConfig& config);

// The CLIPBOARD selection offering the picture (gtk.clipboard.cpp).
Status set_clipboard_image(const Image& image, const std::vector<std::uint8_t>& png);
// A save dialog without a parent window, answered through `done` on the
// main loop (gtk.dialog.cpp).
void show_save_dialog(const SaveDialogOptions& options, std::function<void(std::optional<std::string>)> done);

}  // namespace qv::fw::gtk
