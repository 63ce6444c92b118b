// A desktop application on the in-memory backend, with private XDG folders.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "context/app_context.h"
#include "framework/fake/fake.backend.h"
#include "shell.h"

namespace qv::test {

// mkdtemp fills in the six X in place, hence the writable string, and creates the folder, so
// parallel runs get different ones. Removing it is left to the caller.
inline std::filesystem::path make_temp_dir(const std::string& stem) {
  std::string tmpl = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
  return mkdtemp(tmpl.data());
}

// The whole content of a file ("" when it cannot be read).
inline std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline fw::FrontendAssetTable empty_assets() { return fw::FrontendAssetTable({}, {}); }

struct ShellApp {
  std::shared_ptr<fw::fake::Journal> journal = std::make_shared<fw::fake::Journal>();
  fw::fake::FakeBackend* backend = nullptr;
  std::unique_ptr<fw::App> app;
  std::filesystem::path home;

  // The environment is set before the build so that the application sees the private folders. With
  // run_setup false the application is built but not started, and the test calls start() itself.
  explicit ShellApp(std::vector<std::string> args = {"quorvel-desktop"}, bool run_setup = true) {
    home = make_temp_dir("qv-shell");
    setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    std::filesystem::create_directories(home / "run");
    auto fake = std::make_unique<fw::fake::FakeBackend>(journal);
    backend = fake.get();
    auto builder = make_desktop_builder(std::move(fake), std::move(args));
    auto built = builder.build(context::build_app_context(empty_assets()));
    if (!built) ADD_FAILURE() << built.error();
    app = std::move(*built);
    if (run_setup) start();
  }
  ~ShellApp() {
    // The application goes first, while its folders still exist; the error code overload below
    // keeps a failed removal from throwing in a destructor.
    app.reset();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  }

  // A method of its own because ASSERT_TRUE returns from the enclosing function, which gtest does
  // not permit in a constructor.
  void start() { ASSERT_TRUE(app->start().ok()); }

  // Runs posted main-thread tasks until `done` holds (or 5 s pass).
  template <class F>
  bool pump_until(F done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // done() is tested before any task runs, so a condition that already holds drains nothing. The
    // deadline is looked at only between drains, so one long task can overrun the 5 s.
    while (!done()) {
      backend->drain();
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // Sends a call whose answer may come later; the answer lands in `out`.
  void call_async(const std::string& command, fw::Json args,
                  std::shared_ptr<std::optional<std::pair<bool, std::string>>> out) {
    auto responder = std::make_shared<fw::Responder>([out, this](bool ok, std::string json) {
      // The answer may arrive on another thread. A test must hold answers_mutex when reading out,
      // and the shell must outlive the answer, since the responder keeps this.
      std::lock_guard lock(answers_mutex);
      *out = std::make_pair(ok, std::move(json));
    });
    app->handle_ipc({"main", "quorvel://localhost", true, command, std::move(args), false}, responder);
  }
  std::mutex answers_mutex;

  // Sends a page call as the window's top frame would and returns
  // (ok, answer JSON text).
  std::pair<bool, std::string> call(const std::string& command, fw::Json args = fw::Json::object(),
                                    const std::string& window = "main",
                                    const std::string& origin = "quorvel://localhost", bool main_frame = true) {
    // Nothing is drained here, so a command that answers later returns ok false with the
    // placeholder text; call_async serves those.
    std::pair<bool, std::string> answer{false, "<no answer>"};
    auto responder = std::make_shared<fw::Responder>([&](bool ok, std::string json) { answer = {ok, json}; });
    app->handle_ipc({window, origin, main_frame, command, std::move(args), false}, responder);
    responder.reset();
    return answer;
  }
};

}  // namespace qv::test
