// The page inside the real shell, driven by WebKit's WebDriver: the test
// build quorvel-desktop-automation (the shell with QUORVEL_AUTOMATION, which
// hands its window "main" to a WebDriver session) started by
// WebKitWebDriver under Xvfb and a private session bus, with fresh XDG
// directories. Scripts in the page call the shell the way the desktop
// bridge does, through window.__QUORVEL_IPC__.invoke.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "shell/private_home.h"
#include "shell/sni_watcher.h"
#include "shell/webdriver.h"
#include "shell/x_probe.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using fw::Json;

constexpr int kStartSeconds = 90;  // the driver, then a cold WebKit start on a busy machine
constexpr int kStepSeconds = 20;

// One invoke() in the page: {"ok": true, "value": …} or {"ok": false,
// "error": "<the rejection's text>"}.
constexpr const char* kInvokeScript = R"JS(
const [command, args] = arguments;
const done = arguments[arguments.length - 1];
window.__QUORVEL_IPC__.invoke(command, args).then(
  (value) => done({ ok: true, value: value === undefined ? null : value }),
  (error) => done({ ok: false, error: String(error) }));
)JS";

class AutomationTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef QV_AUTOMATION_EXE
    GTEST_SKIP() << "needs the test build of the shell (configure with -DQUORVEL_AUTOMATION=ON)";
#else
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    ASSERT_TRUE(x_.ok()) << "cannot open the display";
    home_.emplace("qv-automation-test");
#endif
  }

  void TearDown() override {
    if (driver_ && HasFailure())
      std::fprintf(stderr, "---- driver and shell output ----\n%s\n", driver_->log().c_str());
    driver_.reset();  // ends the driver, the shell and its web processes
    home_.reset();
  }

  // Starts the driver and, through a new session, the shell; waits for the
  // page with its IPC interface.
  void start_shell() {
#ifdef QV_AUTOMATION_EXE
    driver_ = std::make_unique<WebDriver>(home_->environment(), home_->root() / "driver.log");
    auto session = driver_->start_session(QV_AUTOMATION_EXE, {"--automation"}, kStartSeconds);
    ASSERT_TRUE(session) << session.error();
    auto page =
        driver_->wait_for_page("quorvel://localhost", "typeof window.__QUORVEL_IPC__ === 'object'", kStartSeconds);
    ASSERT_TRUE(page) << page.error();
#endif
  }

  Json invoke(const std::string& command, const Json& args = Json::object()) {
    auto answer = driver_->execute_async(kInvokeScript, Json::array({command, args}), kStepSeconds);
    if (!answer) return Json{{"driver error", answer.error()}};
    return *answer;
  }

  // For comparing answers whatever the order of their keys.
  static nlohmann::json same_keys(const Json& value) { return nlohmann::json::parse(value.dump()); }

  std::string read_config_file(const std::string& name) const {
    std::ifstream in(home_->config() / QV_IDENTIFIER / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::optional<PrivateHome> home_;
  XProbe x_;
  std::unique_ptr<WebDriver> driver_;
};

TEST_F(AutomationTest, ThePageCallsTheShellThroughTheBridgeAndRefusedKeysReject) {
  start_shell();
  if (HasFatalFailure()) return;

  // What the bridge's getDesktopDeviceInfo asks for: a new id, kept in
  // device-id.txt.
  Json device = invoke("get_desktop_device_info");
  ASSERT_EQ(device.value("ok", false), true) << device.dump();
  const Json& info = device["value"];
  ASSERT_TRUE(info.is_object()) << device.dump();
  ASSERT_TRUE(info["deviceId"].is_string()) << device.dump();
  const std::string id = info["deviceId"].get<std::string>();
  EXPECT_EQ(id.size(), 36u) << id;
  EXPECT_EQ(info["platform"], "windows");
  EXPECT_EQ(read_config_file("device-id.txt").find(id), 0u) << "the id in the file differs from " << id;

  struct Case {
    const char* command;
    Json args;
    Json expected;
  };
  const Case cases[] = {
      {"set_desktop_unread_badge", {{"count", 3}}, {{"ok", true}, {"value", nullptr}}},
      {"is_desktop_native_notification_available", Json::object(), {{"ok", true}, {"value", true}}},
      {"set_desktop_unread_badge",
       {{"count", "3"}},
       {{"ok", false},
        {"error",
         "invalid args `count` for command `set_desktop_unread_badge`: invalid type: string \"3\", expected i32"}}},
      // The shell reads no page message nested deeper than it can copy.
      {"set_desktop_unread_badge",
       {{"count", Json::parse(std::string(70, '[') + std::string(70, ']'))}},
       {{"ok", false}, {"error", "malformed IPC message: JSON is nested deeper than 64 levels"}}},
      // The window plugin's close is not on the allow-list.
      {"plugin:window|close",
       Json::object(),
       {{"ok", false}, {"error", "Command plugin:window|close not allowed by ACL"}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(same_keys(invoke(c.command, c.args)), same_keys(c.expected)) << c.command << " " << c.args.dump();
}

TEST_F(AutomationTest, TheAttentionRequestSetsTheWindowsUrgencyHintAndTheClearRemovesIt) {
  start_shell();
  if (HasFatalFailure()) return;
  const pid_t shell = driver_->program_pid();
  ASSERT_GT(shell, 0) << "the driver started no program";
  std::optional<XWindowId> window;
  pump_until(
      [&] {
        window = x_.window_of(shell, "Quorvel", 960, 640);
        return window && x_.viewable(*window);
      },
      kStepSeconds);
  ASSERT_TRUE(window && x_.viewable(*window)) << "the main window is not on screen";
  ASSERT_FALSE(x_.demands_attention(*window));

  for (const bool set : {true, false, true, false}) {
    const char* command = set ? "request_desktop_user_attention" : "clear_desktop_user_attention";
    EXPECT_EQ(same_keys(invoke(command)), same_keys({{"ok", true}, {"value", nullptr}})) << command;
    pump_until([&] { return x_.demands_attention(*window) == set; }, kStepSeconds);
    EXPECT_EQ(x_.demands_attention(*window), set) << "after " << command;
  }
}

}  // namespace
}  // namespace qv::test
