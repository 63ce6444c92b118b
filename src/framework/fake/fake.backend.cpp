/*
 * Imitates the platform by writing operations and their outcomes into a Journal that the test also
 * holds. Most operations log the call first, then consult the journal's set of failing names, and
 * change the stored state only on success. Posted tasks wait in a separate queue with its own
 * mutex, and run on whichever thread calls drain() or run(). Neither mutex is recursive, so the
 * code releases it before calling a function that locks again or running a callback.
 */
#include "framework/fake/fake.backend.h"

namespace qv::fw::fake {

// Takes the mutex itself, so a caller must not already hold it; the same goes for fails() and
// take().
void Journal::record(std::string call) {
  std::lock_guard lock(mutex);
  calls.push_back(std::move(call));
}

bool Journal::fails(const std::string& op) {
  std::lock_guard lock(mutex);
  return failing.contains(op);
}

// Hands over the log and leaves it empty, so each call returns just what was recorded since the
// previous one.
std::vector<std::string> Journal::take() {
  std::lock_guard lock(mutex);
  return std::exchange(calls, {});
}

namespace {

// Visibility and focus live in the journal, not here, so all windows made from one journal share a
// single pair of flags.
class FakeWindow final : public WindowBackend {
 public:
  FakeWindow(std::string label, std::shared_ptr<Journal> journal) : label_(std::move(label)), j_(std::move(journal)) {}
  const std::string& label() const override { return label_; }

  Status show() override {
    // op() has released the mutex by the time set_visible() takes it. When the operation is set to
    // fail, the visible flag keeps its old value.
    auto st = op("show");
    if (st) set_visible(true);
    return st;
  }
  Status hide() override {
    auto st = op("hide");
    if (st) set_visible(false);
    return st;
  }
  Status unminimize() override { return op("unminimize"); }
  Status set_always_on_top(bool on) override { return op("set_always_on_top", on ? "true" : "false"); }
  Status set_focus() override { return op("set_focus"); }
  Status request_user_attention(std::optional<AttentionKind> kind) override {
    return op("request_user_attention", !kind                             ? "none"
                                        : kind == AttentionKind::Critical ? "critical"
                                                                          : "informational");
  }
  Status set_theme(std::optional<std::string> theme) override { return op("set_theme", theme.value_or("none")); }
  Status set_icon(const Image&) override { return op("set_icon"); }
  Result<bool> is_visible() const override {
    std::lock_guard lock(j_->mutex);
    return j_->window_visible;
  }
  Result<bool> is_focused() const override {
    std::lock_guard lock(j_->mutex);
    return j_->window_focused;
  }
  // Fixed answer: unminimize() is logged but there is no minimized state to change.
  Result<bool> is_minimized() const override { return false; }
  void eval_script(std::string script) override {
    std::lock_guard lock(j_->mutex);
    j_->scripts.push_back(std::move(script));
  }

 private:
  // Logs before checking for failure, so a failed attempt is recorded too. For the label "main",
  // set_always_on_top(true) is logged as "main.set_always_on_top(true)", but the name that makes
  // it fail is the bare "set_always_on_top", which applies to every window.
  Status op(const std::string& name, const std::string& arg = {}) {
    j_->record(label_ + "." + name + (arg.empty() ? "" : "(" + arg + ")"));
    if (j_->fails(name)) return fail(name + " failed");
    return {};
  }
  void set_visible(bool v) {
    std::lock_guard lock(j_->mutex);
    j_->window_visible = v;
  }

  std::string label_;
  std::shared_ptr<Journal> j_;
};

class FakeTray final : public TrayBackend {
 public:
  // Stores the starting icon and tooltip under the tray's id, so a test can read them before any
  // setter runs.
  FakeTray(const TrayConfig& config, std::shared_ptr<Journal> journal) : id_(config.id), j_(std::move(journal)) {
    std::lock_guard lock(j_->mutex);
    j_->tray_icons[id_] = config.icon;
    j_->tray_tooltips[id_] = config.tooltip;
  }
  const std::string& id() const override { return id_; }
  Status set_icon(const Image& icon) override {
    j_->record("tray." + id_ + ".set_icon");
    // The failure name is "tray.set_icon", without the tray's id, and so covers all trays. A
    // failure returns before the stored icon changes.
    if (j_->fails("tray.set_icon")) return fail("tray icon update failed");
    // Locked only now, because record() and fails() above each take this same mutex.
    std::lock_guard lock(j_->mutex);
    j_->tray_icons[id_] = icon;
    return {};
  }
  Status set_tooltip(std::optional<std::string> tooltip) override {
    j_->record("tray." + id_ + ".set_tooltip");
    if (j_->fails("tray.set_tooltip")) return fail("tray tooltip update failed");
    std::lock_guard lock(j_->mutex);
    j_->tray_tooltips[id_] = std::move(tooltip);
    return {};
  }
  // Only logged: the failing set is not consulted and no visibility is stored.
  Status set_visible(bool visible) override {
    j_->record("tray." + id_ + ".set_visible(" + (visible ? "true" : "false") + ")");
    return {};
  }

 private:
  std::string id_;
  std::shared_ptr<Journal> j_;
};

}  // namespace

// Keeps the hooks so that a test can fire them through hooks(), and treats the calling thread as
// the main one.
Status FakeBackend::init(const BackendOptions&, BackendHooks hooks) {
  hooks_ = std::move(hooks);
  main_ = std::this_thread::get_id();
  journal_->record("init");
  return {};
}

Result<std::unique_ptr<WindowBackend>> FakeBackend::create_window(const WindowConfig& config, const std::string& url,
                                                                  const Image*) {
  journal_->record("create_window(" + config.label + "," + url + ")");
  if (journal_->fails("create_window")) return fail("window creation failed");
  {
    std::lock_guard lock(journal_->mutex);
    // The flag follows the configuration only when creation succeeds; a later window overwrites
    // what an earlier one set.
    journal_->window_visible = config.visible;
  }
  return std::unique_ptr<WindowBackend>(std::make_unique<FakeWindow>(config.label, journal_));
}

Result<std::unique_ptr<TrayBackend>> FakeBackend::create_tray(const TrayConfig& config) {
  std::string items;
  // Joins the menu as id=text pairs with commas. Items open/Open and quit/Quit in tray "main" are
  // logged as "create_tray(main;open=Open,quit=Quit;left_menu=false)".
  for (const auto& item : config.menu) items += (items.empty() ? "" : ",") + item.id + "=" + item.text;
  journal_->record("create_tray(" + config.id + ";" + items +
                   ";left_menu=" + (config.menu_on_left_click ? "true" : "false") + ")");
  if (journal_->fails("create_tray")) return fail("tray creation failed");
  return std::unique_ptr<TrayBackend>(std::make_unique<FakeTray>(config, journal_));
}

Status FakeBackend::set_app_id(const std::string& identifier) {
  // Stored in its own field and not in the call log, so take() does not show it; open_url() works
  // the same way.
  std::lock_guard lock(journal_->mutex);
  journal_->app_id = identifier;
  return {};
}

Status FakeBackend::open_url(const std::string& url) {
  std::lock_guard lock(journal_->mutex);
  journal_->opened_urls.push_back(url);
  return {};
}

Status FakeBackend::set_clipboard_image(const Image& image, const std::vector<std::uint8_t>& png) {
  journal_->record("clipboard");
  if (journal_->fails("clipboard")) return fail("the clipboard is held by another program");
  std::lock_guard lock(journal_->mutex);
  journal_->clipboard_image = image;
  journal_->clipboard_png = png;
  return {};
}

// Calls done before returning, so a caller must be ready for its callback to run inside this call.
// An unset dialog_answer plays the user cancelling.
void FakeBackend::save_file_dialog(const SaveDialogOptions& options,
                                   std::function<void(std::optional<std::string>)> done) {
  std::optional<std::string> answer;
  {
    std::lock_guard lock(journal_->mutex);
    journal_->dialogs.push_back(options);
    answer = journal_->dialog_answer;
  }
  // Runs after the lock is released, so the callback may use the journal itself.
  done(answer);
}

void FakeBackend::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  ready_.notify_all();
}

// Each task is taken out under the lock but run without it, so it can post further tasks, which
// this same loop then runs. A task that keeps reposting itself would keep drain() from returning.
void FakeBackend::drain() {
  while (true) {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}

int FakeBackend::run() {
  // The thread running the loop becomes the main thread, even if init() ran on another.
  main_ = std::this_thread::get_id();
  while (true) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      // The condition is tested before sleeping, so a post() or quit() made before run() is not
      // missed.
      ready_.wait(lock, [this] { return quitting_ || !tasks_.empty(); });
      // Quitting does not discard work. If the first of three queued tasks calls quit(3), the
      // other two still run before run() returns 3.
      if (tasks_.empty() && quitting_) return exit_code_;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
    std::lock_guard lock(mutex_);
    if (quitting_ && tasks_.empty()) return exit_code_;
  }
}

// The flag is never cleared, so a later run() returns as soon as the queue is empty. With several
// calls, the last code wins.
void FakeBackend::quit(int code) {
  {
    std::lock_guard lock(mutex_);
    quitting_ = true;
    exit_code_ = code;
  }
  ready_.notify_all();
}

}  // namespace qv::fw::fake
