/*
 * Routes a page call to the function that carries it out. dispatch_desktop_command walks one name
 * table and hands the call to the matching body, which decodes its arguments and then calls the
 * shell function. Outcomes that are a bare status are settled through answer, with null for
 * success, while two bodies go through run_task and settle later from a worker. The same table
 * feeds desktop_command_names, so the listed and the dispatched names cannot differ.
 */
#include "commands.h"

#include <functional>
#include <string_view>

#include "desktop_commands.h"
#include "desktop_toast.h"
#include "framework/args.h"
#include "share_image.h"
#include "shell.h"

namespace qv {
namespace {

void answer(const fw::ResponderPtr& responder, const fw::Status& st) {
  if (st)
    responder->resolve(nullptr);
  else
    responder->reject(st.error());
}

// A task command: decoded and run on the worker pool; it owns the call.
void run_task(fw::App& app, fw::Invocation& call, std::function<void(fw::App&, fw::Invocation&)> body) {
  // The caller's call is only a reference, so the closure copies it and can still reach the
  // responder after the dispatcher has returned. The app is captured by reference and must outlive
  // the queued task.
  app.spawn([&app, call = call, body = std::move(body)]() mutable {
    (void)fw::answer_exception(*call.responder, [&] { body(app, call); });
  });
}

using Body = void (*)(fw::App&, fw::Invocation&);

void cmd_set_unread_badge(fw::App& app, fw::Invocation& call) {
  auto count = fw::CallArgs(call.request).i32("count");
  if (!count) return call.responder->reject(count.error());
  answer(call.responder, set_desktop_unread_badge(app, *count));
}

void cmd_request_attention(fw::App& app, fw::Invocation& call) {
  answer(call.responder, request_desktop_user_attention(app));
}

void cmd_clear_attention(fw::App& app, fw::Invocation& call) {
  answer(call.responder, clear_desktop_user_attention(app));
}

void cmd_show_main_window(fw::App& app, fw::Invocation& call) { answer(call.responder, show_desktop_main_window(app)); }

// Started on the main thread, so a clear sent after it ends it; it answers
// when the flash ends.
void cmd_flash_tray(fw::App& app, fw::Invocation& call) {
  auto count = fw::CallArgs(call.request).i32("unreadCount");
  if (!count) return call.responder->reject(count.error());
  // The responder is copied out because the callback may run after call is gone. If a flash is
  // already running, the callback runs at once with success, so this call resolves while the
  // earlier one stays pending.
  auto responder = call.responder;
  flash_desktop_tray(app, *count, [responder](fw::Status st) { answer(responder, st); });
}

void cmd_show_toast(fw::App& app, fw::Invocation& call) {
  fw::CallArgs args(call.request);
  // Decoding stops at the first failure: if both title and notificationId are bad, the page
  // receives the title error and no toast is started.
  auto title = args.str("title");
  if (!title) return call.responder->reject(title.error());
  auto body = args.str("body");
  if (!body) return call.responder->reject(body.error());
  auto id = args.str("notificationId");
  if (!id) return call.responder->reject(id.error());
  answer(call.responder, show_desktop_toast(app, *title, *body, *id));
}

void cmd_copy_share_png(fw::App& app, fw::Invocation& call) {
  auto url = fw::CallArgs(call.request).str("dataUrl");
  if (!url) return call.responder->reject(url.error());
  answer(call.responder, copy_share_png_to_clipboard(app, *url));
}

void cmd_save_share_png(fw::App& app, fw::Invocation& call) {
  run_task(app, call, [](fw::App& app, fw::Invocation& call) {
    fw::CallArgs args(call.request);
    auto url = args.str("dataUrl");
    if (!url) return call.responder->reject(url.error());
    auto name = args.str("defaultName");
    if (!name) return call.responder->reject(name.error());
    auto title = args.str("title");
    if (!title) return call.responder->reject(title.error());
    auto saved = save_share_png(app, *url, *name, *title);
    if (saved)
      call.responder->resolve(*saved);
    else
      call.responder->reject(saved.error());
  });
}

void cmd_device_info(fw::App& app, fw::Invocation& call) {
  run_task(app, call, [](fw::App& app, fw::Invocation& call) {
    // The first call on a profile creates the device id file, and calls wait on a mutex for it, so
    // this can block on disk.
    auto info = get_desktop_device_info(app);
    if (info)
      call.responder->resolve(*info);
    else
      call.responder->reject(info.error());
  });
}

void cmd_true(fw::App&, fw::Invocation& call) { call.responder->resolve(true); }
void cmd_granted(fw::App&, fw::Invocation& call) { call.responder->resolve("granted"); }

// The first equal name wins, so names must be unique. A new row also needs its key in the
// allow-list of acl_tables.cpp.
constexpr std::pair<std::string_view, Body> kCommands[] = {
    {"set_desktop_unread_badge", cmd_set_unread_badge},
    {"request_desktop_user_attention", cmd_request_attention},
    {"clear_desktop_user_attention", cmd_clear_attention},
    {"flash_desktop_tray", cmd_flash_tray},
    {"show_desktop_main_window", cmd_show_main_window},
    {"show_desktop_toast", cmd_show_toast},
    {"copy_share_png_to_clipboard", cmd_copy_share_png},
    {"save_share_png", cmd_save_share_png},
    {"get_desktop_device_info", cmd_device_info},
    {"is_desktop_native_notification_available", cmd_true},
    {"get_desktop_notification_permission_state", cmd_granted},
    {"request_desktop_notification_permission", cmd_true},
};

}  // namespace

std::vector<std::string_view> desktop_command_names() {
  std::vector<std::string_view> names;
  for (const auto& [name, body] : kCommands) names.push_back(name);
  return names;
}

bool dispatch_desktop_command(fw::App& app, fw::Invocation& call) {
  for (const auto& [name, body] : kCommands) {
    if (name == call.request.command) {
      // The result is true even when the body rejects or has only queued its work. False means no
      // body ran and the responder is untouched.
      body(app, call);
      return true;
    }
  }
  return false;
}

}  // namespace qv
