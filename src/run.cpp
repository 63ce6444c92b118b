/*
 * Assembles the desktop application and runs it to the end of the process. run_app gives the
 * backend and the process arguments to make_desktop_builder, makes the context from the assets,
 * joins the two in build() and calls run(). A failed build ends in fatal() and a finished run in
 * _Exit, so run_app does not return to its caller.
 */
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>

#include "commands.h"
#include "context/app_context.h"
#include "context/update_settings.h"
#include "desktop_state.h"
#include "framework/plugins.h"
#include "framework/process.h"
#include "framework/startup_trace.h"
#include "shell.h"

namespace qv {
namespace {

fw::UpdaterOptions updater_options() {
  fw::UpdaterOptions options;
  // main() answers this argument by printing and exiting, so a program started with it alone opens
  // no window.
  options.check_args = {kVersionArg};
  const char* stop = context::build::kStopBeforeReplaceVariable;
  // Needs a non-empty variable name and that variable present in the environment, whatever its
  // value. The process then stops itself until it receives SIGCONT.
  if (*stop && std::getenv(stop)) options.before_replace = [] { ::raise(SIGSTOP); };
  return options;
}

}  // namespace

fw::AppBuilder make_desktop_builder(std::unique_ptr<fw::Backend> backend, std::vector<std::string> args) {
  fw::AppBuilder builder(std::move(backend));
  builder.plugin(fw::make_notification_plugin())
      .plugin(fw::make_autostart_plugin({kAutostartArg}))
      .plugin(fw::make_store_plugin({kSessionStoreFile}))
      .plugin(fw::make_opener_plugin())
      .plugin(fw::make_updater_plugin(updater_options()))
      .plugin(fw::make_process_plugin({kAutostartArg}));
  builder.manage(std::make_shared<DesktopState>());
  builder.single_instance(handle_second_instance)
      .invoke_handler(dispatch_desktop_command)
      .on_window_event(handle_window_event)
      .setup(setup_desktop_shell)
      .args(std::move(args));
  return builder;
}

int run_app(std::unique_ptr<fw::Backend> backend, fw::FrontendAssetTable assets) {
  fw::startup_mark("run");
  auto builder = make_desktop_builder(std::move(backend), fw::process_arguments());
  auto context = context::build_context_on_thread(std::move(assets), context::build_app_context);
  fw::startup_mark("context built");
  auto app = builder.build(std::move(context));
  if (!app) fatal("error while running Quorvel desktop: " + app.error());
  fw::startup_mark("application built");
  int code = (*app)->run();
  // The plugins have seen the exit event; end here rather than tear down
  // the web view, the tray and the workers one by one.
  std::fflush(nullptr);
  // _Exit runs no static destructors or atexit handlers and need not flush stdio, hence the flush
  // just before.
  std::_Exit(code);
}

}  // namespace qv
