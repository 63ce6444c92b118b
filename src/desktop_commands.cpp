#include "desktop_commands.h"

#include <sodium.h>

#include <cstdio>
#include <iostream>
#include <mutex>
#include <optional>

#include "desktop_state.h"
#include "framework/files.h"
#include "framework/process.h"
#include "framework/text.h"
#include "shell.h"
#include "tray_image.h"

namespace qv {

std::string unread_tooltip(std::int32_t count) {
  if (count < 1) return "Quorvel";
  std::string n = count > UNREAD_LABEL_CAP ? "99+" : std::to_string(count);
  return "Quorvel (" + n + " 条未读)";
}

fw::Status set_desktop_unread_badge(fw::App& app, std::int32_t count) {
  if (fw::TrayBackend* tray = app.tray("main")) {
    if (auto st = tray->set_tooltip(unread_tooltip(count)); !st) return st;
    auto picture = badge_tray_image(count > 0);
    if (!picture) return fw::fail(picture.error());
    if (auto st = tray->set_icon(*picture); !st) return st;
  }
  if (fw::WindowBackend* window = app.window(kMainLabel)) {
    if (auto st = window->set_overlay_icon(std::nullopt); !st) return st;
  }
  return {};
}

fw::Status request_desktop_user_attention(fw::App& app) {
  fw::WindowBackend* window = app.window(kMainLabel);
  if (!window) return {};
  return window->request_user_attention(fw::AttentionKind::Critical);
}

namespace {

// One frame of the flash, then the next one after the interval. Runs on the
// worker pool; the tray is touched on the main thread.
void flash_frame(fw::App& app, bool bright, std::function<void(fw::Status)> done) {
  auto* state = app.try_state<DesktopState>();
  auto finish = [state, &done](fw::Status st) {
    state->flash_running.store(false);
    done(std::move(st));
  };
  if (state->stop_flash.load()) return finish({});
  bool has_tray = app.on_main([&app] { return app.tray("main") != nullptr; });
  if (has_tray) {
    auto frame = flash_tray_image(bright);
    if (!frame) return finish(fw::fail(frame.error()));
    app.on_main([&app, &frame] {
      if (fw::TrayBackend* tray = app.tray("main")) (void)tray->set_icon(*frame);  // a failed frame is skipped
    });
  }
  app.after(std::chrono::milliseconds(FLASH_INTERVAL_MS),
            [&app, bright, done = std::move(done)]() mutable { flash_frame(app, !bright, std::move(done)); });
}

}  // namespace

void flash_desktop_tray(fw::App& app, std::int32_t, std::function<void(fw::Status)> done) {
  auto* state = app.try_state<DesktopState>();
  if (!state) return done(fw::fail("desktop state is not managed"));
  bool idle = false;
  if (!state->flash_running.compare_exchange_strong(idle, true)) return done({});  // one flash at a time
  // Started here, in the order of the page's calls: a clear the page sends
  // after asking for the flash always ends it. The flash goes on while the
  // window is in front too (a replayed notification asks for one there).
  state->stop_flash.store(false);
  app.spawn([&app, done = std::move(done)]() mutable { flash_frame(app, true, std::move(done)); });
}

namespace {
std::string new_uuid_v4() {
  unsigned char b[16];
  randombytes_buf(b, sizeof b);
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
  char out[37];
  std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return out;
}

// A device id is short; a longer file is a damaged one.
constexpr std::size_t kDeviceIdReadLimit = 4096;

}  // namespace

fw::Result<std::string> get_or_create_device_id(fw::App& app) {
  // Two first calls on a new profile must not each write an id.
  static std::mutex serialise;
  std::lock_guard lock(serialise);
  const std::string& identifier = app.context().config.identifier;
  if (identifier.empty()) return fw::fail("resolve app_config_dir failed: no application identifier");
  const auto dir = fw::user_config_dir(identifier);
  if (auto st = fw::ensure_private_dir(dir); !st) return fw::fail("create app_config_dir failed: " + st.error());
  const auto file = dir / "device-id.txt";
  if (auto text = fw::read_file_bounded(file, kDeviceIdReadLimit); text && *text && fw::is_valid_utf8(**text)) {
    std::string id(fw::trim_whitespace(**text));
    if (!id.empty()) return id;
  }
  std::string id = new_uuid_v4();
  if (auto st = fw::write_file_atomic(file, id, 0644); !st) return fw::fail("write device-id failed: " + st.error());
  return id;
}

fw::Json serialize_device_info(const std::string& device_id, const std::string& app_version) {
  fw::Json info = fw::Json::object();
  info["deviceId"] = device_id;
  info["platform"] = "windows";
  info["appVersion"] = app_version;
  info["osVersion"] = "windows";
  return info;
}

fw::Result<fw::Json> get_desktop_device_info(fw::App& app) {
  auto id = get_or_create_device_id(app);
  if (!id) return fw::fail(id.error());
  return serialize_device_info(*id, app.context().package.version.to_string());
}

}  // namespace qv
