// An in-memory backend for unit tests: windows and tray icons record the
// calls made on them, any operation can be made to fail, and posted tasks
// run when the test drains the queue or runs the loop.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "framework/backend.h"

namespace qv::fw::fake {

// Shared between the backend and the test, so it outlives the App.
struct Journal {
  std::mutex mutex;
  std::vector<std::string> calls;  // "main.show", "tray.main.icon", ...
  std::set<std::string> failing;   // operations ("show", "set_focus", ...) that fail
  std::map<std::string, Image> tray_icons;
  std::map<std::string, std::optional<std::string>> tray_tooltips;
  std::vector<std::string> scripts;  // evaluated in pages
  std::vector<std::string> opened_urls;
  std::optional<std::string> app_id;
  std::vector<std::uint8_t> clipboard_png;
  Image clipboard_image;
  std::vector<SaveDialogOptions> dialogs;
  std::optional<std::string> dialog_answer;  // the path the "user" picks
  bool window_visible = true;
  bool window_focused = false;

  void record(std::string call);
  bool fails(const std::string& op);
  std::vector<std::string> take();
};

class FakeBackend final : public Backend {
 public:
  explicit FakeBackend(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}

  Status init(const BackendOptions& options, BackendHooks hooks) override;
  Result<std::unique_ptr<WindowBackend>> create_window(const WindowConfig& config, const std::string& url,
                                                       const Image* default_icon) override;
  Result<std::unique_ptr<TrayBackend>> create_tray(const TrayConfig& config) override;
  Status set_app_id(const std::string& identifier) override;
  Status open_url(const std::string& url) override;
  Status set_clipboard_image(const Image& image, const std::vector<std::uint8_t>& png) override;
  void save_file_dialog(const SaveDialogOptions& options,
                        std::function<void(std::optional<std::string>)> done) override;
  void post(std::function<void()> task) override;
  bool on_main_thread() const override { return std::this_thread::get_id() == main_; }
  int run() override;
  void quit(int code) override;

  // Runs the tasks posted so far (and those they post), on this thread.
  void drain();
  const BackendHooks& hooks() const { return hooks_; }

 private:
  std::shared_ptr<Journal> journal_;
  BackendHooks hooks_;
  std::thread::id main_ = std::this_thread::get_id();
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
  bool quitting_ = false;
  int exit_code_ = 0;
};

}  // namespace qv::fw::fake
