// The client update in the real shell against the stand-in service: the
// test build's updater asks the stand-in's release manifest and trusts the
// key pair made in the build folder, whose secret half signs the package
// here. The package is quorvel-desktop-next, the shell built with a higher
// version. The shell runs from a copy in a folder of the test's own, which
// an install replaces; after the install the page starts the new program,
// which the test then finds by its path. Without the test builds (the
// default configuration) the tests skip.
#include <gtest/gtest.h>
#include <libsoup/soup.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "helpers/missing_interpreter.h"
#include "shell/http_json.h"
#include "shell/page_scripts.h"
#include "shell/private_home.h"
#include "shell/webdriver.h"
#include "shell/x_probe.h"

extern char** environ;

namespace qv::test {
namespace {

#if !defined(QV_AUTOMATION_EXE)

TEST(ClientUpdateTest, NeedsTheTestBuilds) {
  GTEST_SKIP() << "needs the test builds of the shell (configure with -DQUORVEL_AUTOMATION=ON)";
}

#else

namespace fs = std::filesystem;
using fw::Json;

constexpr int kStartSeconds = 120;  // the stand-in's first build, the driver, a cold WebKit start
constexpr int kStepSeconds = 60;
constexpr const char* kService = "http://127.0.0.1:8787";
constexpr const char* kStoreUrl = "https://quorvel.example.com/download";
constexpr const char* kDemoEmail = "demo@quorvel.test";
constexpr const char* kProgramName = "quorvel-desktop";
// A machine the package is not for, as the ELF header numbers it and as the updater names it.
#if defined(__aarch64__)
constexpr char kOtherMachine = 62;
constexpr const char* kMachines = "it is a program for x86-64, not AArch64";
#else
constexpr char kOtherMachine = char(183);
constexpr const char* kMachines = "it is a program for AArch64, not x86-64";
#endif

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
window.__updateObserver?.disconnect();
window.__updateObserver = new MutationObserver(note);
window.__updateObserver.observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true });
return true;
)JS";

// Clicks the dialog's button named arguments[0].
constexpr const char* kClickButton = R"JS(
const button = [...document.querySelectorAll('[role=dialog] button')].find((b) => b.textContent === arguments[0]);
if (!button) return false;
button.click();
return true;
)JS";

// Clicks the dialog's button named arguments[0] after the script has
// answered: for a button that ends the program, whose end would cut the answer off.
constexpr const char* kClickButtonLater = R"JS(
const button = [...document.querySelectorAll('[role=dialog] button')].find((b) => b.textContent === arguments[0]);
if (!button) return false;
setTimeout(() => button.click(), 0);
return true;
)JS";

constexpr const char* kDialogButtons =
    "return [...document.querySelectorAll('[role=dialog] button')].map((b) => b.textContent);";

constexpr const char* kFailedShown = R"JS(
const alert = document.querySelector('[role=dialog] [role=alert]');
if (!alert) return null;
return { alert: alert.textContent,
         buttons: [...document.querySelectorAll('[role=dialog] button')].map((b) => b.textContent) };
)JS";

// What the dialog shows once the update is installed but the client did
// not start again.
constexpr const char* kInstalledShown = R"JS(
const status = document.querySelector('[role=dialog] [role=status]');
if (!status || !status.textContent.startsWith('The update is installed')) return null;
return { status: status.textContent,
         buttons: [...document.querySelectorAll('[role=dialog] button')].map((b) => b.textContent) };
)JS";

// The percent the status line shows while some but not all has arrived.
constexpr const char* kPartialPercent = R"JS(
const status = document.querySelector('[role=dialog] [role=status]');
const percent = status && /^(\d+)%$/.exec(status.textContent);
return percent && Number(percent[1]) > 0 && Number(percent[1]) < 100 ? Number(percent[1]) : null;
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

// The state letter of a process ('R', 'S', 'T' for stopped, 'Z'...), or 0
// when there is no such process.
char process_state(pid_t pid) {
  const std::string stat = read_text("/proc/" + std::to_string(pid) + "/stat");
  auto close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? 0 : stat[close + 2];
}

// The live processes whose program is `program` (also when it has been
// replaced on disk since they started).
std::vector<pid_t> processes_running(const fs::path& program) {
  std::vector<pid_t> found;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code ec;
    const std::string exe = fs::read_symlink(entry.path() / "exe", ec).string();
    if (ec || (exe != program.string() && exe != program.string() + " (deleted)")) continue;
    const pid_t pid = pid_t(std::stol(name));
    if (process_state(pid) != 'Z') found.push_back(pid);
  }
  return found;
}

// Waits until `done` holds, for at most `seconds`.
template <class F>
bool wait_until(F done, int seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

// The names in `dir` other than the program's own.
std::vector<std::string> files_beside_program(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename() != kProgramName) out.push_back(entry.path().filename().string());
  return out;
}

// Makes a folder read-only and writable again, for this test and the
// programs it starts afterwards. Root writes anywhere, so for root the
// folder becomes a read-only mount in a mount namespace of this thread's own
// (private, so nothing reaches the rest of the machine); anyone else loses
// the write permission.
class FolderLock {
 public:
  explicit FolderLock(fs::path dir) : dir_(std::move(dir)) {
    if (::geteuid() != 0) return;
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      error_ = std::string("no mount namespace: ") + std::strerror(errno);
  }
  ~FolderLock() { (void)set(false); }

  fw::Status set(bool read_only) {
    if (!error_.empty()) return fw::fail(error_);
    if (read_only == locked_) return {};
    if (::geteuid() != 0) {
      fs::permissions(dir_, fs::perms(read_only ? 0555 : 0755));
    } else if (read_only) {
      if (::mount(dir_.c_str(), dir_.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
          ::mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        return fw::fail(std::string("read-only mount: ") + std::strerror(errno));
    } else if (::umount2(dir_.c_str(), MNT_DETACH) != 0) {
      return fw::fail(std::string("unmount: ") + std::strerror(errno));
    }
    locked_ = read_only;
    return {};
  }

 private:
  fs::path dir_;
  std::string error_;
  bool locked_ = false;
};

class ClientUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    secret_key_ = QV_UPDATER_TEST_SECKEY;
    if (secret_key_.empty() || !fs::exists(secret_key_))
      GTEST_SKIP() << "the test build has no updater test key (is minisign installed?)";
    home_.emplace("qv-client-update-test");
    // The program as a user would have it: in a folder of its own, which an install replaces.
    app_dir_ = home_->root() / "app";
    program_ = app_dir_ / kProgramName;
    fs::create_directories(app_dir_);
    fs::copy_file(QV_AUTOMATION_EXE, program_);
    fs::permissions(program_, fs::perms(0755));
    installed_ = read_text(program_);
    next_ = read_text(QV_NEXT_EXE);
    start_service();
  }

  void TearDown() override {
    if (driver_ && HasFailure())
      std::fprintf(stderr, "---- driver and shell output ----\n%s\n", driver_->log().c_str());
    driver_.reset();
    // A program the page started is in a session of its own: end it and its web processes.
    for (pid_t pid : processes_running(program_)) {
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
    }
    wait_until([&] { return processes_running(program_).empty(); }, 10);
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

  Json control(const std::string& method, const std::string& path, const Json& body = nullptr) {
    auto answer =
        http_json(method.c_str(), std::string(kService) + "/__control" + path, body.is_null() ? nullptr : &body, 20);
    EXPECT_TRUE(answer) << answer.error();
    if (!answer) return nullptr;
    EXPECT_EQ(answer->status, 200u) << path << ": " << answer->body.dump();
    return answer->body.is_object() ? answer->body["data"] : Json();
  }

  // Puts `package`, signed with `key`, in place as the release `version`.
  void publish_release(const std::string& package, const fs::path& key, const std::string& version,
                       int slice_pause_ms = 15) {
    const fs::path file = home_->root() / "package.bin";
    std::ofstream(file, std::ios::binary) << package;
    const fs::path signature = home_->root() / "package.bin.minisig";
    ASSERT_EQ(run_program({"minisign", "-S", "-s", key.string(), "-m", file.string(), "-x", signature.string(), "-t",
                           "quorvel test package"},
                          home_->root() / "minisign.log"),
              0)
        << read_text(home_->root() / "minisign.log");
    auto put = put_bytes(std::string(kService) + "/__control/desktop-release/package", package);
    ASSERT_TRUE(put) << put.error();
    control("POST", "/desktop-release",
            {{"version", version}, {"signature", read_text(signature)}, {"slicePauseMs", slice_pause_ms}});
  }

  fs::path make_other_key() {
    const fs::path other = home_->root() / "other.key";
    EXPECT_EQ(
        run_program({"minisign", "-G", "-W", "-f", "-p", (home_->root() / "other.pub").string(), "-s", other.string()},
                    home_->root() / "minisign.log"),
        0)
        << read_text(home_->root() / "minisign.log");
    return other;
  }

  void start_shell(const std::vector<std::string>& env = {}) {
    auto environment = home_->environment();
    environment.push_back("LANGUAGE=en_US");  // the page's language follows the web view's, which follows this
    environment.insert(environment.end(), env.begin(), env.end());
    driver_ = std::make_unique<WebDriver>(environment, home_->root() / "driver.log");
    auto opened = driver_->open_app(program_.string(), kStartSeconds);
    ASSERT_TRUE(opened) << opened.error();
  }

  // Runs `probe` (the body of a function) in the page until it answers
  // something truthy; answers that value, or {"timeout": true}.
  Json wait_in_page(const std::string& probe, int seconds = kStepSeconds, const Json& args = Json::array()) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    Json last = {{"timeout", true}};
    while (std::chrono::steady_clock::now() < deadline) {
      auto value = driver_->execute(probe, args);
      if (value && !value->is_null() && *value != false && *value != "") return *value;
      if (!value) last = {{"timeout", true}, {"driver error", value.error()}};
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return last;
  }

  void sign_in() {
    ASSERT_TRUE(wait_until(
        [&] {
          auto sent = driver_->execute_async(sign_in_form_script(kDemoEmail, "quorvel-demo"), Json::array(), 20);
          return sent && *sent == true;
        },
        kStartSeconds))
        << "the sign-in form never showed";
    ASSERT_EQ(wait_in_page("return location.pathname === '/app/home';"), true) << "the sign-in did not reach home";
  }

  void click(const std::string& button) {
    ASSERT_EQ(wait_in_page(kClickButton, kStepSeconds, Json::array({button})), true) << "no button " << button;
  }

  void record_progress() {
    auto recording = driver_->execute(kRecordScript);
    ASSERT_TRUE(recording && *recording == true) << (recording ? recording->dump() : recording.error());
  }

  std::vector<std::string> seen() {
    auto seen = driver_->execute("return window.__updateSeen;");
    std::vector<std::string> out;
    if (seen && seen->is_array())
      for (const auto& entry : *seen) out.push_back(entry.get<std::string>());
    return out;
  }

  // The demo user's registered device once `version` registered it.
  Json device_of_version(const std::string& version, int seconds) {
    Json device;
    wait_until(
        [&] {
          Json devices = control("GET", "/devices?email=demo%40quorvel.test");
          for (const Json& d : devices.is_array() ? devices : Json::array())
            if (d.value("appVersion", "") == version) device = d;
          return !device.is_null();
        },
        seconds);
    return device;
  }

  // Whether the program file is still byte for byte the one first installed.
  bool program_unchanged() { return read_text(program_) == installed_; }

  fs::path secret_key_;
  std::optional<PrivateHome> home_;
  fs::path app_dir_, program_;
  std::string installed_, next_;
  pid_t service_ = -1;
  std::unique_ptr<WebDriver> driver_;
};

TEST_F(ClientUpdateTest, AForcedUpdateThatFailsOffersRetryThenInstallsAndTheClientComesBackAsTheNewVersion) {
  // Installed for its owner and group only: the new program keeps that.
  fs::permissions(program_, fs::perms(0750));
  start_shell();
  if (HasFatalFailure()) return;
  sign_in();
  if (HasFatalFailure()) return;
  const Json before = device_of_version(QV_PACKAGE_VERSION, kStepSeconds);
  ASSERT_TRUE(before.is_object()) << "the signed-in page never registered the device";
  // The first start writes its launch-at-login choice into the store in its own time, on a busy
  // machine after the device registered: the update must keep the file as that write left it.
  const fs::path store = home_->config() / QV_IDENTIFIER / "quorvel-desktop.dat";
  ASSERT_TRUE(wait_until([&] { return read_text(store).find("autostart.enabled") != std::string::npos; }, kStepSeconds))
      << "the first start never stored its launch-at-login choice";
  const std::string store_before = read_text(store);

  // The first attempt fails (the package is signed with another key) and the
  // service gave no download page.
  publish_release(next_, make_other_key(), QV_NEXT_VERSION);
  if (HasFatalFailure()) return;
  control("POST", "/client-update", {{"kind", "force"}, {"latestVersion", QV_NEXT_VERSION}, {"storeUrl", ""}});
  ASSERT_TRUE(driver_->execute("location.reload(); return true;"));
  Json offered = wait_in_page("const d = document.querySelector('[role=dialog]'); return d && d.textContent;");
  EXPECT_NE(offered.dump().find("Update required"), std::string::npos) << offered.dump();
  click("Update");
  Json failed = wait_in_page(kFailedShown);
  // The driver's picture shows the last frame drawn: let the failed phase reach one.
  (void)driver_->execute_async("requestAnimationFrame(() => requestAnimationFrame(() => arguments[0](true)));",
                               Json::array(), 10);
  driver_->save_screenshot("client-update-forced-retry");
  EXPECT_EQ(failed["buttons"], Json::array({"Retry"})) << failed.dump();
  EXPECT_NE(failed.value("alert", "").find("update rejected: signature verification failed"), std::string::npos)
      << failed.dump();
  EXPECT_TRUE(program_unchanged());

  // The cause gone, Retry installs the new program and the page starts it.
  publish_release(next_, secret_key_, QV_NEXT_VERSION);
  if (HasFatalFailure()) return;
  const pid_t old = driver_->program_pid();
  click("Retry");

  const Json after = device_of_version(QV_NEXT_VERSION, kStartSeconds);
  ASSERT_TRUE(after.is_object()) << "the new version never registered the device: "
                                 << control("GET", "/devices").dump();
  EXPECT_EQ(after["deviceId"], before["deviceId"]) << "the same device, still signed in";
  EXPECT_TRUE(read_text(program_) == next_) << "the program is not the new one";
  EXPECT_EQ(fs::status(program_).permissions(), fs::perms(0750));
  EXPECT_EQ(files_beside_program(app_dir_), std::vector<std::string>{});
  EXPECT_EQ(read_text(store), store_before);
  EXPECT_NE(
      read_text(home_->config() / "autostart" / (std::string(QV_IDENTIFIER) + ".desktop")).find(program_.string()),
      std::string::npos)
      << "the launch-at-login entry names the same program";

  // One instance runs, the new one, with its window on screen.
  std::vector<pid_t> running;
  ASSERT_TRUE(wait_until(
      [&] {
        running = processes_running(program_);
        return running.size() == 1 && running[0] != old;
      },
      kStepSeconds))
      << running.size() << " processes run the program";
  XProbe x;
  ASSERT_TRUE(x.ok());
  std::optional<Screenshot> shot;
  EXPECT_TRUE(wait_until(
      [&] {
        auto window = x.window_of(running[0], "Quorvel", 900, 600);
        shot = window && x.viewable(*window) ? x.capture(*window) : std::nullopt;
        return shot && shot->looks_like_a_page();
      },
      kStepSeconds))
      << "the new program's window does not show its page";
  if (shot) shot->save(QV_TEST_RESULTS_DIR, "client-update-new-version.png");
}

TEST_F(ClientUpdateTest, ACancelledDownloadStopsAndRefusedOrCutShortInstallsLeaveTheProgramAsItWas) {
  FolderLock lock(app_dir_);
  // Slow enough to cancel midway.
  publish_release(next_, secret_key_, QV_NEXT_VERSION, 500);
  if (HasFatalFailure()) return;
  control("POST", "/client-update", {{"kind", "soft"}, {"latestVersion", QV_NEXT_VERSION}, {"storeUrl", kStoreUrl}});
  start_shell({"QUORVEL_AUTOMATION_STOP_BEFORE_REPLACE=1"});
  if (HasFatalFailure()) return;
  Json offered = wait_in_page("const d = document.querySelector('[role=dialog]'); return d && d.textContent;");
  EXPECT_NE(offered.dump().find("Update available"), std::string::npos) << offered.dump();

  // Cancel ends the transfer: the stand-in sees the connection closed well before the end.
  click("Update");
  EXPECT_TRUE(wait_in_page(kPartialPercent).is_number()) << "no progress shown";
  click("Cancel");
  Json download;
  EXPECT_TRUE(wait_until(
      [&] {
        download = control("GET", "/desktop-release/downloads")[0];
        return download.value("closedEarly", false);
      },
      kStepSeconds))
      << download.dump();
  EXPECT_LT(download.value("sent", 0u), next_.size() / 2) << download.dump();
  EXPECT_EQ(wait_in_page(kDialogButtons), Json::array({"Later", "Update"}));

  // A folder that cannot be written is refused before any byte is
  // downloaded, and the failure says which folder and why.
  if (auto locked = lock.set(true); !locked) {
    std::fprintf(stderr, "[client_update_test] skipping the read-only folder: %s\n", locked.error().c_str());
  } else {
    const std::size_t downloads = control("GET", "/desktop-release/downloads").size();
    click("Update");
    Json failed = wait_in_page(kFailedShown);
    EXPECT_EQ(failed["buttons"], Json::array({"Open download page", "Update"})) << failed.dump();
    EXPECT_NE(failed.value("alert", "").find("install failed: the folder " + app_dir_.string() + " is not writable ("),
              std::string::npos)
        << failed.dump();
    EXPECT_EQ(control("GET", "/desktop-release/downloads").size(), downloads) << "the package was asked for";
    EXPECT_TRUE(lock.set(false));
    EXPECT_TRUE(program_unchanged());
  }

  // Each refusal shows its reason, leaves the program as it was (the old one
  // still running) and offers the download page.
  std::string other_machine = next_;
  other_machine[18] = kOtherMachine;  // e_machine, little-endian
  other_machine[19] = 0;
  const std::string no_loader = with_missing_interpreter(next_);
  ASSERT_NE(no_loader, next_) << "the new program names no interpreter";
  struct Case {
    const char* name;
    std::string package;
    fs::path key;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"signed by another key", next_, make_other_key(), "update rejected: signature verification failed"},
      {"not a program for this machine", other_machine, secret_key_,
       std::string("install failed: the package is not a program for this computer: ") + kMachines},
      {"a program whose interpreter does not exist", no_loader, secret_key_,
       "install failed: the new program does not start on this computer: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    publish_release(c.package, c.key, QV_NEXT_VERSION);
    if (HasFatalFailure()) return;
    record_progress();
    click("Update");
    Json failed = wait_in_page(kFailedShown);
    EXPECT_EQ(failed["buttons"], Json::array({"Open download page", "Update"})) << failed.dump();
    EXPECT_NE(failed.value("alert", "").find(c.error), std::string::npos) << failed.dump();
    EXPECT_TRUE(program_unchanged());
    EXPECT_EQ(files_beside_program(app_dir_), std::vector<std::string>{});
    const char state = process_state(driver_->program_pid());
    EXPECT_TRUE(state != 0 && state != 'Z' && state != 'T') << "the old client is in state " << state;
  }
  // The last dialog download went all the way, with progress between the ends.
  std::string all;
  bool partial = false;
  for (const auto& step : seen()) {
    all += step + "\n";
    auto bar = step.find('|');
    if (bar == std::string::npos || bar + 1 >= step.size()) continue;
    int percent = std::atoi(step.c_str() + bar + 1);
    partial = partial || (percent > 0 && percent < 100 && step.starts_with(std::to_string(percent) + "%"));
  }
  EXPECT_TRUE(partial) << "no progress between 0 and 100 %:\n" << all;

  // Killed between writing the new program and the rename: the old program
  // stays, and the next start removes what the install left.
  publish_release(next_, secret_key_, QV_NEXT_VERSION);
  if (HasFatalFailure()) return;
  const pid_t shell = driver_->program_pid();
  click("Update");
  ASSERT_TRUE(wait_until([&] { return process_state(shell) == 'T'; }, kStepSeconds)) << "the install never paused";
  const std::vector<std::string> left = files_beside_program(app_dir_);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(left[0].starts_with(std::string(".") + kProgramName + ".update-")) << left[0];
  kill(shell, SIGKILL);
  ASSERT_TRUE(wait_until([&] { return process_state(shell) == 0 || process_state(shell) == 'Z'; }, kStepSeconds));
  EXPECT_TRUE(program_unchanged());
  driver_.reset();

  start_shell({"QUORVEL_AUTOMATION_STOP_BEFORE_REPLACE=1"});
  if (HasFatalFailure()) return;
  auto info = driver_->execute_async("window.__QUORVEL_IPC__.invoke('get_desktop_device_info', {}).then(arguments[0]);",
                                     Json::array(), kStepSeconds);
  ASSERT_TRUE(info) << info.error();
  EXPECT_EQ((*info)["appVersion"], QV_PACKAGE_VERSION) << "the old program runs again";
  EXPECT_TRUE(wait_until([&] { return files_beside_program(app_dir_).empty(); }, kStepSeconds))
      << "the temporary file stayed";

  // The install goes through, but the new program then cannot start (its
  // interpreter goes missing between the check and the rename): the page
  // says that the update is installed and offers to quit.
  click("Update");
  const pid_t paused = driver_->program_pid();
  ASSERT_TRUE(wait_until([&] { return process_state(paused) == 'T'; }, kStepSeconds)) << "the install never paused";
  const std::vector<std::string> written = files_beside_program(app_dir_);
  ASSERT_EQ(written.size(), 1u);
  std::ofstream(app_dir_ / written[0], std::ios::binary | std::ios::trunc) << no_loader;
  kill(paused, SIGCONT);
  Json installed = wait_in_page(kInstalledShown);
  (void)driver_->execute_async("requestAnimationFrame(() => requestAnimationFrame(() => arguments[0](true)));",
                               Json::array(), 10);
  driver_->save_screenshot("client-update-installed-restart-failed");
  EXPECT_EQ(installed["buttons"], Json::array({"Quit"})) << installed.dump();
  EXPECT_TRUE(read_text(program_) == no_loader) << "the new program is not in place";
  auto quit = driver_->execute(kClickButtonLater, Json::array({"Quit"}));
  ASSERT_TRUE(quit && *quit == true) << (quit ? quit->dump() : quit.error());
  EXPECT_TRUE(wait_until([&] { return processes_running(program_).empty(); }, kStepSeconds))
      << "the client did not quit";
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

#endif  // QV_AUTOMATION_EXE

}  // namespace
}  // namespace qv::test
