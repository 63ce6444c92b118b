// The GTK 3 + WebKitGTK backend. This header stays free of toolkit headers so
// the shell and the tests can name it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/backend.h"

namespace qv::fw {

std::unique_ptr<Backend> make_gtk_backend();

// Which mechanism a tray icon made by this backend ended up with: a
// StatusNotifierItem on the session bus when a watcher is there, otherwise
// the XEmbed status icon. nullopt until the session bus has answered (on the
// main loop), and for a tray of another backend.
enum class GtkTrayVariant { StatusNotifierItem, StatusIcon };
std::optional<GtkTrayVariant> gtk_tray_variant(const TrayBackend& tray);

// "scheme://host[:port]" of an absolute address (scheme and host in lower
// case, default http(s) ports left out); "" when it has no host.
std::string uri_origin(std::string_view uri);

// What the top frame of a window does with an address: load it (the app's own
// origin, or `extra_origin` when not empty), hand it to the system (http and
// https) or refuse it (every other scheme).
enum class MainFrameVerdict { Load, OpenExternally, Refuse };
MainFrameVerdict main_frame_verdict(std::string_view uri, std::string_view extra_origin);

}  // namespace qv::fw
