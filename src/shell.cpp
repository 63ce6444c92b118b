/*
 * Connects the main window, the tray icon and the attention state. Tray clicks, menu entries and a
 * second launch lead to show_main_window, hide_main_window or app.exit; the window is looked up by
 * its label on each call, and a missing one is passed over. setup_desktop_shell makes the tray
 * before it may hide the window, so a hidden window has a way back.
 */
#include "shell.h"

#include <cstdlib>
#include <iostream>

#include "desktop_state.h"
#include "framework/process.h"
#include "framework/startup_trace.h"
#include "tray_image.h"

namespace qv {

void fatal(const std::string& message) {
  std::cerr << message << std::endl;
  std::exit(kFatalExit);
}

bool launched_by_autostart(const std::vector<std::string>& args) {
  for (const auto& arg : args)
    if (arg == kAutostartArg) return true;
  return false;
}

bool launched_by_autostart() { return launched_by_autostart(fw::process_arguments()); }

// Attention is cleared first, even when the window is missing. Always-on-top is held only around
// the focus request, so the window does not stay above others.
void show_main_window(fw::App& app) {
  (void)clear_desktop_user_attention(app);
  fw::WindowBackend* window = app.window(kMainLabel);
  if (!window) return;
  // Each step is cosmetic: a failure does not stop the next one.
  (void)window->unminimize();
  (void)window->show();
  (void)window->set_always_on_top(true);
  (void)window->set_focus();
  (void)window->set_always_on_top(false);
}

void hide_main_window(fw::App& app) {
  if (fw::WindowBackend* window = app.window(kMainLabel)) (void)window->hide();
}

fw::Status clear_desktop_user_attention(fw::App& app) {
  // Comes before the window lookup, so the flag is set even when there is no window.
  if (auto* state = app.try_state<DesktopState>()) state->stop_flash.store(true);
  fw::WindowBackend* window = app.window(kMainLabel);
  if (!window) return {};
  return window->request_user_attention(std::nullopt);
}

// Reports success whatever happened, because show_main_window discards the result of each window
// call.
fw::Status show_desktop_main_window(fw::App& app) {
  show_main_window(app);
  return {};
}

void handle_window_event(fw::App& app, const std::string& label, fw::WindowEventKind kind, bool& prevent_close) {
  // For other windows prevent_close stays as the caller set it.
  if (label != kMainLabel) return;
  switch (kind) {
    case fw::WindowEventKind::CloseRequested:
      // Closing only hides the window; the process lives on in the tray.
      prevent_close = true;
      hide_main_window(app);
      break;
    case fw::WindowEventKind::Focused:
      (void)clear_desktop_user_attention(app);
      break;
    default:
      break;
  }
}

void handle_tray_icon_event(fw::App& app, const fw::TrayEvent& event) {
  if (event.kind == fw::TrayEvent::Kind::Click && event.button == fw::MouseButton::Left) show_main_window(app);
}

void handle_tray_menu_event(fw::App& app, const std::string& id) {
  // The ids must match the menu entries made in setup_desktop_shell; an unknown id does nothing.
  if (id == "show")
    show_main_window(app);
  else if (id == "hide")
    hide_main_window(app);
  else if (id == "quit")
    app.exit(0);
}

// The second launch's arguments are not read, so one with --autostart shows the window too.
void handle_second_instance(fw::App& app, std::vector<std::string>, std::string) { show_main_window(app); }

fw::Status setup_desktop_shell(fw::App& app) {
  (void)app.backend().set_app_id(app.context().config.identifier);

  fw::TrayConfig tray;
  tray.id = "main";
  tray.menu = {{"show", "显示 Quorvel", true}, {"hide", "隐藏窗口", true}, {"quit", "退出", true}};
  tray.menu_on_left_click = false;
  auto picture = badge_tray_image(false);
  // A picture that cannot be made ends the process here, while a tray that cannot be created is
  // returned to the caller as an error.
  if (!picture) fatal("tray icon: " + picture.error());
  fw::startup_mark("tray picture drawn");
  tray.icon = std::move(*picture);
  auto created = app.create_tray(tray, {handle_tray_icon_event, handle_tray_menu_event});
  if (!created) return fw::fail(created.error());

  // Runs last: if the tray failed, the function has already returned and the window is not hidden.
  if (launched_by_autostart(app.args())) hide_main_window(app);
  return {};
}

}  // namespace qv
