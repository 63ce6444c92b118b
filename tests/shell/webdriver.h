// WebKit's WebDriver (WebKitWebDriver, from webkit2gtk-driver) driving a
// program built with QUORVEL_AUTOMATION, over the driver's HTTP interface.
// Every request has a deadline, and the driver, the program it started and
// the program's web processes all end with this object.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/json.h"
#include "framework/result.h"

namespace qv::test {

// W3C WebDriver key values.
inline constexpr const char* kTab = "\uE004";
inline constexpr const char* kEnter = "\uE007";
inline constexpr const char* kShift = "\uE008";
inline constexpr const char* kEscape = "\uE00C";

class WebDriver {
 public:
  // Starts the driver on a free local port in a process group of its own,
  // with `env` (which the program it starts inherits) and its output in
  // `log`.
  WebDriver(const std::vector<std::string>& env, std::filesystem::path log);
  // Ends the session, then the whole group: the driver, the program and
  // the program's web processes.
  ~WebDriver();
  WebDriver(const WebDriver&) = delete;
  WebDriver& operator=(const WebDriver&) = delete;

  // A session whose browser is `binary` started with `args`: the driver
  // starts the program and attaches to its window.
  fw::Status start_session(const std::string& binary, const std::vector<std::string>& args, int seconds);
  // The address the session's browsing context shows.
  fw::Result<std::string> url();
  // Runs `script`, the body of a function, in the page with `args` and
  // answers what it returns.
  fw::Result<fw::Json> execute(const std::string& script, const fw::Json& args = fw::Json::array());
  // The same for a script that answers by calling its last argument; the
  // script may take up to `seconds`.
  fw::Result<fw::Json> execute_async(const std::string& script, const fw::Json& args, int seconds);
  // Waits until the page at `origin` has loaded and `ready` (a script
  // expression) holds in it.
  fw::Status wait_for_page(const std::string& origin, const std::string& ready, int seconds);
  // A session on the app `binary` started for automation; waits until its
  // page has loaded with the bridge to the shell in place.
  fw::Status open_app(const std::string& binary, int seconds);

  // Presses each chord in turn as the keyboard would, through the driver's
  // actions: a chord's keys go down in order and up in reverse. Keys are
  // W3C key values, such as kTab or "a".
  fw::Status press(const std::vector<std::vector<std::string>>& chords);

  // The page as the web view draws it, as PNG bytes.
  fw::Result<std::string> screenshot();
  // The same, written to the test results as `<name>.png` for a person to
  // look at; a failure only leaves the picture out.
  void save_screenshot(const std::string& name);

  // The program the driver started, or -1.
  pid_t program_pid() const;
  std::string log() const;

 private:
  fw::Result<fw::Json> request(const char* method, const std::string& path, const fw::Json* body, int seconds);
  void end_session();

  std::filesystem::path log_;
  pid_t pid_ = -1;
  int port_ = 0;
  std::string session_;
};

}  // namespace qv::test
