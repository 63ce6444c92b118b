// The tray icon as a StatusNotifierItem on the session bus, with its menu
// exported through dbusmenu; used whenever a StatusNotifierWatcher is there.
#include <libdbusmenu-glib/dbusmenu-glib.h>
#include <unistd.h>

#include <cstdio>

#include "framework/gtk/gtk.common.h"

namespace qv::fw::gtk {
namespace {

// Asks the session bus whether a tray host is running and, if so, publishes one icon object that
// the host reads and calls. find_status_notifier_watcher does the asking and hands its connection
// to a callback; create_sni_tray takes over such a connection and starts an SniTray on it. The
// work is asynchronous on the main loop: the item announces itself only once its bus name, the
// watcher and its menu are all there, in whatever order they arrive. From then on the host reads
// properties, is told of changes by signals, and its clicks and menu choices end in the hooks of
// Shared.
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";

// GDBus checks incoming calls and property reads against this description, so a property needs
// both an entry here and a branch in on_get_property, and a method needs an entry here before
// on_method can see it.
constexpr const char* kItemXml = R"XML(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)XML";

int g_items_made = 0;          // numbers the bus names
bool g_item_exported = false;  // one item per process: its object paths are fixed

// The XML is parsed on the first call and the node is kept for the life of the process, so the
// returned pointer stays valid for every later item.
GDBusInterfaceInfo* item_interface() {
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kItemXml, nullptr);
  return node->interfaces[0];
}

// The element type is given explicitly because an empty array has no element to take it from.
GVariant* empty_pixmaps() { return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0); }

// SNI pixmaps are ARGB32 in network byte order.
GVariant* pixmaps_of(const Image& icon) {
  std::vector<std::uint8_t> argb(icon.rgba.size());
  // Moves alpha from the end of each pixel to the front: the bytes 10 20 30 FF become FF 10 20 30.
  // The test on i + 3 keeps the reads inside the buffer; one to three leftover bytes at the end
  // would stay zero.
  for (std::size_t i = 0; i + 3 < icon.rgba.size(); i += 4) {
    argb[i] = icon.rgba[i + 3];
    argb[i + 1] = icon.rgba[i];
    argb[i + 2] = icon.rgba[i + 1];
    argb[i + 3] = icon.rgba[i + 2];
  }
  // The variant copies the bytes, so argb may go out of scope afterwards.
  GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1);
  GVariant* entry = g_variant_new("(ii@ay)", gint32(icon.width), gint32(icon.height), bytes);
  return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), &entry, 1);
}

// dbusmenu labels take "_" as a mnemonic marker.
std::string menu_label(const std::string& text) {
  // Doubling the marker makes it a literal character: "a_b" becomes "a__b". Going byte by byte is
  // fine for UTF-8, where "_" never occurs inside a longer sequence.
  std::string label;
  for (char c : text) {
    label += c;
    if (c == '_') label += '_';
  }
  return label;
}

// GLib and dbusmenu callbacks get a plain pointer to this object, so whatever can still call back
// has to be stopped in the destructor. Shared is only referenced and must outlive the item.
class SniTray final : public TrayVariantImpl {
 public:
  // Takes over the caller's reference to bus. Nothing here can report failure; the export that can
  // fail is left to start().
  SniTray(Shared& shared, const TrayConfig& config, GDBusConnection* bus)
      : shared_(shared),
        tray_id_(config.id),
        item_id_(shared.options.identifier.empty() ? config.id : shared.options.identifier),
        icon_(config.icon),
        tooltip_(config.tooltip),
        item_is_menu_(config.menu_on_left_click),
        bus_(bus),
        cancellable_(g_cancellable_new()) {
    // Process 4242 gets "org.kde.StatusNotifierItem-4242-1" for its first item and "-2" for the
    // next. The counter never goes back, so a replacement item does not reuse the name of the one
    // before it.
    bus_name_ = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++g_items_made);
    build_menu(config.menu);
  }

  ~SniTray() override {
    // Comes first: calls still under way then finish as cancelled, and their callbacks return
    // without touching this object.
    g_cancellable_cancel(cancellable_);
    if (menu_probe_timer_) g_source_remove(menu_probe_timer_);
    // These ids are zero for whatever was not set up, which is the case after a failed start().
    if (watch_id_) g_bus_unwatch_name(watch_id_);
    if (owner_id_) g_bus_unown_name(owner_id_);
    if (registration_id_) g_dbus_connection_unregister_object(bus_, registration_id_);
    // The entries are reference-counted and may outlive this object, so their handlers, which
    // carry its address, are removed one by one.
    GList* children = dbusmenu_menuitem_get_children(menu_root_);
    for (GList* child = children; child; child = child->next) g_signal_handlers_disconnect_by_data(child->data, this);
    g_object_unref(menu_server_);
    g_object_unref(menu_root_);
    g_object_unref(cancellable_);
    g_object_unref(bus_);
    // No second item is built while one is exported, so clearing the flag cannot hide another live
    // item, even when this one failed to start.
    g_item_exported = false;
  }

  // Returns false only when the object cannot be exported; no name is requested and no watch set
  // up in that case. True means the set-up is under way, not that the host already knows the item.
  bool start() {
    static const GDBusInterfaceVTable vtable = {on_method, on_get_property, nullptr, {}};
    GError* error = nullptr;
    registration_id_ =
        g_dbus_connection_register_object(bus_, kItemPath, item_interface(), &vtable, this, nullptr, &error);
    if (!registration_id_) {
      std::fprintf(stderr, "[tray] export failed: %s\n", error->message);
      g_error_free(error);
      return false;
    }
    g_item_exported = true;
    // Without queueing, a name that is already taken is reported through on_name_lost at once
    // instead of being waited for.
    owner_id_ = g_bus_own_name_on_connection(bus_, bus_name_.c_str(), G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
                                             on_name_acquired, on_name_lost, this, nullptr);
    // Also fires when the watcher comes back (a restarted panel), which
    // needs the item registered again.
    watch_id_ = g_bus_watch_name_on_connection(bus_, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE, on_watcher_appeared,
                                               on_watcher_vanished, this, nullptr);
    probe_menu();
    return true;
  }

  void set_icon(const Image& icon) override {
    // The field changes before the signal goes out, because NewIcon carries no picture: the host
    // answers it by reading IconPixmap again.
    icon_ = icon;
    emit("NewIcon", nullptr);
  }

  void set_tooltip(const std::optional<std::string>& tooltip) override {
    tooltip_ = tooltip;
    emit("NewToolTip", nullptr);
  }

  // A passive item is one the host may leave out of sight; the protocol has
  // no stronger way to hide an item that stays registered.
  void set_visible(bool visible) override {
    visible_ = visible;
    // Unlike the other two signals, this one carries the new value itself.
    emit("NewStatus", g_variant_new("(s)", status()));
  }

 private:
  const char* status() const { return visible_ ? "Active" : "Passive"; }

  void build_menu(const std::vector<MenuItem>& items) {
    menu_server_ = dbusmenu_server_new(kMenuPath);
    menu_root_ = dbusmenu_menuitem_new();
    for (const MenuItem& item : items) {
      DbusmenuMenuitem* entry = dbusmenu_menuitem_new();
      dbusmenu_menuitem_property_set(entry, DBUSMENU_MENUITEM_PROP_LABEL, menu_label(item.text).c_str());
      dbusmenu_menuitem_property_set_bool(entry, DBUSMENU_MENUITEM_PROP_ENABLED, item.enabled);
      // The entry owns this copy of the id and frees it with itself; on_item_activated reads it
      // back under the same key.
      g_object_set_data_full(G_OBJECT(entry), "quorvel-item-id", g_strdup(item.id.c_str()), g_free);
      g_signal_connect(entry, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED, G_CALLBACK(on_item_activated), this);
      dbusmenu_menuitem_child_append(menu_root_, entry);
      // The root holds its own reference to the child, so the local one is dropped.
      g_object_unref(entry);
    }
    // The root is handed over once it has all its children, so the first layout the server offers
    // is complete.
    dbusmenu_server_set_root(menu_server_, menu_root_);
  }

  void emit(const char* signal, GVariant* parameters) {
    if (!registration_id_) return;
    g_dbus_connection_emit_signal(bus_, nullptr, kItemPath, kItemInterface, signal, parameters, nullptr);
  }

  void register_with_watcher() {
    // The three callbacks that set these flags each end here, so the last to arrive sends the
    // call. With the name owned and the watcher present but the menu unanswered, nothing is sent
    // until on_menu_probed. The flags stay set afterwards, so a watcher that returns is called
    // straight away.
    if (!name_owned_ || !watcher_present_ || !menu_exported_) return;
    g_dbus_connection_call(bus_, kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
                           g_variant_new("(s)", bus_name_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, cancellable_,
                           on_registered, this);
  }

  void tray_event(MouseButton button) {
    if (!shared_.hooks.tray_event) return;
    TrayEvent event;
    event.kind = TrayEvent::Kind::Click;
    event.button = button;
    // The host reports a finished click with no separate press, so only the release is passed on.
    event.state = ButtonState::Up;
    shared_.hooks.tray_event(tray_id_, event);
  }

  // The menu server puts its object on the bus once its own asynchronous bus
  // lookup is done; a host that reads the layout as soon as the item
  // registers would find no menu before then. So the item registers once
  // the menu answers a call through the bus.
  void probe_menu() {
    // The call is addressed to this connection's own unique name, so it takes the same way through
    // the bus as a host's call would. It gives up after 2000 ms.
    g_dbus_connection_call(bus_, g_dbus_connection_get_unique_name(bus_), kMenuPath, "org.freedesktop.DBus.Properties",
                           "Get", g_variant_new("(ss)", "com.canonical.dbusmenu", "Version"), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, 2000, cancellable_, on_menu_probed, this);
  }

  static void on_menu_probed(GObject* bus, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
    if (reply) g_variant_unref(reply);
    // This test has to come before data is used: a cancelled call means the destructor has run and
    // the pointer is dangling.
    if (error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
      g_error_free(error);  // the item is gone
      return;
    }
    auto* self = static_cast<SniTray*>(data);
    constexpr int kMaxProbes = 100;  // 5 s; then the item registers anyway
    // Only these two errors mean that the menu is not there yet and are worth another try. Others,
    // such as a timeout, end the probing.
    bool missing = error && (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD) ||
                             g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT));
    // The counter is raised before the comparison, so failures 1 to 99 each start a 50 ms wait and
    // the hundredth falls through to the registration below.
    if (missing && ++self->menu_probes_ < kMaxProbes) {
      g_error_free(error);
      self->menu_probe_timer_ = g_timeout_add(
          50,
          [](gpointer item) {
            auto* tray = static_cast<SniTray*>(item);
            // The source removes itself on return, so its id is forgotten first; otherwise the
            // destructor would remove a source that no longer exists.
            tray->menu_probe_timer_ = 0;
            tray->probe_menu();
            return G_SOURCE_REMOVE;
          },
          self);
      return;
    }
    // Reached when the probes are used up or failed in another way. The item is still registered
    // below, so the icon does not depend on the menu.
    if (error) {
      std::fprintf(stderr, "[tray] menu not exported: %s\n", error->message);
      g_error_free(error);
    }
    self->menu_exported_ = true;
    self->register_with_watcher();
  }

  // A failed registration is only logged. The next attempt comes when the watcher appears or the
  // name is acquired again.
  static void on_registered(GObject* bus, GAsyncResult* result, gpointer) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
    if (reply) g_variant_unref(reply);
    if (!error) return;
    // Cancelled means the item is gone; it must not be touched.
    if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
      std::fprintf(stderr, "[tray] register failed: %s\n", error->message);
    g_error_free(error);
  }

  static void on_name_acquired(GDBusConnection*, const gchar*, gpointer data) {
    auto* self = static_cast<SniTray*>(data);
    self->name_owned_ = true;
    self->register_with_watcher();
  }

  // GDBus also calls this when the name could not be acquired in the first place. Clearing the
  // flag stops registrations under a name this process does not hold.
  static void on_name_lost(GDBusConnection*, const gchar* name, gpointer data) {
    static_cast<SniTray*>(data)->name_owned_ = false;
    std::fprintf(stderr, "[tray] bus name lost: %s\n", name);
  }

  static void on_watcher_appeared(GDBusConnection*, const gchar*, const gchar*, gpointer data) {
    auto* self = static_cast<SniTray*>(data);
    self->watcher_present_ = true;
    self->register_with_watcher();
  }

  // Also runs at the start when no watcher owns the name. The next appearance sets the flag again
  // and registers the item.
  static void on_watcher_vanished(GDBusConnection*, const gchar*, gpointer data) {
    static_cast<SniTray*>(data)->watcher_present_ = false;
  }

  static void on_item_activated(DbusmenuMenuitem* entry, guint, gpointer data) {
    auto* self = static_cast<SniTray*>(data);
    auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(entry), "quorvel-item-id"));
    if (id && self->shared_.hooks.menu_event) self->shared_.hooks.menu_event(self->tray_id_, id);
  }

  static void on_method(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant*,
                        GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<SniTray*>(data);
    // Answer first: the hooks may end the process or remove this item.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    if (g_str_equal(method, "Activate"))
      self->tray_event(MouseButton::Left);
    else if (g_str_equal(method, "SecondaryActivate"))
      self->tray_event(MouseButton::Middle);
    // ContextMenu: the host shows the exported menu itself. Scroll: unused.
  }

  // Returns a new floating variant that GDBus takes over, or null with error set.
  static GVariant* on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property,
                                   GError** error, gpointer data) {
    auto* self = static_cast<SniTray*>(data);
    std::string_view name = property;
    if (name == "Category") return g_variant_new_string("ApplicationStatus");
    if (name == "Id") return g_variant_new_string(self->item_id_.c_str());
    if (name == "Title") return g_variant_new_string(self->shared_.options.product_name.c_str());
    if (name == "Status") return g_variant_new_string(self->status());
    if (name == "IconName") return g_variant_new_string("");
    if (name == "IconPixmap") return pixmaps_of(self->icon_);
    if (name == "ToolTip") {
      // The tooltip text goes into the third field, the title; the "@" in the format takes the
      // ready-made pixmap array as it is.
      const char* title = self->tooltip_ ? self->tooltip_->c_str() : "";
      return g_variant_new("(s@a(iiay)ss)", "", empty_pixmaps(), title, "");
    }
    if (name == "Menu") return g_variant_new_object_path(kMenuPath);
    if (name == "ItemIsMenu") return g_variant_new_boolean(self->item_is_menu_);
    if (name == "WindowId") return g_variant_new_int32(0);
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
    return nullptr;
  }

  Shared& shared_;
  std::string tray_id_;
  std::string item_id_;
  Image icon_;
  std::optional<std::string> tooltip_;
  bool item_is_menu_;
  bool visible_ = true;
  // The reference handed to the constructor, released last in the destructor because unregistering
  // the object still needs the connection.
  GDBusConnection* bus_;
  GCancellable* cancellable_;
  std::string bus_name_;
  guint registration_id_ = 0;
  guint owner_id_ = 0;
  guint watch_id_ = 0;
  bool name_owned_ = false;
  bool watcher_present_ = false;
  bool menu_exported_ = false;
  // Counts the failed probes over the item's whole life; it is never reset.
  int menu_probes_ = 0;
  guint menu_probe_timer_ = 0;
  DbusmenuServer* menu_server_ = nullptr;
  DbusmenuMenuitem* menu_root_ = nullptr;
};

// One look for the watcher, from connecting to the bus to its answer.
struct WatcherQuery {
  // The query's own reference, so finish() can still check for a cancel after the caller has
  // dropped its own.
  GCancellable* cancellable;
  std::function<void(GDBusConnection*, bool)> done;
  GDBusConnection* bus = nullptr;

  ~WatcherQuery() {
    if (bus) g_object_unref(bus);
    g_object_unref(cancellable);
  }

  // Hands over the bus (nullptr when there is none) unless the query was
  // cancelled; ends the query.
  void finish(bool watcher) {
    // After a cancel done is not called, so whatever it captured may already be gone.
    if (!g_cancellable_is_cancelled(cancellable)) {
      GDBusConnection* handed = bus;
      // Cleared before the call so that the destructor does not release a reference that now
      // belongs to done.
      bus = nullptr;
      done(handed, watcher);
    }
    // The query must come from new, and no caller may touch it after finish().
    delete this;
  }
};

void on_watcher_answer(GObject* bus, GAsyncResult* result, gpointer data) {
  auto* query = static_cast<WatcherQuery*>(data);
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  // Stays FALSE when the call fails, so an error counts as no watcher. The connection is handed
  // over in that case too.
  gboolean owned = FALSE;
  if (reply) {
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
  } else {
    if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
      std::fprintf(stderr, "[tray] cannot ask the bus for a watcher: %s\n", error->message);
    g_error_free(error);
  }
  query->finish(owned);
}

void on_session_bus(GObject*, GAsyncResult* result, gpointer data) {
  auto* query = static_cast<WatcherQuery*>(data);
  query->bus = g_bus_get_finish(result, nullptr);
  // A failed connection shows up as a null bus. The query outlives a cancel and is deleted only
  // through finish(), so reading it here is valid either way.
  if (!query->bus || g_cancellable_is_cancelled(query->cancellable)) {
    query->finish(false);
    return;
  }
  // NameHasOwner only looks and does not start a watcher. With the reply type given, an answer of
  // another shape arrives as an error, so on_watcher_answer can unpack "(b)" without checking.
  g_dbus_connection_call(query->bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "NameHasOwner", g_variant_new("(s)", kWatcherName), G_VARIANT_TYPE("(b)"),
                         G_DBUS_CALL_FLAGS_NONE, 2000, query->cancellable, on_watcher_answer, query);
}

}  // namespace

// done runs at most once, later from the main loop. It receives a reference to the connection,
// even when the second argument is false, and has to release it or pass it to create_sni_tray.
void find_status_notifier_watcher(GCancellable* cancellable, std::function<void(GDBusConnection*, bool)> done) {
  auto* query = new WatcherQuery{G_CANCELLABLE(g_object_ref(cancellable)), std::move(done)};
  g_bus_get(G_BUS_TYPE_SESSION, cancellable, on_session_bus, query);
}

// Consumes the reference to bus on every path: released here when an item already exists,
// otherwise owned by the tray, whose destructor releases it if start() fails. Null tells the
// caller that no item was made.
std::unique_ptr<TrayVariantImpl> create_sni_tray(Shared& shared, const TrayConfig& config, GDBusConnection* bus) {
  if (g_item_exported) {
    g_object_unref(bus);
    return nullptr;
  }
  auto tray = std::make_unique<SniTray>(shared, config, bus);
  if (!tray->start()) return nullptr;
  return tray;
}

}  // namespace qv::fw::gtk
