/*
 * Assembles the shell's whole configuration into one AppContext and can do so on a dedicated
 * thread with a fixed stack size. build_app_context fills in the window, updater, package, access
 * and icon settings from build constants, and throws if the version cannot be parsed.
 * build_context_on_thread passes a job record to a pthread, joins it and moves the finished
 * context out. An exception on that thread becomes a flag, which the waiting side turns into a
 * process exit.
 */
#include "context/app_context.h"

#include <pthread.h>
#include <sodium.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "build_settings.h"
#include "context/acl_tables.h"
#include "context/update_settings.h"
#include "context/window_icon.h"

namespace qv::context {
namespace {

[[noreturn]] void build_fault(const std::string& what) { throw std::runtime_error(what); }

fw::WindowConfig main_window() {
  fw::WindowConfig w;
  // The grants in acl_tables.cpp name this label, so changing it here alone would leave the page
  // without any admitted command.
  w.label = "main";
  w.url = "index.html";
  w.title = kProductName;
  w.width = 1280;
  w.height = 800;
  w.min_width = 960;
  w.min_height = 640;
  w.center = false;
  w.create = true;
  w.resizable = w.maximizable = w.minimizable = w.closable = true;
  w.visible = w.focus = w.focusable = true;
  w.decorations = w.shadow = true;
  w.drag_drop_enabled = true;
  w.hidden_title = true;
  w.fullscreen = w.maximized = w.transparent = false;
  w.always_on_top = w.always_on_bottom = w.visible_on_all_workspaces = false;
  w.content_protected = w.skip_taskbar = false;
  w.zoom_hotkeys_enabled = w.incognito = w.browser_extensions_enabled = false;
  w.use_https_scheme = false;
  return w;
}

}  // namespace

std::string updater_public_key() {
  const std::string file = build::kUpdaterPublicKeyFile;
  // The length from libsodium includes the terminating zero. A 4-byte input needs 8 characters
  // plus that zero, so the buffer is 9 long and the resize below cuts it back to 8.
  std::string out(sodium_base64_encoded_len(file.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(file.data()), file.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(std::strlen(out.c_str()));
  return out;
}

fw::AppContext build_app_context(fw::FrontendAssetTable assets) {
  fw::AppContext ctx;
  fw::ShellConfig& cfg = ctx.config;
  cfg.product_name = kProductName;
  cfg.version = build::kPackageVersion;
  cfg.identifier = build::kIdentifier;
  cfg.windows.push_back(main_window());
  if (build::kUseDevServer) cfg.dev_url = "http://127.0.0.1:5173/";
  cfg.frontend_dist = "../dist";
  cfg.bundle.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                      "icons/icon.ico"};

  fw::Json updater = fw::Json::object();
  updater["endpoints"] = fw::Json::array({build::kUpdateEndpoint});
  updater["pubkey"] = updater_public_key();
  updater["windows"] = fw::Json{{"installMode", "passive"}};
  cfg.plugins = fw::Json::object();
  cfg.plugins["updater"] = std::move(updater);

  ctx.assets = std::make_unique<fw::FrontendAssetTable>(assets);

  // This runs after the configuration is filled but before the package record, which needs the
  // parsed version. A failure throws, so no partly built context is returned.
  auto version = fw::SemVer::parse(build::kPackageVersion);
  if (!version) build_fault("version " + std::string(build::kPackageVersion) + " does not parse");
  ctx.package = {kProductName, *version, "Quorvel", "Quorvel desktop shell", "quorvel-desktop"};

  ctx.acl = build_access_control_tables();

  ctx.app_icon = std::nullopt;
  ctx.default_window_icon_rgba = DEFAULT_WINDOW_ICON;
  ctx.default_window_icon_width = DEFAULT_WINDOW_ICON_WIDTH;
  ctx.default_window_icon_height = DEFAULT_WINDOW_ICON_HEIGHT;
  ctx.tray_icon = std::nullopt;
  ctx.plugin_scripts = std::nullopt;
  return ctx;
}

fw::AppContext context_creation_thread(fw::FrontendAssetTable assets) { return build_app_context(std::move(assets)); }

namespace {

struct ThreadJob {
  ContextBuilder builder;
  fw::FrontendAssetTable assets;
  std::optional<fw::AppContext> result;
  bool failed = false;
};

// An exception must not leave a thread's entry function, since that would terminate the process,
// so everything thrown is caught here and reduced to the failed flag.
void* context_thread_main(void* arg) {
  auto* job = static_cast<ThreadJob*>(arg);
  try {
    job->result.emplace(job->builder(job->assets));
  } catch (...) {
    job->failed = true;
  }
  return nullptr;
}

}  // namespace

fw::AppContext build_context_on_thread(fw::FrontendAssetTable assets, ContextBuilder builder) {
  // The job lives on this function's stack and the new thread writes into it, so the join below
  // must come before any return.
  ThreadJob job{std::move(builder), assets, std::nullopt, false};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextThreadStack);
  pthread_t thread;
  int rc = pthread_create(&thread, &attr, context_thread_main, &job);
  pthread_attr_destroy(&attr);
  // pthread_create returns its error code instead of setting errno, so rc is what strerror
  // receives.
  if (rc != 0) {
    std::cerr << "unable to create thread with 8MiB stack: " << std::strerror(rc) << std::endl;
    std::exit(101);
  }
  pthread_setname_np(thread, "context_create");
  pthread_join(thread, nullptr);
  if (job.failed || !job.result) {
    std::cerr << "the generated application context panicked during creation" << std::endl;
    std::exit(101);
  }
  // A member of a local is not moved implicitly on return, so the move is spelled out.
  return std::move(*job.result);
}

}  // namespace qv::context
