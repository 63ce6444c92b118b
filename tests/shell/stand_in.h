// The stand-in service for the shell's end-to-end tests: its own process on a
// loopback port chosen when it starts, so that two runs on one machine never
// collide, ended with this object.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/json.h"
#include "framework/result.h"

namespace qv::test {

class StandIn {
 public:
  // Starts scripts/start-dev-service.sh with `env` and its output in `log`,
  // and waits up to `seconds` until it listens.
  StandIn(const std::vector<std::string>& env, std::filesystem::path log, int seconds);
  ~StandIn();
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

  // "" when it did not start; error() says why.
  const std::string& url() const { return url_; }
  const std::string& error() const { return error_; }
  // A call of the REST API ("/api" + path) or of the control API
  // ("/__control" + path): the envelope's data, or the failure.
  fw::Result<fw::Json> api(const char* method, const std::string& path, const fw::Json* body = nullptr,
                           const std::string& token = {});
  fw::Result<fw::Json> control(const char* method, const std::string& path, const fw::Json* body = nullptr);
  // Signs in with a password; the access token.
  fw::Result<std::string> sign_in(const std::string& email, const std::string& password);

 private:
  fw::Result<fw::Json> call(const char* method, const std::string& path, const fw::Json* body,
                            const std::string& token);

  std::filesystem::path log_;
  pid_t pid_ = -1;
  std::string url_;
  std::string error_;
};

}  // namespace qv::test
