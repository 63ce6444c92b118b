/*
 * Drives a program through WebKitWebDriver: it spawns the driver, opens one session on the
 * program, and turns each operation into an HTTP request whose "value" is unwrapped by request().
 * start_session has to succeed before the page methods are used, since they build their paths from
 * session_; open_app does this and then polls until the page is usable. Failures come back as
 * results with the driver's own error text. On destruction the session is ended first, while the
 * driver can still answer, and then the process group is killed.
 */
#include "shell/webdriver.h"

#include "shell/http_json.h"
#include "shell/private_home.h"

#include <fcntl.h>
#include <glib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace qv::test {
namespace {

using Clock = std::chrono::steady_clock;

// The WebDriver error of an answer: {"value": {"error", "message"}}.
std::string driver_error(const fw::Json& answer, unsigned status) {
  // The parts are dumped as JSON, so strings keep their quotes: a 404 with error "no such window"
  // and message "gone" reads HTTP 404: "no such window" "gone".
  std::string text = "HTTP " + std::to_string(status);
  if (answer.is_object() && answer.contains("value") && answer["value"].is_object()) {
    const fw::Json& value = answer["value"];
    if (value.contains("error")) text += ": " + value["error"].dump();
    if (value.contains("message")) text += " " + value["message"].dump();
  }
  return text;
}

}  // namespace

WebDriver::WebDriver(const std::vector<std::string>& env, std::filesystem::path log) : log_(std::move(log)) {
  port_ = free_local_port();
  // Port 0 means none was found. pid_ then stays -1, and request() fails instead of connecting.
  if (!port_) return;
  pid_ = spawn_in_own_group({"WebKitWebDriver", "--port=" + std::to_string(port_)}, env, log_);
}

WebDriver::~WebDriver() {
  if (pid_ <= 0) return;
  end_session();
  kill(-pid_, SIGKILL);  // the group: the driver, the program, its web processes
  int status = 0;
  // Reaps the driver, so it does not stay behind as a zombie of the test process.
  waitpid(pid_, &status, 0);
}

fw::Result<fw::Json> WebDriver::request(const char* method, const std::string& path, const fw::Json* body,
                                        int seconds) {
  if (pid_ <= 0 || !port_) return fw::fail("the driver did not start");
  auto answer = http_json(method, "http://127.0.0.1:" + std::to_string(port_) + path, body, seconds);
  if (!answer) return fw::fail(std::string(method) + " " + path + ": " + answer.error());
  const fw::Json& value = answer->body;
  if (answer->status != 200 || !value.is_object() || !value.contains("value"))
    return fw::fail(std::string(method) + " " + path + ": " + driver_error(value, answer->status));
  return value["value"];
}

fw::Status WebDriver::start_session(const std::string& binary, const std::vector<std::string>& args, int seconds) {
  // One deadline covers both the wait for the driver and the creation of the session.
  auto deadline = Clock::now() + std::chrono::seconds(seconds);
  // The driver answers its status once it listens.
  for (;;) {
    int status = 0;
    // pid_ is tested first because waitpid(-1) would reap some other child of the test. After an
    // exit is seen, -1 also keeps the destructor from signalling a stale group.
    if (pid_ <= 0 || waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return fw::fail("WebKitWebDriver did not start (is webkit2gtk-driver installed?)");
    }
    auto ready = request("GET", "/status", nullptr, 5);
    // An answer without "ready" counts as not ready, and the loop asks again.
    if (ready && ready->value("ready", false)) break;
    if (Clock::now() > deadline) return fw::fail("WebKitWebDriver never became ready");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  fw::Json capabilities = {
      {"capabilities", {{"alwaysMatch", {{"webkitgtk:browserOptions", {{"binary", binary}, {"args", args}}}}}}}};
  // The time left is cut to whole seconds but is at least 5. With 30 seconds and a driver ready
  // after 2.3, 27 remain; ready after 28, the request still gets 5 and may run past the deadline.
  int left = int(std::chrono::duration_cast<std::chrono::seconds>(deadline - Clock::now()).count());
  auto created = request("POST", "/session", &capabilities, std::max(left, 5));
  if (!created) return fw::fail(created.error());
  if (!created->contains("sessionId") || !(*created)["sessionId"].is_string())
    return fw::fail("no session id in " + created->dump());
  session_ = (*created)["sessionId"].get<std::string>();
  return {};
}

fw::Result<std::string> WebDriver::url() {
  auto value = request("GET", "/session/" + session_ + "/url", nullptr, 10);
  if (!value) return fw::fail(value.error());
  if (!value->is_string()) return fw::fail("the address is not a string: " + value->dump());
  return value->get<std::string>();
}

fw::Result<fw::Json> WebDriver::execute(const std::string& script, const fw::Json& args) {
  fw::Json body = {{"script", script}, {"args", args}};
  return request("POST", "/session/" + session_ + "/execute/sync", &body, 20);
}

fw::Result<fw::Json> WebDriver::execute_async(const std::string& script, const fw::Json& args, int seconds) {
  // The driver takes milliseconds, and the setting stays in force for later scripts of the
  // session.
  fw::Json timeouts = {{"script", seconds * 1000}};
  if (auto set = request("POST", "/session/" + session_ + "/timeouts", &timeouts, 10); !set)
    return fw::fail(set.error());
  fw::Json body = {{"script", script}, {"args", args}};
  // HTTP waits 10 seconds longer than the script may take, so the driver's own timeout error
  // arrives first: for 30, the script gets 30000 ms and the request 40 s.
  return request("POST", "/session/" + session_ + "/execute/async", &body, seconds + 10);
}

fw::Status WebDriver::press(const std::vector<std::vector<std::string>>& chords) {
  // All chords go into one sequence. {{kShift, kTab}, {"a"}} becomes Shift down, Tab down, Tab up,
  // Shift up, a down, a up, so no key is still held when the next chord begins.
  fw::Json keys = fw::Json::array();
  for (const auto& chord : chords) {
    for (const auto& key : chord) keys.push_back({{"type", "keyDown"}, {"value", key}});
    for (auto key = chord.rbegin(); key != chord.rend(); ++key) keys.push_back({{"type", "keyUp"}, {"value", *key}});
  }
  fw::Json keyboard = {{"type", "key"}, {"id", "keyboard"}, {"actions", keys}};
  fw::Json body = {{"actions", fw::Json::array({keyboard})}};
  if (auto done = request("POST", "/session/" + session_ + "/actions", &body, 20); !done) return fw::fail(done.error());
  return {};
}

fw::Status WebDriver::wait_for_page(const std::string& origin, const std::string& ready, int seconds) {
  auto deadline = Clock::now() + std::chrono::seconds(seconds);
  // Holds the latest reason for not being ready, so the final failure tells where the wait got
  // stuck.
  std::string last = "nothing yet";
  while (Clock::now() < deadline) {
    // Errors are retried until the deadline. The "/" added to the origin below keeps a longer host
    // name with the same beginning from matching.
    auto address = url();
    if (!address) {
      last = address.error();
    } else if (!address->starts_with(origin + "/")) {
      last = "the page is at " + *address;
    } else {
      // `ready` is pasted in as an expression, and Boolean() turns a truthy result such as an
      // object into the plain true compared below.
      auto loaded = execute("return document.readyState === 'complete' && Boolean(" + ready + ");");
      if (loaded && *loaded == true) return {};
      last = loaded ? "the page at " + *address + " is not ready" : loaded.error();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return fw::fail("the page never came: " + last);
}

fw::Status WebDriver::open_app(const std::string& binary, int seconds) {
  // `seconds` is given to each of the two steps in turn, so the whole may take about twice as
  // long.
  if (auto session = start_session(binary, {"--automation"}, seconds); !session) return session;
  return wait_for_page("quorvel://localhost", "typeof window.__QUORVEL_IPC__ === 'object'", seconds);
}

fw::Result<std::string> WebDriver::screenshot() {
  auto value = request("GET", "/session/" + session_ + "/screenshot", nullptr, 20);
  if (!value) return fw::fail(value.error());
  if (!value->is_string()) return fw::fail("the screenshot is not a string");
  const std::string text = value->get<std::string>();
  gsize size = 0;
  guchar* bytes = g_base64_decode(text.c_str(), &size);
  // PNG data contains zero bytes, so the string is built from the decoded size and not up to a
  // terminator.
  std::string png(reinterpret_cast<const char*>(bytes), size);
  g_free(bytes);
  return png;
}

void WebDriver::save_screenshot(const std::string& name) {
  auto png = screenshot();
  if (!png) return;
  std::filesystem::create_directories(QV_TEST_RESULTS_DIR);
  const std::filesystem::path path = std::filesystem::path(QV_TEST_RESULTS_DIR) / (name + ".png");
  std::ofstream(path, std::ios::binary) << *png;
  std::fprintf(stderr, "screenshot: %s\n", path.c_str());
}

// Looks through /proc for a direct child of the driver and returns the first that is not a zombie.
// If /proc cannot be opened the loop has nothing to visit and the result is -1.
pid_t WebDriver::program_pid() const {
  if (pid_ <= 0) return -1;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // "pid (name) state ppid ...", where the name may hold anything.
    auto close = stat.rfind(')');
    // A process that ended after the listing leaves an empty text and is skipped here.
    if (close == std::string::npos) continue;
    // Starting after the last ")" keeps a name with brackets or spaces from shifting the fields:
    // "812 (a) b) S 800" leaves "S 800", so the state is S and the parent 800.
    std::istringstream rest(stat.substr(close + 1));
    std::string state;
    pid_t parent = 0;
    if (rest >> state >> parent && parent == pid_ && state != "Z") return pid_t(std::stol(name));
  }
  return -1;
}

std::string WebDriver::log() const {
  std::ifstream in(log_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WebDriver::end_session() {
  if (session_.empty()) return;
  // The driver ends the program as the session ends; the answer does not
  // matter (the window "main" does not close on request).
  (void)request("DELETE", "/session/" + session_, nullptr, 5);
  // An empty id turns a second call into a no-op.
  session_.clear();
}

}  // namespace qv::test
