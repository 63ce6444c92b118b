// The built program under Xvfb and a private session bus, watched from
// outside as a user and a desktop would: its X windows, its tray item, its
// exit status.
//   xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- qv_shell_tests
// Each test gives the program fresh XDG directories; a screenshot of the
// window goes to QV_TEST_RESULTS_DIR.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "shell/private_home.h"
#include "shell/sni_watcher.h"
#include "shell/x_probe.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

constexpr int kStartSeconds = 60;  // a cold WebKit start on a busy machine
constexpr int kStepSeconds = 20;

// ---- the program's per-user directories and its processes ----

class ShellHome : public PrivateHome {
 public:
  ShellHome() : PrivateHome("qv-shell-test") {}

  // The page's boot keeps the launch-at-login preference in the store file:
  // proof that the page ran.
  bool page_booted() const {
    std::ifstream in(config() / QV_IDENTIFIER / "quorvel-desktop.dat");
    std::stringstream text;
    text << in.rdbuf();
    return text.str().find("\"autostart.enabled\"") != std::string::npos;
  }
};

// One run of the program in a process group of its own, so that ending it
// also ends the web processes it started.
class ShellProcess {
 public:
  ShellProcess(const ShellHome& home, std::vector<std::string> args, std::string name,
               std::vector<std::string> extra_env = {})
      : log_(home.root() / (name + ".log")), name_(std::move(name)) {
    std::vector<std::string> argv{QV_SHELL_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = home.environment();
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    pid_ = spawn_in_own_group(std::move(argv), std::move(env), log_);
  }

  ~ShellProcess() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGKILL);  // the group: the program and its web processes
    if (!status_) {
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    if (::testing::Test::HasFailure()) std::fprintf(stderr, "---- %s output ----\n%s\n", name_.c_str(), log().c_str());
  }

  ShellProcess(const ShellProcess&) = delete;
  ShellProcess& operator=(const ShellProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool started() const { return pid_ > 0; }

  bool running() {
    if (status_ || pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    return !status_;
  }

  bool wait_for_exit(int seconds = kStepSeconds) {
    return pump_until([&] { return !running(); }, seconds);
  }

  // "exit N", "signal N" or "running".
  std::string outcome() {
    if (running()) return "running";
    if (WIFEXITED(*status_)) return "exit " + std::to_string(WEXITSTATUS(*status_));
    return "signal " + std::to_string(WTERMSIG(*status_));
  }

  std::string log() const {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  fs::path log_;
  std::string name_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    ASSERT_TRUE(x_.ok()) << "cannot open the display";
  }

  static bool has_bus() { return std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr; }

  // The main window: titled "Quorvel" and at least its minimum size (the
  // program's other windows, such as the client leader, are small).
  std::optional<XWindowId> main_window(const ShellProcess& shell) {
    return x_.window_of(shell.pid(), "Quorvel", 960, 640);
  }

  bool main_window_viewable(const ShellProcess& shell) {
    auto window = main_window(shell);
    return window && x_.viewable(*window);
  }

  bool any_window_viewable(const ShellProcess& shell) {
    for (XWindowId window : x_.windows_of(shell.pid(), "Quorvel"))
      if (x_.viewable(window)) return true;
    return false;
  }

  bool wait_viewable(ShellProcess& shell, bool viewable, int seconds = kStepSeconds) {
    pump_until([&] { return main_window_viewable(shell) == viewable || !shell.running(); }, seconds);
    return main_window_viewable(shell) == viewable;
  }

  // Waits until `window` is on screen and has the keyboard focus, which
  // bringing it forward gives it; call focus_root() before the action.
  bool comes_forward(ShellProcess& shell, XWindowId window) {
    pump_until([&] { return (x_.viewable(window) && x_.focus() == window) || !shell.running(); });
    return x_.viewable(window) && x_.focus() == window;
  }

  // Waits until the window shows the page, saves what it shows under
  // `name`, and says whether it looked like a page.
  bool page_shown(ShellProcess& shell, const std::string& name) {
    std::optional<Screenshot> last;
    bool page = pump_until(
        [&] {
          auto window = main_window(shell);
          if (window) {
            if (auto shot = x_.capture(*window)) last = std::move(shot);
          }
          return last && last->looks_like_a_page();
        },
        kStartSeconds);
    if (last) std::fprintf(stderr, "screenshot: %s\n", last->save(QV_TEST_RESULTS_DIR, name).c_str());
    return page;
  }

  ShellHome home_;
  XProbe x_;
};

TEST_F(ShellTest, TheWindowShowsThePageAndClosingItOnlyHidesIt) {
  ShellProcess shell(home_, {}, "shell");
  ASSERT_TRUE(shell.started());
  ASSERT_TRUE(wait_viewable(shell, true, kStartSeconds)) << "no window; the program: " << shell.outcome();
  EXPECT_TRUE(page_shown(shell, "shell-window.png")) << "the window stayed blank";

  auto window = main_window(shell);
  ASSERT_TRUE(window);
  x_.request_close(*window);
  EXPECT_TRUE(wait_viewable(shell, false)) << "the close request did not hide the window";
  EXPECT_EQ(shell.outcome(), "running");
  // Still there a moment later, with the same window, only hidden.
  pump_until([] { return false; }, 1);
  EXPECT_EQ(shell.outcome(), "running");
  EXPECT_EQ(main_window(shell), window);
  EXPECT_EQ(shell.log().find("[startup]"), std::string::npos) << "the start-up trace is on without being asked for";
}

// The steps of the start-up trace, in the order they were written.
std::vector<std::string> traced_steps(const std::string& log) {
  static const std::regex line(R"(\[startup\] +[0-9.]+ ms  clock [0-9.]+  (.+))");
  std::vector<std::string> steps;
  std::istringstream in(log);
  for (std::string text; std::getline(in, text);) {
    std::smatch match;
    if (std::regex_match(text, match, line)) steps.push_back(match[1]);
  }
  return steps;
}

TEST_F(ShellTest, TheStartUpTraceShowsTheWindowRightAfterTheStartUpStepsInTheirOrder) {
  ShellProcess shell(home_, {}, "shell", {"QUORVEL_STARTUP_TRACE=1"});
  ASSERT_TRUE(shell.started());
  ASSERT_TRUE(wait_viewable(shell, true, kStartSeconds)) << "no window; the program: " << shell.outcome();
  std::vector<std::string> steps;
  auto has = [&](const std::string& step) { return std::find(steps.begin(), steps.end(), step) != steps.end(); };
  pump_until(
      [&] {
        steps = traced_steps(shell.log());
        return has("window mapped") && has("tray main shown");
      },
      kStepSeconds);

  // The plugins in their order and the single-instance guard last, all
  // before any window; the window on screen as soon as the main loop runs,
  // before the tray icon, whose kind waits for the session bus.
  const std::vector<std::string> order = {"run",
                                          "context built",
                                          "display opened",
                                          "plugin notification",
                                          "plugin autostart",
                                          "plugin store",
                                          "plugin opener",
                                          "plugin updater",
                                          "plugin process",
                                          "plugin single-instance",
                                          "application built",
                                          "window main created",
                                          "tray main created",
                                          "setup hook done",
                                          "main loop",
                                          "window shown",
                                          "tray main shown"};
  std::vector<std::string> seen;
  for (const std::string& step : steps)
    if (std::find(order.begin(), order.end(), step) != order.end()) seen.push_back(step);
  EXPECT_EQ(seen, order) << shell.log();
  EXPECT_TRUE(has("window mapped")) << shell.log();
}

TEST_F(ShellTest, AtLoginTheWindowStaysHiddenWhileThePageLoadsAndTheTrayItemIsThere) {
  if (!has_bus()) GTEST_SKIP() << "needs a session bus (run under dbus-run-session)";
  TestWatcher watcher;
  ASSERT_TRUE(watcher.owns_name());
  x_.record_maps();
  ShellProcess shell(home_, {"--autostart"}, "shell");
  ASSERT_TRUE(shell.started());

  bool ever_shown = false;
  auto watch = [&] {
    if (any_window_viewable(shell)) ever_shown = true;
    return shell.running();
  };
  EXPECT_TRUE(
      pump_until([&] { return !watch() || (home_.page_booted() && !watcher.registered.empty()); }, kStartSeconds))
      << "page booted: " << home_.page_booted() << ", tray items: " << watcher.registered.size();
  // Some more time in which a late show would be seen.
  pump_until([&] { return !watch(); }, 2);
  EXPECT_FALSE(ever_shown) << "a window of the program was on screen";
  EXPECT_TRUE(x_.mapped_windows_of(shell.pid(), "Quorvel").empty()) << "a window of the program was mapped";
  EXPECT_EQ(shell.outcome(), "running");
  ASSERT_EQ(watcher.registered.size(), 1u);
  EXPECT_TRUE(std::regex_match(watcher.registered[0],
                               std::regex("org\\.kde\\.StatusNotifierItem-" + std::to_string(shell.pid()) + "-1")))
      << watcher.registered[0];
}

TEST_F(ShellTest, TheTrayItemBringsTheWindowForwardAndItsMenuShowsHidesAndQuits) {
  if (!has_bus()) GTEST_SKIP() << "needs a session bus (run under dbus-run-session)";
  TestWatcher watcher;
  ASSERT_TRUE(watcher.owns_name());
  ShellProcess shell(home_, {"--autostart"}, "shell");
  ASSERT_TRUE(shell.started());
  ASSERT_TRUE(pump_until([&] { return !watcher.registered.empty() || !shell.running(); }, kStartSeconds))
      << "the tray item never registered";
  ASSERT_FALSE(watcher.registered.empty()) << "the program: " << shell.outcome();
  const std::string item = watcher.registered[0];
  ASSERT_FALSE(main_window_viewable(shell));

  // Activate is the left click: the hidden window comes forward, with the
  // page it loaded while hidden.
  x_.focus_root();
  GVariant* done = bus_call(watcher.bus(), item, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate",
                            g_variant_new("(ii)", 0, 0), nullptr);
  if (done) g_variant_unref(done);
  ASSERT_TRUE(wait_viewable(shell, true)) << "Activate did not show the window";
  auto window = main_window(shell);
  ASSERT_TRUE(window);
  EXPECT_TRUE(comes_forward(shell, *window)) << "the window did not get the focus";
  EXPECT_TRUE(page_shown(shell, "shell-window-from-tray.png"));

  GVariant* menu_property = item_property(watcher, item, "Menu");
  ASSERT_NE(menu_property, nullptr);
  const std::string menu = g_variant_get_string(menu_property, nullptr);
  g_variant_unref(menu_property);
  std::vector<MenuEntry> entries = menu_entries(watcher, item, menu);
  std::vector<std::string> labels;
  for (const MenuEntry& entry : entries) labels.push_back(entry.label);
  ASSERT_EQ(labels, (std::vector<std::string>{"显示 Quorvel", "隐藏窗口", "退出"}));
  const gint32 show = entries[0].id, hide = entries[1].id, quit = entries[2].id;

  EXPECT_EQ(click_menu_entry(watcher, item, menu, hide), "");
  EXPECT_TRUE(wait_viewable(shell, false)) << "\"hide\" left the window on screen";
  x_.focus_root();
  EXPECT_EQ(click_menu_entry(watcher, item, menu, show), "");
  EXPECT_TRUE(comes_forward(shell, *window)) << "\"show\" did not bring the window back";

  // The program may end before its answer to the click leaves; the exit
  // status is what counts.
  click_menu_entry(watcher, item, menu, quit);
  EXPECT_TRUE(shell.wait_for_exit()) << "\"quit\" did not end the program";
  EXPECT_EQ(shell.outcome(), "exit 0");
}

TEST_F(ShellTest, ASecondLaunchEndsAndBringsTheFirstWindowForward) {
  ShellProcess first(home_, {}, "first");
  ASSERT_TRUE(first.started());
  ASSERT_TRUE(wait_viewable(first, true, kStartSeconds)) << "no window; the program: " << first.outcome();
  auto window = main_window(first);
  ASSERT_TRUE(window);
  x_.request_close(*window);
  ASSERT_TRUE(wait_viewable(first, false));

  // "--version" only prints the version: it never reaches the running
  // instance (which would bring its window forward) and takes no guard.
  ShellProcess version(home_, {"--version"}, "version");
  ASSERT_TRUE(version.started());
  EXPECT_TRUE(version.wait_for_exit());
  EXPECT_EQ(version.outcome(), "exit 0");
  EXPECT_EQ(version.log(), std::string("Quorvel ") + QV_PACKAGE_VERSION + "\n");

  // "--autostart" on a second launch hides nothing; a launch while the
  // window is shown leaves it shown.
  const std::vector<std::string> launches[] = {{"--autostart"}, {}};
  int n = 0;
  for (const std::vector<std::string>& args : launches) {
    const std::string label = args.empty() ? "no arguments" : args[0];
    x_.focus_root();
    ShellProcess second(home_, args, "second-" + std::to_string(++n));
    ASSERT_TRUE(second.started());
    EXPECT_TRUE(second.wait_for_exit(kStartSeconds)) << label;
    EXPECT_EQ(second.outcome(), "exit 0") << label;
    EXPECT_TRUE(comes_forward(first, *window)) << "the first window did not come forward after " << label;
  }
  EXPECT_EQ(first.outcome(), "running");
}

// Every file under `dir`, by its path inside it.
std::vector<std::string> files_under(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) out.push_back(fs::relative(entry.path(), dir));
  std::sort(out.begin(), out.end());
  return out;
}

// The check an install makes of a new program: "--version" prints the
// version and ends at once, before anything of the client starts. No
// display or session bus is needed, and no file appears in the user's
// folders (nor the single-instance guard's socket in the runtime folder).
TEST(CheckMode, VersionPrintsTheVersionAndEndsBeforeAnythingStarts) {
  ShellHome home;
  const std::vector<std::string> before = files_under(home.root());
  std::vector<std::string> env;
  for (const std::string& entry : home.environment())
    if (!entry.starts_with("DISPLAY=") && !entry.starts_with("WAYLAND_DISPLAY=") &&
        !entry.starts_with("DBUS_SESSION_BUS_ADDRESS="))
      env.push_back(entry);
  const fs::path log = fs::temp_directory_path() / ("qv-check-mode-" + std::to_string(::getpid()) + ".log");
  const pid_t pid = spawn_in_own_group({QV_SHELL_EXE, "--version"}, env, log);
  ASSERT_GT(pid, 0);
  int status = 0;
  bool ended = false;
  for (int i = 0; i < kStepSeconds * 100 && !(ended = ::waitpid(pid, &status, WNOHANG) == pid); ++i) ::usleep(10000);
  if (!ended) {
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  EXPECT_TRUE(ended) << "it did not end";
  std::ifstream in(log);
  std::stringstream output;
  output << in.rdbuf();
  fs::remove(log);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output.str();
  EXPECT_EQ(output.str(), std::string("Quorvel ") + QV_PACKAGE_VERSION + "\n");
  EXPECT_EQ(files_under(home.root()), before);
}

}  // namespace
}  // namespace qv::test
