#include "context/frontend_assets.h"
#include "framework/gtk/gtk.backend.h"
#include "shell.h"

namespace qv {

int run() { return run_app(fw::make_gtk_backend(), context::frontend_asset_table()); }

int desktop_main() { return run(); }

}  // namespace qv

int main() { return qv::desktop_main(); }
