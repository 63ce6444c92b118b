/*
 * Answers a lone version argument with one printed line and status 0 before a GTK backend is made;
 * any other command line starts the desktop application.
 */
#include <cstdio>
#include <cstring>

#include "context/app_context.h"
#include "context/frontend_assets.h"
#include "context/update_settings.h"
#include "framework/gtk/gtk.backend.h"
#include "shell.h"

namespace qv {

int run() { return run_app(fw::make_gtk_backend(), context::frontend_asset_table()); }

int desktop_main() { return run(); }

}  // namespace qv

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], qv::kVersionArg) == 0) {
    std::printf("%s %s\n", qv::context::kProductName, qv::context::build::kPackageVersion);
    return 0;
  }
  return qv::desktop_main();
}
