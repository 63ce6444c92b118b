// The record the whole application is configured from; built once at
// start-up and read-only afterwards.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/acl.h"
#include "framework/assets.h"
#include "framework/image.h"
#include "framework/json.h"
#include "framework/semver.h"

namespace qv::fw {

// The defaults describe a visible, focused, decorated window of 800 by 600. Limits and position
// are optional so that "not given" stays distinct from zero: an empty x is no position at all,
// while 0 is a real coordinate.
struct WindowConfig {
  std::string label;
  std::string url;  // a path inside the embedded files
  std::string title;
  double width = 800, height = 600;
  std::optional<double> min_width, min_height, max_width, max_height;
  std::optional<double> x, y;
  bool center = false;
  bool create = true;
  bool resizable = true, maximizable = true, minimizable = true, closable = true;
  bool visible = true, focus = true, focusable = true;
  bool decorations = true, shadow = true;
  bool drag_drop_enabled = true;
  bool hidden_title = false;
  bool fullscreen = false, maximized = false, transparent = false;
  bool always_on_top = false, always_on_bottom = false, visible_on_all_workspaces = false;
  bool content_protected = false, skip_taskbar = false;
  bool zoom_hotkeys_enabled = false, incognito = false, browser_extensions_enabled = false;
  bool use_https_scheme = false;
};

struct BundleConfig {
  std::vector<std::string> icons;
};

struct ShellConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowConfig> windows;
  std::optional<std::string> dev_url;  // development builds only
  std::string frontend_dist;
  BundleConfig bundle;
  // Starts as an empty object rather than null, so looking up a key works even when no plugin is
  // configured.
  Json plugins = Json::object();
};

struct PackageMetadata {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string package_name;
};

// The unique_ptr to the assets makes this record movable but not copyable, so other code has to
// refer to the one instance.
struct AppContext {
  ShellConfig config;
  PackageMetadata package;
  std::optional<std::vector<std::uint8_t>> app_icon;
  // Borrowed pointer: the pixels must outlive this record. It carries no length, so the width and
  // height below have to be set together with it.
  const std::uint8_t* default_window_icon_rgba = nullptr;  // constant data, not copied
  std::uint32_t default_window_icon_width = 0, default_window_icon_height = 0;
  std::optional<Image> tray_icon;
  AccessControlTables acl;
  std::unique_ptr<Assets> assets;
  std::optional<std::vector<std::string>> plugin_scripts;
};

}  // namespace qv::fw
