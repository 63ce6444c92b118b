/*
 * Turns a constant list of command keys and grant counts into the lookup tables that
 * AccessControlTables::admits reads for a page call. Each key becomes a map entry holding as many
 * identical grants as its count, and each grant covers local pages in the window labelled "main".
 * A key that is absent from the list has no entry and is therefore refused. The opener's URL
 * patterns are stored separately, as a global scope that admits does not consult.
 * build_app_context calls the builder once per context and keeps the result in its acl member.
 */
#include "context/acl_tables.h"

#include <string_view>
#include <utility>

namespace qv::context {
namespace {

// Command key → how many granted permission sets include it. Duplicate
// grants admit nothing more; they are kept as the resolved list has them.
constexpr std::pair<std::string_view, int> kAllowList[] = {
    // The shell's own commands.
    {"clear_desktop_user_attention", 1},
    {"copy_share_png_to_clipboard", 1},
    {"flash_desktop_tray", 1},
    {"get_desktop_device_info", 1},
    {"get_desktop_notification_permission_state", 1},
    {"is_desktop_native_notification_available", 1},
    {"request_desktop_notification_permission", 1},
    {"request_desktop_user_attention", 1},
    {"save_share_png", 1},
    {"set_desktop_unread_badge", 1},
    {"show_desktop_main_window", 1},
    {"show_desktop_toast", 1},
    // app
    {"plugin:app|app_framework_version", 2},
    {"plugin:app|bundle_type", 2},
    {"plugin:app|identifier", 2},
    {"plugin:app|name", 2},
    {"plugin:app|register_listener", 2},
    {"plugin:app|remove_listener", 2},
    {"plugin:app|supports_multiple_windows", 2},
    {"plugin:app|version", 2},
    // autostart
    {"plugin:autostart|disable", 2},
    {"plugin:autostart|enable", 2},
    {"plugin:autostart|is_enabled", 2},
    // event
    {"plugin:event|emit", 2},
    {"plugin:event|emit_to", 2},
    {"plugin:event|listen", 2},
    {"plugin:event|unlisten", 2},
    // image
    {"plugin:image|from_bytes", 1},
    {"plugin:image|from_path", 1},
    {"plugin:image|new", 1},
    {"plugin:image|rgba", 1},
    {"plugin:image|size", 1},
    // menu
    {"plugin:menu|append", 1},
    {"plugin:menu|create_default", 1},
    {"plugin:menu|get", 1},
    {"plugin:menu|insert", 1},
    {"plugin:menu|is_checked", 1},
    {"plugin:menu|is_enabled", 1},
    {"plugin:menu|items", 1},
    {"plugin:menu|new", 1},
    {"plugin:menu|popup", 1},
    {"plugin:menu|prepend", 1},
    {"plugin:menu|remove", 1},
    {"plugin:menu|remove_at", 1},
    {"plugin:menu|set_accelerator", 1},
    {"plugin:menu|set_as_app_menu", 1},
    {"plugin:menu|set_as_help_menu_for_nsapp", 1},
    {"plugin:menu|set_as_window_menu", 1},
    {"plugin:menu|set_as_windows_menu_for_nsapp", 1},
    {"plugin:menu|set_checked", 1},
    {"plugin:menu|set_enabled", 1},
    {"plugin:menu|set_icon", 1},
    {"plugin:menu|set_text", 1},
    {"plugin:menu|text", 1},
    // notification
    {"plugin:notification|batch", 1},
    {"plugin:notification|cancel", 1},
    {"plugin:notification|check_permissions", 1},
    {"plugin:notification|create_channel", 1},
    {"plugin:notification|delete_channel", 1},
    {"plugin:notification|get_active", 1},
    {"plugin:notification|get_pending", 1},
    {"plugin:notification|is_permission_granted", 2},
    {"plugin:notification|list_channels", 1},
    {"plugin:notification|notify", 2},
    {"plugin:notification|permission_state", 1},
    {"plugin:notification|register_action_types", 1},
    {"plugin:notification|register_listener", 1},
    {"plugin:notification|remove_active", 1},
    {"plugin:notification|request_permission", 2},
    {"plugin:notification|show", 1},
    // opener
    {"plugin:opener|open_url", 1},
    {"plugin:opener|reveal_item_in_dir", 1},
    // path
    {"plugin:path|basename", 2},
    {"plugin:path|dirname", 2},
    {"plugin:path|extname", 2},
    {"plugin:path|is_absolute", 2},
    {"plugin:path|join", 2},
    {"plugin:path|normalize", 2},
    {"plugin:path|resolve", 2},
    {"plugin:path|resolve_directory", 2},
    // process
    {"plugin:process|exit", 1},
    {"plugin:process|restart", 2},
    // resources
    {"plugin:resources|close", 1},
    // store
    {"plugin:store|clear", 1},
    {"plugin:store|delete", 1},
    {"plugin:store|entries", 1},
    {"plugin:store|get", 1},
    {"plugin:store|get_store", 1},
    {"plugin:store|has", 1},
    {"plugin:store|keys", 1},
    {"plugin:store|length", 1},
    {"plugin:store|load", 1},
    {"plugin:store|reload", 1},
    {"plugin:store|reset", 1},
    {"plugin:store|save", 1},
    {"plugin:store|set", 1},
    {"plugin:store|values", 1},
    // tray
    {"plugin:tray|get_by_id", 1},
    {"plugin:tray|new", 1},
    {"plugin:tray|remove_by_id", 1},
    {"plugin:tray|set_icon", 1},
    {"plugin:tray|set_icon_as_template", 1},
    {"plugin:tray|set_icon_with_as_template", 1},
    {"plugin:tray|set_menu", 1},
    {"plugin:tray|set_show_menu_on_left_click", 1},
    {"plugin:tray|set_temp_dir_path", 1},
    {"plugin:tray|set_title", 1},
    {"plugin:tray|set_tooltip", 1},
    {"plugin:tray|set_visible", 1},
    // updater
    {"plugin:updater|check", 1},
    {"plugin:updater|download", 1},
    {"plugin:updater|download_and_install", 1},
    {"plugin:updater|install", 1},
    // webview
    {"plugin:webview|get_all_webviews", 1},
    {"plugin:webview|internal_toggle_devtools", 1},
    {"plugin:webview|webview_position", 1},
    {"plugin:webview|webview_size", 1},
    // window
    {"plugin:window|activity_name", 2},
    {"plugin:window|available_monitors", 2},
    {"plugin:window|current_monitor", 2},
    {"plugin:window|cursor_position", 2},
    {"plugin:window|get_all_windows", 2},
    {"plugin:window|hide", 1},
    {"plugin:window|inner_position", 2},
    {"plugin:window|inner_size", 2},
    {"plugin:window|internal_toggle_maximize", 2},
    {"plugin:window|is_always_on_top", 2},
    {"plugin:window|is_closable", 2},
    {"plugin:window|is_decorated", 2},
    {"plugin:window|is_enabled", 2},
    {"plugin:window|is_focused", 3},
    {"plugin:window|is_fullscreen", 2},
    {"plugin:window|is_maximizable", 2},
    {"plugin:window|is_maximized", 2},
    {"plugin:window|is_minimizable", 2},
    {"plugin:window|is_minimized", 2},
    {"plugin:window|is_resizable", 2},
    {"plugin:window|is_visible", 3},
    {"plugin:window|monitor_from_point", 2},
    {"plugin:window|outer_position", 2},
    {"plugin:window|outer_size", 2},
    {"plugin:window|primary_monitor", 2},
    {"plugin:window|request_user_attention", 1},
    {"plugin:window|scale_factor", 2},
    {"plugin:window|scene_identifier", 2},
    {"plugin:window|set_always_on_top", 1},
    {"plugin:window|set_badge_count", 1},
    {"plugin:window|set_badge_label", 1},
    {"plugin:window|set_focus", 1},
    {"plugin:window|set_overlay_icon", 1},
    {"plugin:window|set_theme", 1},
    {"plugin:window|show", 1},
    {"plugin:window|start_dragging", 1},
    {"plugin:window|theme", 2},
    {"plugin:window|title", 2},
    {"plugin:window|unminimize", 1},
};

}  // namespace

// Builds fresh tables on each call and returns them by value, so the caller owns them and nothing
// is shared. Only allowed and global_scopes are filled. The denied map stays empty, so with these
// tables the deny step in admits never overrules a grant, and the manifests map stays empty too.
// Taking a command away from the page therefore means removing its row from the list above;
// lowering a count from 2 to 1 changes nothing in what is admitted.
fw::AccessControlTables build_access_control_tables() {
  fw::AccessControlTables t;
  for (const auto& [key, grants] : kAllowList) {
    // Indexing creates the empty grant list the first time a key is seen. If a key were listed
    // twice, the second row would append to the same list instead of replacing it, so the counts
    // would add up. The key has to be spelled exactly as the caller passes it to admits, including
    // the "plugin:name|" prefix, because the map lookup is an exact comparison and wildcards apply
    // to window labels only.
    auto& list = t.allowed[std::string(key)];
    // A count of 3, as for "plugin:window|is_focused", pushes three equal grants; admits stops at
    // the first that matches, so the other two have no effect on the answer. A count of 0 would
    // leave the key present with an empty list, which admits refuses just like a missing key. The
    // pattern "main" has no wildcard, so it matches that label alone: "main2" fails on its fifth
    // character. It must stay equal to the label set in main_window, or every listed command would
    // be refused there.
    for (int i = 0; i < grants; ++i) list.push_back({fw::GrantOrigin::Local, {fw::Glob("main")}});
  }
  // The scope is keyed by the bare plugin name, so global_scope("opener") finds it while
  // "plugin:opener" would give null. The first list holds the allowed URL patterns and the
  // trailing empty braces are the deny list. This entry does not grant a command by itself:
  // "plugin:opener|open_url" also needs its own row in the allow-list.
  t.global_scopes["opener"] = {{fw::Json{{"url", "mailto:*"}}, fw::Json{{"url", "tel:*"}},
                                fw::Json{{"url", "http://*"}}, fw::Json{{"url", "https://*"}}},
                               {}};
  return t;
}

}  // namespace qv::context
