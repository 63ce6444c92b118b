#include "commands.h"

#include <array>
#include <functional>
#include <string_view>

#include "desktop_commands.h"
#include "share_image.h"
#include "shell.h"

namespace qv {
namespace {

// How a JSON value is described in a decoding error.
std::string describe(const fw::Json& v) {
  switch (v.type()) {
    case fw::Json::value_t::null:
      return "null";
    case fw::Json::value_t::boolean:
      return "boolean `" + v.dump() + "`";
    case fw::Json::value_t::number_integer:
    case fw::Json::value_t::number_unsigned:
      return "integer `" + v.dump() + "`";
    case fw::Json::value_t::number_float:
      return "floating point `" + v.dump() + "`";
    case fw::Json::value_t::string:
      return "string " + v.dump();
    case fw::Json::value_t::array:
      return "sequence";
    case fw::Json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

// Decodes the arguments of one call in table order; the first failure is
// the call's answer.
class Args {
 public:
  explicit Args(const fw::Invocation& call) : call_(call) {}

  fw::Result<std::int32_t> i32(const char* key) const {
    auto v = member(key);
    if (!v) return fw::fail(wrap(key, v.error()));
    const fw::Json& j = **v;
    if (j.is_number_integer() || j.is_number_unsigned()) {
      bool fits = j.is_number_unsigned()
                      ? j.get<std::uint64_t>() <= 2147483647ull
                      : j.get<std::int64_t>() >= -2147483648ll && j.get<std::int64_t>() <= 2147483647ll;
      if (fits) return static_cast<std::int32_t>(j.get<std::int64_t>());
      return fw::fail(wrap(key, "invalid value: " + describe(j) + ", expected i32"));
    }
    return fw::fail(wrap(key, "invalid type: " + describe(j) + ", expected i32"));
  }

  fw::Result<std::string> str(const char* key) const {
    auto v = member(key);
    if (!v) return fw::fail(wrap(key, v.error()));
    const fw::Json& j = **v;
    if (j.is_string()) return j.get<std::string>();
    return fw::fail(wrap(key, "invalid type: " + describe(j) + ", expected a string"));
  }

 private:
  fw::Result<const fw::Json*> member(const char* key) const {
    const std::string& c = call_.request.command;
    if (call_.request.bytes_payload)
      return fw::fail("command " + c + " expected a value for key " + key + " but the IPC call used a bytes payload");
    const fw::Json& args = call_.request.args;
    if (!args.is_object() || !args.contains(key)) return fw::fail("command " + c + " missing required key " + key);
    return &args[key];
  }
  std::string wrap(const char* key, const std::string& error) const {
    return "invalid args `" + std::string(key) + "` for command `" + call_.request.command + "`: " + error;
  }

  const fw::Invocation& call_;
};

void answer(const fw::ResponderPtr& responder, const fw::Status& st) {
  if (st)
    responder->resolve(nullptr);
  else
    responder->reject(st.error());
}

// A task command: decoded and run on the worker pool; it owns the call.
void run_task(fw::App& app, fw::Invocation& call, std::function<void(fw::App&, fw::Invocation&)> body) {
  app.spawn([&app, call = call, body = std::move(body)]() mutable {
    (void)fw::answer_exception(*call.responder, [&] { body(app, call); });
  });
}

using Body = void (*)(fw::App&, fw::Invocation&);

void cmd_set_unread_badge(fw::App& app, fw::Invocation& call) {
  auto count = Args(call).i32("count");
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

void cmd_flash_tray(fw::App& app, fw::Invocation& call) {
  run_task(app, call, [](fw::App& app, fw::Invocation& call) {
    auto count = Args(call).i32("unreadCount");
    if (!count) return call.responder->reject(count.error());
    auto responder = call.responder;
    flash_desktop_tray(app, *count, [responder](fw::Status st) { answer(responder, st); });
  });
}

void cmd_show_toast(fw::App& app, fw::Invocation& call) {
  Args args(call);
  auto title = args.str("title");
  if (!title) return call.responder->reject(title.error());
  auto body = args.str("body");
  if (!body) return call.responder->reject(body.error());
  auto id = args.str("notificationId");
  if (!id) return call.responder->reject(id.error());
  answer(call.responder, show_desktop_toast(app, *title, *body, *id));
}

void cmd_copy_share_png(fw::App& app, fw::Invocation& call) {
  auto url = Args(call).str("dataUrl");
  if (!url) return call.responder->reject(url.error());
  answer(call.responder, copy_share_png_to_clipboard(app, *url));
}

void cmd_save_share_png(fw::App& app, fw::Invocation& call) {
  run_task(app, call, [](fw::App& app, fw::Invocation& call) {
    Args args(call);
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
    auto info = get_desktop_device_info(app);
    if (info)
      call.responder->resolve(*info);
    else
      call.responder->reject(info.error());
  });
}

void cmd_true(fw::App&, fw::Invocation& call) { call.responder->resolve(true); }
void cmd_granted(fw::App&, fw::Invocation& call) { call.responder->resolve("granted"); }

constexpr std::array<std::pair<std::string_view, Body>, 12> kCommands = {{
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
}};

}  // namespace

bool dispatch_desktop_command(fw::App& app, fw::Invocation& call) {
  for (const auto& [name, body] : kCommands) {
    if (name == call.request.command) {
      body(app, call);
      return true;
    }
  }
  return false;
}

}  // namespace qv
