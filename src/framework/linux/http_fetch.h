// Blocking HTTP GET over libsoup, for worker threads only (never the main
// thread). HTTPS is checked against the system's certificate store; plain
// http is allowed only to literal loopback addresses (127.0.0.0/8, ::1), so a
// local test server can stand in for the update host.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/result.h"

namespace qv::fw {

struct HttpResponse {
  unsigned status = 0;
  std::string reason;
  std::vector<std::uint8_t> body;
};

// Ends a request from another thread: the transfer stops at once, the
// connection closes and http_get answers "cancelled". Cancelling before the
// request starts makes it fail without connecting.
class FetchCancel {
 public:
  void cancel();
  bool cancelled() const;

 private:
  friend class FetchCancelLink;
  mutable std::mutex mutex_;
  bool cancelled_ = false;
  void* running_ = nullptr;  // the running request's GCancellable
};

struct FetchOptions {
  // Deadline for the whole request, body included; none: only the
  // inactivity timeout applies.
  std::optional<std::chrono::milliseconds> timeout;
  // No byte for this long ends the request.
  std::chrono::seconds idle_timeout{60};
  // Larger bodies are refused.
  std::size_t max_body = std::size_t(512) << 20;
  // For a 2xx answer: once the headers are in (the length when the server
  // gave one), then for every chunk of the body as it arrives.
  std::function<void(std::optional<std::uint64_t> content_length)> on_start;
  std::function<void(std::size_t chunk_length)> on_chunk;
  std::shared_ptr<FetchCancel> cancel;
};

// https, or http to a literal loopback address; anything else is refused.
Status check_fetch_url(const std::string& url);

// Follows up to five redirects, each checked like the first address. A non-2xx
// status is an answer, not an error; only 2xx bodies are read.
Result<HttpResponse> http_get(const std::string& url, const FetchOptions& options);

}  // namespace qv::fw
