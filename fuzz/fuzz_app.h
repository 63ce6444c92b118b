// The shell on the in-memory backend for the fuzz targets: private XDG
// folders, no session bus, and page calls answered before the next input.
#pragma once

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "context/app_context.h"
#include "desktop_state.h"
#include "framework/fake/fake.backend.h"
#include "shell.h"

namespace qv::fuzz {

struct Answer {
  bool ok = false;
  std::string json;
  bool answered = false;
};

class FuzzApp {
 public:
  FuzzApp() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qv-fuzz-XXXXXX").string();
    home_ = ::mkdtemp(tmpl.data());
    ::setenv("XDG_RUNTIME_DIR", (home_ / "run").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
    // Toasts and the keyring would wait on a desktop session; there is none.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/qv-fuzz-bus", 1);
    ::setenv("QUORVEL_SECRET_SERVICE", "off", 1);
    std::filesystem::create_directories(home_ / "run");
    auto fake = std::make_unique<fw::fake::FakeBackend>(journal_);
    backend_ = fake.get();
    auto built = make_desktop_builder(std::move(fake), {"quorvel-desktop"})
                     .build(context::build_app_context(fw::FrontendAssetTable({}, {})));
    if (!built || !(*built)->start()) {
      std::fprintf(stderr, "the shell did not start on the fake backend\n");
      std::abort();
    }
    app_ = std::move(*built);
    journal_->window_focused = true;
  }
  ~FuzzApp() {
    app_.reset();
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }

  fw::App& app() { return *app_; }
  std::filesystem::path config_dir() const { return home_ / "config" / app_->context().config.identifier; }

  // One call as the window's top frame sends it; runs main-thread tasks
  // until it is answered. A call never answered is a fault of its own.
  Answer call(std::string command, fw::Json args) {
    const bool flash = command == "flash_desktop_tray";
    auto answer = std::make_shared<Answer>();
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto responder = std::make_shared<fw::Responder>([answer, done](bool ok, std::string json) {
      answer->ok = ok;
      answer->json = std::move(json);
      answer->answered = true;
      done->store(true);
    });
    app_->handle_ipc({"main", "quorvel://localhost", true, std::move(command), std::move(args), false},
                     std::move(responder));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done->load()) {
      backend_->drain();
      // A tray flash lasts until the attention request is cleared, which the page does once the
      // user is back; here as soon as the flash has started.
      if (flash) {
        if (auto* state = app_->try_state<DesktopState>()) state->stop_flash.store(true);
      }
      if (std::chrono::steady_clock::now() > deadline) {
        std::fprintf(stderr, "a page call was never answered\n");
        std::abort();
      }
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return *answer;
  }

 private:
  std::filesystem::path home_;
  std::shared_ptr<fw::fake::Journal> journal_ = std::make_shared<fw::fake::Journal>();
  fw::fake::FakeBackend* backend_ = nullptr;
  std::unique_ptr<fw::App> app_;
};

// One shell for the whole run; libFuzzer never returns from its loop.
inline FuzzApp& shared_app() {
  static FuzzApp* app = new FuzzApp();
  return *app;
}

}  // namespace qv::fuzz
