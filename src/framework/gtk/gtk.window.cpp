// A native window holding one web view, its events, and the rule that the top
// frame never leaves the app.
#include <cstdlib>

#include "framework/gtk/gtk.common.h"
#include "framework/startup_trace.h"

namespace qv::fw::gtk {
namespace {

bool is_subframe_document_scheme(const char* uri) {
  return g_str_has_prefix(uri, "about:") || g_str_has_prefix(uri, "data:") || g_str_has_prefix(uri, "blob:");
}

class GtkWebWindow final : public WindowBackend {
 public:
  GtkWebWindow(Shared& shared, const WindowConfig& config, std::string extra_origin)
      : shared_(shared), label_(config.label), extra_origin_(std::move(extra_origin)) {
    endpoint_.shared = &shared;
    endpoint_.window_label = label_;
    endpoint_.extra_origin = extra_origin_;
    build(config);
  }

  ~GtkWebWindow() override {
    cancel_pending_show();
#ifdef QUORVEL_AUTOMATION
    if (view_ && shared_.automation_view == view_) shared_.automation_view = nullptr;
#endif
    if (window_) {
      disconnect();
      gtk_widget_destroy(window_);
    }
    if (manager_) {
      uninstall_ipc(manager_, &endpoint_);
      g_object_unref(manager_);
    }
  }

  void load(const std::string& url) { webkit_web_view_load_uri(view_, url.c_str()); }

  // Shows the window as the main loop starts, before anything else it runs
  // (the web engine's own start-up work included). The setup runs before the
  // loop, so a hide() from there (a start at login) cancels this and the
  // window never appears.
  void show_when_idle() {
    pending_show_ = g_idle_add_full(
        G_PRIORITY_HIGH,
        [](gpointer data) {
          auto* self = static_cast<GtkWebWindow*>(data);
          self->pending_show_ = 0;
          self->present(GDK_CURRENT_TIME);
          return G_SOURCE_REMOVE;
        },
        this, nullptr);
  }

  const std::string& label() const override { return label_; }

  Status show() override {
    if (!window_) return closed();
    cancel_pending_show();
    present(gtk_get_current_event_time());
    return {};
  }

  Status hide() override {
    if (!window_) return closed();
    cancel_pending_show();
    gtk_widget_hide(window_);
    return {};
  }

  Status unminimize() override {
    if (!window_) return closed();
    gtk_window_deiconify(GTK_WINDOW(window_));
    return {};
  }

  Status set_always_on_top(bool on) override {
    if (!window_) return closed();
    gtk_window_set_keep_above(GTK_WINDOW(window_), on);
    return {};
  }

  Status set_focus() override {
    if (!window_) return closed();
    cancel_pending_show();
    present(gtk_get_current_event_time());
    gtk_widget_grab_focus(GTK_WIDGET(view_));
    return {};
  }

  Status request_user_attention(std::optional<AttentionKind> kind) override {
    if (!window_) return closed();
    // The urgency hint is the one attention request X11 and Wayland shells
    // understand; both kinds map onto it.
    gtk_window_set_urgency_hint(GTK_WINDOW(window_), kind.has_value());
    return {};
  }

  // The theme goes to the toolkit's dark-variant preference, which WebKitGTK
  // also reports to the page as prefers-color-scheme; no theme restores the
  // preference the process started with.
  Status set_theme(std::optional<std::string> theme) override {
    if (!window_) return closed();
    if (theme && *theme != "light" && *theme != "dark") return fail("unknown theme: " + *theme);
    GtkSettings* settings = gtk_widget_get_settings(window_);
    if (!initial_dark_) {
      gboolean dark = FALSE;
      g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, nullptr);
      initial_dark_ = dark;
    }
    gboolean dark = theme ? *theme == "dark" : *initial_dark_;
    g_object_set(settings, "gtk-application-prefer-dark-theme", dark, nullptr);
    return {};
  }

  Status set_icon(const Image& icon) override {
    if (!window_) return closed();
    GdkPixbuf* pixbuf = pixbuf_from_image(icon);
    if (!pixbuf) return fail("window icon: the pixels do not match the size");
    gtk_window_set_icon(GTK_WINDOW(window_), pixbuf);
    g_object_unref(pixbuf);
    return {};
  }

  Result<bool> is_visible() const override {
    if (!window_) return closed();
    return bool(gtk_widget_get_visible(window_));
  }

  Result<bool> is_focused() const override {
    if (!window_) return closed();
    return bool(gtk_window_has_toplevel_focus(GTK_WINDOW(window_)));
  }

  Result<bool> is_minimized() const override {
    if (!window_) return closed();
    return minimized_;
  }

  void eval_script(std::string script) override {
    if (!view_) return;
    webkit_web_view_evaluate_javascript(view_, script.data(), gssize(script.size()), nullptr, nullptr, nullptr, nullptr,
                                        nullptr);
  }

 private:
  static Error closed() { return fail("the window is closed"); }

  void build(const WindowConfig& config) {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(window_);
    gtk_window_set_title(window, config.title.c_str());
    gtk_window_set_default_size(window, int(config.width), int(config.height));
    gtk_window_set_resizable(window, config.resizable);
    gtk_window_set_decorated(window, config.decorations);
    gtk_window_set_keep_above(window, config.always_on_top);
    GdkGeometry geometry{};
    int hints = 0;
    if (config.min_width || config.min_height) {
      geometry.min_width = int(config.min_width.value_or(0));
      geometry.min_height = int(config.min_height.value_or(0));
      hints |= GDK_HINT_MIN_SIZE;
    }
    if (config.max_width || config.max_height) {
      geometry.max_width = config.max_width ? int(*config.max_width) : G_MAXINT;
      geometry.max_height = config.max_height ? int(*config.max_height) : G_MAXINT;
      hints |= GDK_HINT_MAX_SIZE;
    }
    if (hints) gtk_window_set_geometry_hints(window, nullptr, &geometry, GdkWindowHints(hints));
    if (config.x && config.y)
      gtk_window_move(window, int(*config.x), int(*config.y));
    else if (config.center)
      gtk_window_set_position(window, GTK_WIN_POS_CENTER);

    manager_ = webkit_user_content_manager_new();
    WebKitSettings* settings = webkit_settings_new();
    // Developer tools are a debugging aid, opened only on request.
    webkit_settings_set_enable_developer_extras(settings, std::getenv("QUORVEL_DEVTOOLS") != nullptr);
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", shared_.web_context,
                                         "user-content-manager", manager_, "settings", settings,
#ifdef QUORVEL_AUTOMATION
                                         "is-controlled-by-automation", automated(),
#endif
                                         nullptr));
    g_object_unref(settings);
#ifdef QUORVEL_AUTOMATION
    if (automated()) shared_.automation_view = view_;
#endif
    endpoint_.view = view_;
    install_ipc(manager_, &endpoint_);
#ifdef QUORVEL_AUTOMATION
    if (automated()) add_automation_scripts(manager_);
#endif
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    gtk_widget_show(GTK_WIDGET(view_));

    g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
    g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
    g_signal_connect(window_, "focus-in-event", G_CALLBACK(on_focus_in), this);
    g_signal_connect(window_, "focus-out-event", G_CALLBACK(on_focus_out), this);
    g_signal_connect(window_, "window-state-event", G_CALLBACK(on_window_state), this);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(on_load_failed), this);
    g_signal_connect(view_, "create", G_CALLBACK(on_create), this);
    if (startup_trace_enabled()) trace_first_frame();
  }

  // The start-up trace's last marks: the window on screen and the page's
  // first load.
  void trace_first_frame() {
    g_signal_connect(window_, "map-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) {
                       startup_mark("window mapped");
                       return FALSE;
                     }),
                     nullptr);
    g_signal_connect(view_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer) {
                       if (event == WEBKIT_LOAD_COMMITTED) startup_mark("page committed");
                       if (event == WEBKIT_LOAD_FINISHED) startup_mark("page loaded");
                     }),
                     nullptr);
  }

#ifdef QUORVEL_AUTOMATION
  // Only the window "main" is handed to a WebDriver session.
  gboolean automated() const { return started_for_automation() && label_ == "main"; }
#endif

  void present(guint32 time) {
    startup_mark("window shown");
    gtk_widget_show(window_);
    gtk_window_present_with_time(GTK_WINDOW(window_), time);
  }

  void cancel_pending_show() {
    if (pending_show_) g_source_remove(pending_show_);
    pending_show_ = 0;
  }

  void disconnect() {
    g_signal_handlers_disconnect_by_data(window_, this);
    g_signal_handlers_disconnect_by_data(view_, this);
  }

  bool event(WindowEventKind kind) {
    return shared_.hooks.window_event ? shared_.hooks.window_event(label_, kind) : true;
  }

  void open_external(const char* uri) {
    if (shared_.hooks.open_external) shared_.hooks.open_external(uri);
  }

  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    // TRUE keeps the window; FALSE lets GTK destroy it ("destroy" below).
    return !static_cast<GtkWebWindow*>(data)->event(WindowEventKind::CloseRequested);
  }

  static void on_destroy(GtkWidget*, gpointer data) {
    auto* self = static_cast<GtkWebWindow*>(data);
    self->cancel_pending_show();
    self->disconnect();
    self->endpoint_.view = nullptr;
#ifdef QUORVEL_AUTOMATION
    if (self->shared_.automation_view == self->view_) self->shared_.automation_view = nullptr;
#endif
    self->window_ = nullptr;
    self->view_ = nullptr;
    // The hook may delete this object; nothing of it is used afterwards.
    std::string label = self->label_;
    if (auto hook = self->shared_.hooks.window_destroyed) hook(label);
  }

  static gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<GtkWebWindow*>(data)->event(WindowEventKind::Focused);
    return FALSE;
  }

  static gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<GtkWebWindow*>(data)->event(WindowEventKind::Unfocused);
    return FALSE;
  }

  static gboolean on_window_state(GtkWidget*, GdkEventWindowState* state, gpointer data) {
    auto* self = static_cast<GtkWebWindow*>(data);
    self->minimized_ = state->new_window_state & GDK_WINDOW_STATE_ICONIFIED;
    constexpr int kReported = GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN;
    if (state->changed_mask & kReported) self->event(WindowEventKind::Other);
    return FALSE;
  }

  // WebKitGTK's navigation decisions do not say which frame navigates, so the
  // top frame is held in the app in two places: here every frame may start an
  // http(s) load (embedded sign-in frames need it), and the response decision
  // and load failures below, which concern the top frame only, stop the top
  // frame's and hand the address to the system.
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer data) {
    auto* self = static_cast<GtkWebWindow*>(data);
    switch (type) {
      case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
        const char* uri = navigation_uri(decision);
        if (main_frame_verdict(uri, self->extra_origin_) == MainFrameVerdict::Refuse &&
            !is_subframe_document_scheme(uri))
          webkit_policy_decision_ignore(decision);
        else
          webkit_policy_decision_use(decision);
        return TRUE;
      }
      case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
        const char* uri = navigation_uri(decision);
        if (main_frame_verdict(uri, self->extra_origin_) == MainFrameVerdict::OpenExternally) self->open_external(uri);
        webkit_policy_decision_ignore(decision);  // never a second web view
        return TRUE;
      }
      case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
        auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
        const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
        MainFrameVerdict verdict = main_frame_verdict(uri, self->extra_origin_);
        if (verdict == MainFrameVerdict::Load) return FALSE;
        webkit_policy_decision_ignore(decision);
        if (verdict == MainFrameVerdict::OpenExternally) self->open_external(uri);
        return TRUE;
      }
      default:
        return FALSE;
    }
  }

  static const char* navigation_uri(WebKitPolicyDecision* decision) {
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    return webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  }

  // A top-frame load outside the app that failed before any response (an
  // unknown host, say) shows no error page in the window: it goes to the
  // system like one that got a response.
  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
    auto* self = static_cast<GtkWebWindow*>(data);
    MainFrameVerdict verdict = main_frame_verdict(uri, self->extra_origin_);
    if (verdict == MainFrameVerdict::Load) return FALSE;
    bool stopped_by_us =
        g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
        g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED);
    if (verdict == MainFrameVerdict::OpenExternally && !stopped_by_us) self->open_external(uri);
    return TRUE;
  }

  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
    auto* self = static_cast<GtkWebWindow*>(data);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri && main_frame_verdict(uri, self->extra_origin_) == MainFrameVerdict::OpenExternally)
      self->open_external(uri);
    return nullptr;
  }

  Shared& shared_;
  std::string label_;
  std::string extra_origin_;
  IpcEndpoint endpoint_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  WebKitUserContentManager* manager_ = nullptr;
  guint pending_show_ = 0;
  bool minimized_ = false;
  std::optional<gboolean> initial_dark_;
};

}  // namespace

Result<std::unique_ptr<WindowBackend>> create_web_window(Shared& shared, const WindowConfig& config,
                                                         const std::string& url, const Image* default_icon) {
  if (default_icon) {
    GdkPixbuf* pixbuf = pixbuf_from_image(*default_icon);
    if (!pixbuf) return fail("default window icon: the pixels do not match the size");
    gtk_window_set_default_icon(pixbuf);
    g_object_unref(pixbuf);
  }
  // A development build loads its page from the development server; that
  // origin then counts as the app's own.
  std::string extra_origin = g_str_has_prefix(url.c_str(), "http:") ? uri_origin(url) : std::string();
  auto window = std::make_unique<GtkWebWindow>(shared, config, extra_origin);
  window->load(url);
  if (config.visible) window->show_when_idle();
  return std::unique_ptr<WindowBackend>(std::move(window));
}

}  // namespace qv::fw::gtk
