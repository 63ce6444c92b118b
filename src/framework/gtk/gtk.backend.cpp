// The backend object: start-up, the main loop, tasks from other threads, and
// the choice of tray mechanism.
#include <atomic>
#include <thread>

#include "framework/gtk/gtk.common.h"
#include "framework/startup_trace.h"

namespace qv::fw {
namespace gtk {
namespace {

// Tasks handed to the main loop that have not started yet.
std::atomic<int> queued_tasks{0};

// The count drops before the task runs, so a task that is alone in the queue sees
// main_loop_is_free() as true and may answer at once. With two queued, the first still sees 1, and
// what it sends lines up behind the second.
gboolean run_task(gpointer data) {
  queued_tasks.fetch_sub(1, std::memory_order_acq_rel);
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void free_task(gpointer data) { delete static_cast<std::function<void()>*>(data); }

void set_program_names(const std::string& identifier) {
  // An empty identifier leaves the current names untouched.
  if (identifier.empty()) return;
  // The X11 WM_CLASS and the Wayland application id both come from these,
  // which lets the desktop match the window with its launcher entry.
  g_set_prgname(identifier.c_str());
  gdk_set_program_class(identifier.c_str());
}

// Four bytes per pixel with no row padding: 2 by 3 pixels need exactly 24 bytes. A zero side is
// refused even when the buffer is empty too. The product is worked out in size_t.
Status check_image(const Image& image, const char* what) {
  if (image.width == 0 || image.height == 0 || image.rgba.size() != std::size_t{image.width} * image.height * 4)
    return fail(std::string(what) + ": the pixels do not match the size");
  return {};
}

// The tray icon. Which mechanism shows it depends on the session bus, whose
// answer comes through the main loop: the window goes on screen meanwhile.
// What changes before then is kept and shown once the icon is there.
class GtkTray final : public TrayBackend {
 public:
  GtkTray(Shared& shared, TrayConfig config)
      : shared_(shared), config_(std::move(config)), cancellable_(g_cancellable_new()) {
    find_status_notifier_watcher(cancellable_, [this](GDBusConnection* bus, bool watcher) { choose(bus, watcher); });
  }
  // The pending bus query's callback holds `this`; cancelling keeps it from running on a destroyed
  // tray.
  ~GtkTray() override {
    g_cancellable_cancel(cancellable_);
    g_object_unref(cancellable_);
  }

  const std::string& id() const override { return config_.id; }
  Status set_icon(const Image& icon) override {
    // Checked before either path, so a bad picture leaves the current icon, or the one waiting in
    // config_, as it was.
    if (auto checked = check_image(icon, "tray icon"); !checked) return checked;
    if (impl_)
      impl_->set_icon(icon);
    else
      config_.icon = icon;
    return {};
  }
  Status set_tooltip(std::optional<std::string> tooltip) override {
    if (impl_)
      impl_->set_tooltip(tooltip);
    else
      config_.tooltip = std::move(tooltip);
    return {};
  }
  // Remembered in both cases, since choose() reads visible_ when it creates the icon.
  Status set_visible(bool visible) override {
    visible_ = visible;
    if (impl_) impl_->set_visible(visible);
    return {};
  }
  std::optional<GtkTrayVariant> variant() const { return variant_; }

 private:
  // Runs on the main loop once the bus has answered. An item that cannot be exported falls back to
  // the status icon, just as a missing watcher or a missing bus does.
  void choose(GDBusConnection* bus, bool watcher) {
    if (bus && watcher) impl_ = create_sni_tray(shared_, config_, bus);
    if (impl_) {
      variant_ = GtkTrayVariant::StatusNotifierItem;
    } else {
      // With a watcher, create_sni_tray has already taken the bus reference, even if it returned
      // nullptr; releasing it here as well would drop it twice.
      if (bus && !watcher) g_object_unref(bus);
      impl_ = create_status_icon_tray(shared_, config_);
      variant_ = GtkTrayVariant::StatusIcon;
    }
    if (!visible_) impl_->set_visible(false);
    startup_mark("tray " + config_.id + " shown");
  }

  Shared& shared_;
  TrayConfig config_;  // the icon and tooltip until the icon is there
  GCancellable* cancellable_;
  std::unique_ptr<TrayVariantImpl> impl_;
  std::optional<GtkTrayVariant> variant_;
  bool visible_ = true;
};

// loop_ doubles as the mark of a finished init(): windows, trays and run() are refused while it is
// null. Windows and trays are handed a reference to shared_, so the backend has to outlive them.
class GtkBackend final : public Backend {
 public:
  ~GtkBackend() override {
    if (shared_.web_context) g_object_unref(shared_.web_context);
    if (loop_) g_main_loop_unref(loop_);
  }

  Status init(const BackendOptions& options, BackendHooks hooks) override {
    if (loop_) return fail("the backend is already initialised");
    set_program_names(options.identifier);
    if (!gtk_init_check(nullptr, nullptr)) return fail("cannot open the display");
    startup_mark("display opened");
    // Set again so that the configured identifier stands whatever toolkit initialisation did with
    // the names.
    set_program_names(options.identifier);
    if (!options.product_name.empty()) g_set_application_name(options.product_name.c_str());
    // The thread that calls init() becomes the main thread that on_main_thread() compares against.
    main_thread_ = std::this_thread::get_id();
    shared_.options = options;
    shared_.hooks = std::move(hooks);
    // Created last, so an init() that failed to open the display can be tried again.
    loop_ = g_main_loop_new(nullptr, FALSE);
    return {};
  }

  Result<std::unique_ptr<WindowBackend>> create_window(const WindowConfig& config, const std::string& url,
                                                       const Image* default_icon) override {
    if (!loop_) return fail("the backend is not initialised");
    if (!shared_.web_context) {
      // Made once and shared by later windows; by now init() has filled in the options and hooks
      // it may need.
      shared_.web_context = create_web_context(shared_);
      startup_mark("web context created");
    }
    return create_web_window(shared_, config, url, default_icon);
  }

  Result<std::unique_ptr<TrayBackend>> create_tray(const TrayConfig& config) override {
    if (!loop_) return fail("the backend is not initialised");
    if (auto checked = check_image(config.icon, "tray icon"); !checked) return Error{checked.error()};
    return std::unique_ptr<TrayBackend>(std::make_unique<GtkTray>(shared_, config));
  }

  Status set_app_id(const std::string& identifier) override {
    set_program_names(identifier);
    return {};
  }

  Status open_url(const std::string& url) override {
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) return {};
    Status failed = fail(error->message);
    g_error_free(error);
    return failed;
  }

  Status set_clipboard_image(const Image& image, const std::vector<std::uint8_t>& png) override {
    return gtk::set_clipboard_image(image, png);
  }

  void save_file_dialog(const SaveDialogOptions& options,
                        std::function<void(std::optional<std::string>)> done) override {
    show_save_dialog(options, std::move(done));
  }

  void post(std::function<void()> task) override { post_to_main(std::move(task)); }

  bool on_main_thread() const override { return std::this_thread::get_id() == main_thread_; }

  // Returns the code of the last quit(), or 1 without init(). After quit(3) ahead of the loop, the
  // exchange finds the flag set, clears it, and run() returns 3 without entering the loop.
  int run() override {
    if (!loop_) return 1;
    // A quit that came before the loop started (its wake-up task already
    // consumed by someone pumping the context) must still end the run.
    if (!quit_requested_.exchange(false)) {
      startup_mark("main loop");
      g_main_loop_run(loop_);
      quit_requested_ = false;
    }
    return exit_code_.load();
  }

  // The code is stored before the flag, so a run() that sees the flag also reads the right code.
  // The loop is stopped by a posted task, after tasks already queued at the same priority; the
  // extra reference keeps the loop alive until that task has run.
  void quit(int code) override {
    exit_code_ = code;
    quit_requested_ = true;
    if (!loop_) return;
    GMainLoop* loop = g_main_loop_ref(loop_);
    post_to_main([loop] {
      g_main_loop_quit(loop);
      g_main_loop_unref(loop);
    });
  }

 private:
  Shared shared_;
  GMainLoop* loop_ = nullptr;
  std::thread::id main_thread_;
  std::atomic<int> exit_code_{0};
  std::atomic<bool> quit_requested_{false};
};

}  // namespace

void post_to_main(std::function<void()> task, int priority) {
  // Counted before the source is added: the main loop may run the task on its own thread at once,
  // and its decrement must not come first.
  queued_tasks.fetch_add(1, std::memory_order_acq_rel);
  g_idle_add_full(priority, run_task, new std::function<void()>(std::move(task)), free_task);
}

bool main_loop_is_free() {
  // A thread owns the context only while it iterates it or has acquired it, so being the main
  // thread is not enough: before the loop runs this is normally false.
  return g_main_context_is_owner(g_main_context_default()) && queued_tasks.load(std::memory_order_acquire) == 0;
}

GdkPixbuf* pixbuf_from_image(const Image& image) {
  if (!check_image(image, "image")) return nullptr;
  // g_bytes_new copies the pixels, so the pixbuf does not depend on `image`; it keeps its own
  // reference to the bytes, which lets ours go below.
  GBytes* bytes = g_bytes_new(image.rgba.data(), image.rgba.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, int(image.width), int(image.height),
                                                int(image.width * 4));
  g_bytes_unref(bytes);
  return pixbuf;
}

}  // namespace gtk

std::unique_ptr<Backend> make_gtk_backend() { return std::make_unique<gtk::GtkBackend>(); }

std::optional<GtkTrayVariant> gtk_tray_variant(const TrayBackend& tray) {
  if (auto* ours = dynamic_cast<const gtk::GtkTray*>(&tray)) return ours->variant();
  return std::nullopt;
}

std::string uri_origin(std::string_view uri) {
  std::string text(uri);
  GUri* parsed = g_uri_parse(text.c_str(), GUriFlags(G_URI_FLAGS_ENCODED | G_URI_FLAGS_SCHEME_NORMALIZE), nullptr);
  if (!parsed) return {};
  std::string origin;
  const char* host = g_uri_get_host(parsed);
  if (host && *host) {
    std::string lower_host = host;
    for (char& c : lower_host) c = g_ascii_tolower(c);
    // GLib returns an IPv6 host without its brackets; they go back on so that its colons cannot be
    // confused with the one before the port.
    if (lower_host.find(':') != std::string::npos) lower_host = "[" + lower_host + "]";
    std::string scheme = g_uri_get_scheme(parsed);
    for (char& c : scheme) c = g_ascii_tolower(c);
    origin = scheme + "://" + lower_host;
    // With scheme normalisation GLib reports the default port even when the
    // address names none; an origin leaves it out.
    int port = g_uri_get_port(parsed);
    // The default depends on the scheme: 443 is dropped for https but kept for http.
    bool default_port = (scheme == "http" && port == 80) || (scheme == "https" && port == 443);
    if (port > 0 && !default_port) origin += ":" + std::to_string(port);
  }
  g_uri_unref(parsed);
  return origin;
}

// Origins are compared as exact text, port included, so `extra_origin` must have the form
// uri_origin() gives. An address without a host never loads: a mailto one is refused, as is text
// with no scheme.
MainFrameVerdict main_frame_verdict(std::string_view uri, std::string_view extra_origin) {
  std::string origin = uri_origin(uri);
  if (!origin.empty() && (origin == app_origin() || (!extra_origin.empty() && origin == extra_origin)))
    return MainFrameVerdict::Load;
  std::string text(uri);
  const char* scheme = g_uri_peek_scheme(text.c_str());  // interned, lower case
  bool web = scheme && (std::string_view(scheme) == "http" || std::string_view(scheme) == "https");
  return web ? MainFrameVerdict::OpenExternally : MainFrameVerdict::Refuse;
}

}  // namespace qv::fw
