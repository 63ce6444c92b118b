// Small HTTP helpers for the shell tests: JSON requests to local servers
// (WebKit's WebDriver, the stand-in service) and a free loopback port.
#pragma once

#include <string>

#include "framework/json.h"
#include "framework/result.h"

namespace qv::test {

struct HttpAnswer {
  unsigned status = 0;
  fw::Json body;  // discarded (is_discarded()) when the body is not JSON
};

// One request with an optional JSON body and bearer token, answered within
// `seconds`; fails only when no answer arrived.
fw::Result<HttpAnswer> http_json(const char* method, const std::string& url, const fw::Json* body, int seconds,
                                 const std::string& bearer = {});

// A loopback port that was free a moment ago, or 0.
int free_local_port();

}  // namespace qv::test
