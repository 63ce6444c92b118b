// One HTTP request from a test to a local server (the WebDriver, the stand-in
// service), with a deadline and no proxy.
#pragma once

#include <string>

#include "framework/result.h"

namespace qv::test {

struct HttpAnswer {
  unsigned status = 0;
  std::string body;
};

fw::Result<HttpAnswer> http_request(const std::string& method, const std::string& url, const std::string& body = "",
                                    const std::string& content_type = "application/json; charset=utf-8",
                                    int seconds = 20);

}  // namespace qv::test
