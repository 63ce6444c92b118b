// Start-up and lifecycle of the desktop shell: the window "main", the tray
// icon "main" with its menu, close-to-tray, a second launch, and every way
// the process ends.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/app.h"

namespace qv {

inline constexpr const char* kMainLabel = "main";
inline constexpr const char* kAutostartArg = "--autostart";
// As the only argument: print the product name and version and exit with
// status 0 before anything else starts (no window, no single-instance guard,
// no file of the user's). An install runs a new program so before it takes
// the old one's place.
inline constexpr const char* kVersionArg = "--version";
// The page's store file of the signed-in session, kept sealed.
inline constexpr const char* kSessionStoreFile = "quorvel-auth.dat";

// Exit status of fatal start-up errors.
inline constexpr int kFatalExit = 101;

[[noreturn]] void fatal(const std::string& message);

// The builder with everything registered, in order: the six plugins, the
// managed DesktopState, the single-instance guard, the command dispatcher,
// the window-event handler and the setup hook.
fw::AppBuilder make_desktop_builder(std::unique_ptr<fw::Backend> backend, std::vector<std::string> args);

// Assembles the application on `backend` and runs it; returns the exit code.
int run_app(std::unique_ptr<fw::Backend> backend, fw::FrontendAssetTable assets);

fw::Status setup_desktop_shell(fw::App& app);
void handle_window_event(fw::App& app, const std::string& label, fw::WindowEventKind kind, bool& prevent_close);
void handle_tray_icon_event(fw::App& app, const fw::TrayEvent& event);
void handle_tray_menu_event(fw::App& app, const std::string& id);
void handle_second_instance(fw::App& app, std::vector<std::string> args, std::string cwd);

void show_main_window(fw::App& app);
void hide_main_window(fw::App& app);
fw::Status clear_desktop_user_attention(fw::App& app);
fw::Status show_desktop_main_window(fw::App& app);

bool launched_by_autostart(const std::vector<std::string>& args);
bool launched_by_autostart();  // this process's arguments

}  // namespace qv
