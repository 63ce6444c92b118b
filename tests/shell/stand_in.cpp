/*
 * Starts the development service as a child process, learns its address by polling its log, and
 * wraps its HTTP interface. Construction ends with either an address in url_ or a reason in
 * error_, and call() returns that reason while there is no address. api() and control() add their
 * path prefix and go through call(); sign_in() builds on api().
 */
#include "shell/stand_in.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "shell/http_json.h"
#include "shell/private_home.h"

namespace qv::test {

StandIn::StandIn(const std::vector<std::string>& env, std::filesystem::path log, int seconds) : log_(std::move(log)) {
  std::vector<std::string> service_env = env;
  // Port 0: the system picks a free one, which the service writes to its log.
  service_env.push_back("QUORVEL_DEV_SERVICE_PORT=0");
  service_env.push_back("QUORVEL_DEV_SERVICE_QUIET=1");
  pid_ = spawn_in_own_group({std::string(QV_SOURCE_DIR) + "/scripts/start-dev-service.sh"}, service_env, log_);
  if (pid_ <= 0) {
    error_ = "the stand-in service did not start";
    return;
  }
  static const std::regex listening("listening on (http://127\\.0\\.0\\.1:[0-9]+)");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    const std::string output = text.str();
    std::smatch found;
    if (std::regex_search(output, found, listening)) {
      url_ = found[1];
      return;
    }
    int status = 0;
    // WNOHANG returns at once while the child runs. Once the child is reaped its pid may be
    // reused, so pid_ is reset and the destructor signals nothing.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      error_ = "the stand-in service ended: " + output;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // pid_ stays set here, so the destructor still ends a service that was too slow.
  error_ = "the stand-in service never listened";
}

StandIn::~StandIn() {
  if (pid_ <= 0) return;
  // The negative pid signals the whole group, which reaches what the script started as well as the
  // script.
  kill(-pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

fw::Result<fw::Json> StandIn::call(const char* method, const std::string& path, const fw::Json* body,
                                   const std::string& token) {
  if (url_.empty()) return fw::fail(error_);
  auto answer = http_json(method, url_ + path, body, 20, token);
  if (!answer) return fw::fail(answer.error());
  const fw::Json& envelope = answer->body;
  if (answer->status != 200 || !envelope.is_object())
    return fw::fail(std::string(method) + " " + path + " answered " + std::to_string(answer->status) + ": " +
                    envelope.dump());
  // A 200 answer without "data" is a success that carries a null value.
  return envelope.contains("data") ? envelope["data"] : fw::Json();
}

fw::Result<fw::Json> StandIn::api(const char* method, const std::string& path, const fw::Json* body,
                                  const std::string& token) {
  return call(method, "/api" + path, body, token);
}

fw::Result<fw::Json> StandIn::control(const char* method, const std::string& path, const fw::Json* body) {
  return call(method, "/__control" + path, body, {});
}

fw::Result<std::string> StandIn::sign_in(const std::string& email, const std::string& password) {
  const fw::Json body = {{"account", email}, {"password", password}};
  auto answer = api("POST", "/auth/login", &body);
  if (!answer) return fw::fail(answer.error());
  if (!answer->contains("access_token") || !(*answer)["access_token"].is_string())
    return fw::fail("no token in " + answer->dump());
  return (*answer)["access_token"].get<std::string>();
}

}  // namespace qv::test
