// The client update in the real shell against the stand-in service: the
// test build's updater asks the stand-in's release manifest and trusts the
// key pair made in the build folder, whose secret half signs the package
// here. The page offers the update, the shell downloads it with progress and
// verifies its signature; installing is refused on this platform, so the
// dialog ends by offering the download page. A package signed with another
// key is refused before anything is installed.
#include <gtest/gtest.h>
#include <libsoup/soup.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shell/http_json.h"
#include "shell/private_home.h"
#include "shell/webdriver.h"

extern char** environ;

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using fw::Json;

constexpr int kStartSeconds = 120;  // the stand-in's first build, the driver, a cold WebKit start
constexpr int kStepSeconds = 60;
constexpr const char* kService = "http://127.0.0.1:8787";
constexpr const char* kStoreUrl = "https://quorvel.example.com/download";
constexpr std::size_t kPackageBytes = 3 * 1024 * 1024;

// Records every text the dialog's status line and progress bar show.
constexpr const char* kRecordScript = R"JS(
window.__updateSeen = [];
const note = () => {
  const status = document.querySelector('[role=dialog] [role=status]');
  const bar = document.querySelector('[role=dialog] [role=progressbar]');
  const entry = (status ? status.textContent : '') + '|' + (bar ? bar.getAttribute('aria-valuenow') || '' : '');
  const seen = window.__updateSeen;
  if (seen[seen.length - 1] !== entry) seen.push(entry);
};
new MutationObserver(note).observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true });
return true;
)JS";

constexpr const char* kClickUpdate = R"JS(
const button = [...document.querySelectorAll('[role=dialog] button')].find((b) => b.textContent === 'Update');
if (!button) return false;
button.click();
return true;
)JS";

constexpr const char* kFailedShown = R"JS(
const alert = document.querySelector('[role=dialog] [role=alert]');
if (!alert) return null;
return { alert: alert.textContent,
         buttons: [...document.querySelectorAll('[role=dialog] button')].map((b) => b.textContent) };
)JS";

// What the bridge does, step by step: the updater's check, the download
// with its events, then the install.
constexpr const char* kUpdaterSteps = R"JS(
const done = arguments[arguments.length - 1];
const ipc = window.__QUORVEL_IPC__;
(async () => {
  const update = await ipc.invoke('plugin:updater|check', { timeout: 30000 });
  if (!update) return { offered: false };
  const events = [];
  const channel = ipc.transformCallback((event) => events.push(event.event));
  let bytes;
  try {
    bytes = await ipc.invoke('plugin:updater|download', { onEvent: channel, rid: update.rid });
  } catch (error) {
    return { offered: update.version, events: [...new Set(events)], download: String(error) };
  }
  try {
    await ipc.invoke('plugin:updater|install', { updateRid: update.rid, bytesRid: bytes });
    return { offered: update.version, events: [...new Set(events)], download: 'ok', install: 'ok' };
  } catch (error) {
    return { offered: update.version, events: [...new Set(events)], download: 'ok', install: String(error) };
  }
})().then(done, (error) => done({ error: String(error) }));
)JS";

// The package goes up as raw bytes, which the JSON helper does not send.
fw::Status put_bytes(const std::string& url, const std::string& bytes) {
  SoupSession* session = soup_session_new_with_options("timeout", 30u, "proxy-resolver", nullptr, nullptr);
  SoupMessage* message = soup_message_new("PUT", url.c_str());
  GBytes* body = g_bytes_new(bytes.data(), bytes.size());
  soup_message_set_request_body_from_bytes(message, "application/octet-stream", body);
  g_bytes_unref(body);
  GError* error = nullptr;
  GBytes* reply = soup_session_send_and_read(session, message, nullptr, &error);
  const guint status = soup_message_get_status(message);
  g_object_unref(message);
  g_object_unref(session);
  if (!reply) {
    std::string text = error->message;
    g_error_free(error);
    return fw::fail(text);
  }
  g_bytes_unref(reply);
  if (status != 200) return fw::fail("PUT " + url + ": HTTP " + std::to_string(status));
  return {};
}

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs a program to its end; its exit status, or -1.
int run_program(const std::vector<std::string>& argv, const fs::path& log) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) env.emplace_back(*entry);
  pid_t pid = spawn_in_own_group(argv, env, log);
  if (pid <= 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class ClientUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
#if !defined(QV_AUTOMATION_EXE) || !defined(QV_UPDATER_TEST_SECKEY)
    GTEST_SKIP() << "needs the test build of the shell (configure with -DQUORVEL_AUTOMATION=ON)";
#else
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    secret_key_ = QV_UPDATER_TEST_SECKEY;
    if (secret_key_.empty() || !fs::exists(secret_key_))
      GTEST_SKIP() << "the test build has no updater test key (is minisign installed?)";
    home_.emplace("qv-client-update-test");
    start_service();
#endif
  }

  void TearDown() override {
    if (driver_ && HasFailure())
      std::fprintf(stderr, "---- driver and shell output ----\n%s\n", driver_->log().c_str());
    driver_.reset();
    if (service_ > 0) {
      kill(-service_, SIGTERM);
      int status = 0;
      waitpid(service_, &status, 0);
      if (HasFailure())
        std::fprintf(stderr, "---- stand-in output ----\n%s\n", read_text(home_->root() / "service.log").c_str());
    }
    home_.reset();
  }

  void start_service() {
    // A stand-in already there belongs to someone else: the run needs the port.
    ASSERT_FALSE(http_json("GET", std::string(kService) + "/api/health", nullptr, 2))
        << "port 8787 is taken; run the shell tests under the e2e lock";
    auto env = home_->environment();
    env.push_back("QUORVEL_DEV_SERVICE_PORT=8787");
    env.push_back("QUORVEL_DEV_SERVICE_QUIET=1");
    service_ = spawn_in_own_group({fs::path(QV_SOURCE_DIR) / "scripts" / "start-dev-service.sh"}, env,
                                  home_->root() / "service.log");
    ASSERT_GT(service_, 0);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStartSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
      auto health = http_json("GET", std::string(kService) + "/api/health", nullptr, 2);
      if (health && health->status == 200) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    FAIL() << "the stand-in never answered:\n" << read_text(home_->root() / "service.log");
  }

  void control(const std::string& method, const std::string& path, const Json& body) {
    auto answer = http_json(method.c_str(), std::string(kService) + "/__control" + path, &body, 20);
    ASSERT_TRUE(answer) << answer.error();
    ASSERT_EQ(answer->status, 200u) << path << ": " << answer->body.dump();
  }

  // A package of random bytes signed with `key`; puts it in place as
  // version 9.9.0 and has the service offer a soft update to it.
  void publish_release(const fs::path& key) {
    fs::path package = home_->root() / "package.bin";
    std::string bytes(kPackageBytes, '\0');
    std::mt19937 random(42);
    for (char& byte : bytes) byte = char(random());
    std::ofstream(package, std::ios::binary) << bytes;
    fs::path signature = home_->root() / "package.bin.minisig";
    ASSERT_EQ(run_program({"minisign", "-S", "-s", key.string(), "-m", package.string(), "-x", signature.string(), "-t",
                           "quorvel test package"},
                          home_->root() / "minisign.log"),
              0)
        << read_text(home_->root() / "minisign.log");
    auto put = put_bytes(std::string(kService) + "/__control/desktop-release/package", bytes);
    ASSERT_TRUE(put) << put.error();
    control("POST", "/desktop-release", {{"version", "9.9.0"}, {"signature", read_text(signature)}});
    control("POST", "/client-update", {{"kind", "soft"}, {"latestVersion", "9.9.0"}, {"storeUrl", kStoreUrl}});
  }

  void start_shell() {
#ifdef QV_AUTOMATION_EXE
    auto env = home_->environment();
    env.push_back("LANGUAGE=en_US");  // the page's language follows the web view's, which follows this
    driver_ = std::make_unique<WebDriver>(env, home_->root() / "driver.log");
    auto opened = driver_->open_app(QV_AUTOMATION_EXE, kStartSeconds);
    ASSERT_TRUE(opened) << opened.error();
#endif
  }

  // Runs `probe` (the body of a function) in the page until it answers
  // something truthy; answers that value, or {"timeout": true}.
  Json wait_in_page(const std::string& probe, int seconds = kStepSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    Json last = {{"timeout", true}};
    while (std::chrono::steady_clock::now() < deadline) {
      auto value = driver_->execute(probe);
      if (value && !value->is_null() && *value != false && *value != "") return *value;
      if (!value) last = {{"timeout", true}, {"driver error", value.error()}};
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return last;
  }

  // Offers, records and starts the update; answers what the failed dialog shows.
  Json updater_steps() {
    auto answer = driver_->execute_async(kUpdaterSteps, Json::array(), kStepSeconds);
    if (!answer) return Json{{"driver error", answer.error()}};
    return *answer;
  }

  Json update_until_failed() {
    Json offered = wait_in_page("const d = document.querySelector('[role=dialog]'); return d && d.textContent;");
    EXPECT_TRUE(offered.is_string()) << offered.dump();
    EXPECT_NE(offered.dump().find("Update available"), std::string::npos) << offered.dump();
    EXPECT_NE(offered.dump().find("9.9.0"), std::string::npos) << offered.dump();
    auto recording = driver_->execute(kRecordScript);
    EXPECT_TRUE(recording && *recording == true) << (recording ? recording->dump() : recording.error());
    auto clicked = driver_->execute(kClickUpdate);
    EXPECT_TRUE(clicked && *clicked == true) << "no Update button";
    return wait_in_page(kFailedShown);
  }

  std::vector<std::string> seen() {
    auto seen = driver_->execute("return window.__updateSeen;");
    std::vector<std::string> out;
    if (seen && seen->is_array())
      for (const auto& entry : *seen) out.push_back(entry.get<std::string>());
    return out;
  }

  fs::path secret_key_;
  std::optional<PrivateHome> home_;
  pid_t service_ = -1;
  std::unique_ptr<WebDriver> driver_;
};

TEST_F(ClientUpdateTest, ASoftUpdateDownloadsWithProgressVerifiesAndEndsOfferingTheDownloadPage) {
  publish_release(secret_key_);
  if (HasFatalFailure()) return;
  start_shell();
  if (HasFatalFailure()) return;

  Json failed = update_until_failed();
  driver_->save_screenshot("client-update-failed");
  ASSERT_TRUE(failed.is_object() && failed.contains("alert")) << failed.dump();
  EXPECT_EQ(failed["alert"], "Update failed. Try again or open the download page.");
  EXPECT_EQ(failed["buttons"], Json::array({"Open download page", "Update"})) << failed.dump();

  // Progress between the ends, as the dialog showed it.
  const std::vector<std::string> steps = seen();
  std::string all;
  for (const auto& step : steps) all += step + "\n";
  bool partial = false;
  for (const auto& step : steps) {
    auto bar = step.find('|');
    if (bar == std::string::npos || bar + 1 >= step.size()) continue;
    int percent = std::atoi(step.c_str() + bar + 1);
    partial = partial || (percent > 0 && percent < 100 && step.starts_with(std::to_string(percent) + "%"));
  }
  EXPECT_TRUE(partial) << "no progress between 0 and 100 %:\n" << all;

  // The same steps through the bridge's calls: the package verifies, and
  // only installing is refused.
  Json steps_taken = updater_steps();
  EXPECT_EQ(steps_taken["offered"], "9.9.0") << steps_taken.dump();
  EXPECT_EQ(steps_taken["events"], Json::array({"Started", "Progress", "Finished"})) << steps_taken.dump();
  EXPECT_EQ(steps_taken["download"], "ok") << steps_taken.dump();
  EXPECT_NE(steps_taken.value("install", "").find("not supported on this platform"), std::string::npos)
      << steps_taken.dump();
}

TEST_F(ClientUpdateTest, APackageSignedWithAnotherKeyIsRefusedBeforeInstalling) {
  fs::path other = home_->root() / "other.key";
  ASSERT_EQ(
      run_program({"minisign", "-G", "-W", "-f", "-p", (home_->root() / "other.pub").string(), "-s", other.string()},
                  home_->root() / "minisign.log"),
      0)
      << read_text(home_->root() / "minisign.log");
  publish_release(other);
  if (HasFatalFailure()) return;
  start_shell();
  if (HasFatalFailure()) return;

  Json failed = update_until_failed();
  driver_->save_screenshot("client-update-bad-signature");
  ASSERT_TRUE(failed.is_object() && failed.contains("alert")) << failed.dump();
  EXPECT_EQ(failed["buttons"], Json::array({"Open download page", "Update"})) << failed.dump();
  for (const auto& step : seen()) EXPECT_EQ(step.find("Installing"), std::string::npos) << step;

  Json steps_taken = updater_steps();
  EXPECT_EQ(steps_taken["offered"], "9.9.0") << steps_taken.dump();
  EXPECT_EQ(steps_taken.value("download", "").rfind("update rejected", 0), 0u) << steps_taken.dump();
  EXPECT_FALSE(steps_taken.contains("install")) << steps_taken.dump();
}

TEST_F(ClientUpdateTest, TheDocumentIsHiddenWhileTheWindowIsHidden) {
  start_shell();
  if (HasFatalFailure()) return;
  const std::string invoke = "window.__QUORVEL_IPC__.invoke(arguments[0], {label: 'main'});";
  EXPECT_EQ(wait_in_page("return document.visibilityState === 'visible';", 20), true);
  ASSERT_TRUE(driver_->execute(invoke + "return true;", Json::array({"plugin:window|hide"})));
  EXPECT_EQ(wait_in_page("return document.visibilityState === 'hidden';", 20), true);
  ASSERT_TRUE(driver_->execute(invoke + "return true;", Json::array({"plugin:window|show"})));
  EXPECT_EQ(wait_in_page("return document.visibilityState === 'visible';", 20), true);
}

}  // namespace
}  // namespace qv::test
