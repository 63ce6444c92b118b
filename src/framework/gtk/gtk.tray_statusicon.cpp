// The tray icon as an XEmbed status icon, for sessions without a
// StatusNotifierWatcher. GtkStatusIcon is deprecated but is the toolkit's only
// way onto an XEmbed system tray.
#include "framework/gtk/gtk.common.h"

// Keeps one status icon and one popup menu, both built in the constructor, and turns their GTK
// signals into calls to the hooks of Shared. Presses and releases become tray events; a release
// may also open the menu, whose entries report the id stored on them. The handlers carry a plain
// pointer to the tray, so the destructor disconnects them before it lets go of the widgets. The
// macros around the code silence deprecation warnings for what lies between them.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace qv::fw::gtk {
namespace {

class StatusIconTray final : public TrayVariantImpl {
 public:
  StatusIconTray(Shared& shared, const TrayConfig& config)
      : shared_(shared), tray_id_(config.id), menu_on_left_click_(config.menu_on_left_click) {
    GdkPixbuf* pixbuf = pixbuf_from_image(config.icon);
    icon_ = gtk_status_icon_new_from_pixbuf(pixbuf);
    // The icon holds its own reference to the picture.
    g_object_unref(pixbuf);
    gtk_status_icon_set_title(icon_, shared.options.product_name.c_str());
    // Needs icon_ to exist already. The class is final, so the virtual call in the constructor
    // reaches the function meant.
    set_tooltip(config.tooltip);
    g_signal_connect(icon_, "button-press-event", G_CALLBACK(on_press), this);
    g_signal_connect(icon_, "button-release-event", G_CALLBACK(on_release), this);

    menu_ = gtk_menu_new();
    // With a reference of its own, the tray can still use the pointer after gtk_widget_destroy in
    // the destructor.
    g_object_ref_sink(menu_);
    for (const MenuItem& item : config.menu) {
      GtkWidget* entry = gtk_menu_item_new_with_label(item.text.c_str());
      gtk_widget_set_sensitive(entry, item.enabled);
      g_object_set_data_full(G_OBJECT(entry), "quorvel-item-id", g_strdup(item.id.c_str()), g_free);
      g_signal_connect(entry, "activate", G_CALLBACK(on_item_activated), this);
      gtk_menu_shell_append(GTK_MENU_SHELL(menu_), entry);
    }
    // GtkMenu shows only its entries here and stays closed itself until it is popped up.
    gtk_widget_show_all(menu_);
  }

  ~StatusIconTray() override {
    g_signal_handlers_disconnect_by_data(icon_, this);
    auto forget = [](GtkWidget* entry, gpointer self) { g_signal_handlers_disconnect_by_data(entry, self); };
    // Has to run before the menu is destroyed, since destroying it removes the entries this walks
    // over.
    gtk_container_foreach(GTK_CONTAINER(menu_), forget, this);
    gtk_widget_destroy(menu_);
    g_object_unref(menu_);
    // Hiding takes the icon out of the tray even if something else still holds a reference to it.
    gtk_status_icon_set_visible(icon_, FALSE);
    g_object_unref(icon_);
  }

  void set_icon(const Image& icon) override {
    GdkPixbuf* pixbuf = pixbuf_from_image(icon);
    gtk_status_icon_set_from_pixbuf(icon_, pixbuf);
    g_object_unref(pixbuf);
  }

  void set_tooltip(const std::optional<std::string>& tooltip) override {
    gtk_status_icon_set_tooltip_text(icon_, tooltip ? tooltip->c_str() : nullptr);
    gtk_status_icon_set_has_tooltip(icon_, tooltip.has_value());
  }

  void set_visible(bool visible) override { gtk_status_icon_set_visible(icon_, visible); }

 private:
  static MouseButton button_of(guint button) {
    // GDK button 3 gives Right and 2 gives Middle; everything else, a side button such as 8
    // included, counts as Left.
    switch (button) {
      case GDK_BUTTON_SECONDARY:
        return MouseButton::Right;
      case GDK_BUTTON_MIDDLE:
        return MouseButton::Middle;
      default:
        return MouseButton::Left;
    }
  }

  void tray_event(TrayEvent::Kind kind, guint button, ButtonState state) {
    if (!shared_.hooks.tray_event) return;
    TrayEvent event;
    event.kind = kind;
    event.button = button_of(button);
    event.state = state;
    shared_.hooks.tray_event(tray_id_, event);
  }

  static gboolean on_press(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
    auto* self = static_cast<StatusIconTray*>(data);
    // GDK sends the ordinary presses of a double click as well, so the hook sees Click Down, Click
    // Up, Click Down, DoubleClick Down, Click Up. A triple press matches neither branch and is
    // dropped.
    if (event->type == GDK_BUTTON_PRESS)
      self->tray_event(TrayEvent::Kind::Click, event->button, ButtonState::Down);
    else if (event->type == GDK_2BUTTON_PRESS)
      self->tray_event(TrayEvent::Kind::DoubleClick, event->button, ButtonState::Down);
    // TRUE marks the event as handled, so GtkStatusIcon does not go on to its own activate or
    // popup-menu signals.
    return TRUE;
  }

  static gboolean on_release(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
    auto* self = static_cast<StatusIconTray*>(data);
    // The secondary button opens the menu in every case, the primary one only if the configuration
    // asks for it. The release is reported to the hook either way.
    bool opens_menu =
        event->button == GDK_BUTTON_SECONDARY || (event->button == GDK_BUTTON_PRIMARY && self->menu_on_left_click_);
    // The menu opens before the hook runs, which may remove this icon.
    if (opens_menu) gtk_menu_popup_at_pointer(GTK_MENU(self->menu_), reinterpret_cast<GdkEvent*>(event));
    self->tray_event(TrayEvent::Kind::Click, event->button, ButtonState::Up);
    return TRUE;
  }

  static void on_item_activated(GtkMenuItem* entry, gpointer data) {
    auto* self = static_cast<StatusIconTray*>(data);
    auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(entry), "quorvel-item-id"));
    if (id && self->shared_.hooks.menu_event) self->shared_.hooks.menu_event(self->tray_id_, id);
  }

  Shared& shared_;
  std::string tray_id_;
  bool menu_on_left_click_;
  GtkStatusIcon* icon_ = nullptr;
  // Referenced by the tray itself and not attached to any window of the app.
  GtkWidget* menu_ = nullptr;
};

}  // namespace

std::unique_ptr<TrayVariantImpl> create_status_icon_tray(Shared& shared, const TrayConfig& config) {
  return std::make_unique<StatusIconTray>(shared, config);
}

}  // namespace qv::fw::gtk

G_GNUC_END_IGNORE_DEPRECATIONS
