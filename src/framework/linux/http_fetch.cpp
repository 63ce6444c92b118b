/*
 * Runs a blocking GET on the calling thread and gathers the body in memory, following redirects by
 * hand so that each new address passes check_fetch_url before it is contacted. One GCancellable is
 * shared by the Deadline thread, the FetchCancel link and the libsoup calls; when either side
 * trips it, the blocked call returns with an error. The flags left behind then tell a user's
 * cancel from a timeout. The cancellable must outlive both helpers, which http_get ensures by
 * declaring it first.
 */
#include "framework/linux/http_fetch.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace qv::fw {
namespace {

template <class T>
struct GObjectDeleter {
  void operator()(T* p) const {
    if (p) g_object_unref(p);
  }
};
template <class T>
using GPtr = std::unique_ptr<T, GObjectDeleter<T>>;

// Takes ownership: the error is freed here, so the caller's pointer must not be used again. A null
// error still yields a message.
std::string take_error(GError* error) {
  std::string message = error ? error->message : "unknown error";
  if (error) g_error_free(error);
  return message;
}

// Cancels the request when the deadline passes; finished() stops it early.
class Deadline {
 public:
  // Without a timeout no thread starts and expired() stays false. The end time is computed here,
  // before the thread runs, so a slow thread start does not lengthen it. It covers all redirects
  // together, not each hop.
  Deadline(GCancellable* cancellable, std::optional<std::chrono::milliseconds> timeout) {
    if (!timeout) return;
    thread_ = std::thread([this, cancellable, at = std::chrono::steady_clock::now() + *timeout] {
      std::unique_lock lock(mutex_);
      if (!done_cv_.wait_until(lock, at, [this] { return done_; })) {
        // Set before cancelling, so that the request thread woken by the cancel already sees
        // expired() as true.
        expired_ = true;
        g_cancellable_cancel(cancellable);
      }
    });
  }
  ~Deadline() { finished(); }
  // May be called more than once, as only a joinable thread is joined. Setting done_ under the
  // lock keeps the watchdog from missing the wake-up between testing the flag and going to sleep.
  void finished() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    done_cv_.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  bool expired() const { return expired_.load(); }

 private:
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool done_ = false;
  std::atomic<bool> expired_{false};
  std::thread thread_;
};

}  // namespace

// Ties a FetchCancel to the request that is running.
class FetchCancelLink {
 public:
  // Publishing the pointer and testing cancelled_ happen under one lock, so a cancel() that came
  // earlier is applied here and a later one finds running_ set. There is one running_ slot, so a
  // FetchCancel serves one request at a time.
  FetchCancelLink(FetchCancel* cancel, GCancellable* cancellable) : cancel_(cancel) {
    if (!cancel_) return;
    std::lock_guard lock(cancel_->mutex_);
    cancel_->running_ = cancellable;
    if (cancel_->cancelled_) g_cancellable_cancel(cancellable);
  }
  // Clears the pointer under the lock while the cancellable still exists, so cancel() can't reach
  // a freed object.
  ~FetchCancelLink() {
    if (!cancel_) return;
    std::lock_guard lock(cancel_->mutex_);
    cancel_->running_ = nullptr;
  }
  FetchCancelLink(const FetchCancelLink&) = delete;
  FetchCancelLink& operator=(const FetchCancelLink&) = delete;

 private:
  FetchCancel* cancel_;
};

// The flag is never reset: once cancelled, the object also ends every later request linked to it.
void FetchCancel::cancel() {
  std::lock_guard lock(mutex_);
  cancelled_ = true;
  if (running_) g_cancellable_cancel(static_cast<GCancellable*>(running_));
}

bool FetchCancel::cancelled() const {
  std::lock_guard lock(mutex_);
  return cancelled_;
}

Status check_fetch_url(const std::string& url) {
  GError* error = nullptr;
  GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, &error);
  if (!uri) return fail("invalid address " + url + ": " + take_error(error));
  std::string scheme = g_uri_get_scheme(uri);
  const char* host = g_uri_get_host(uri);
  bool loopback = false;
  if (host) {
    if (GInetAddress* addr = g_inet_address_new_from_string(host)) {
      loopback = g_inet_address_get_is_loopback(addr);
      g_object_unref(addr);
    }
  }
  // host points into uri, so it has to be tested before the unref; the scheme was copied for the
  // same reason.
  bool has_host = host && *host;
  g_uri_unref(uri);
  if (!has_host) return fail("invalid address " + url + ": no host");
  if (g_ascii_strcasecmp(scheme.c_str(), "https") == 0) return {};
  if (g_ascii_strcasecmp(scheme.c_str(), "http") == 0) {
    if (loopback) return {};
    return fail("refusing plain http to " + url + ": only https is allowed");
  }
  return fail("refusing " + url + ": only https is allowed");
}

Result<HttpResponse> http_get(const std::string& start_url, const FetchOptions& options) {
  // libsoup's "timeout" property counts whole seconds of socket inactivity, the unit of
  // idle_timeout, and 0 turns it off.
  GPtr<SoupSession> session(soup_session_new_with_options("timeout", guint(options.idle_timeout.count()), nullptr));
  // Lengths and chunks are those of the bytes on the wire: no transparent
  // decompression.
  soup_session_remove_feature_by_type(session.get(), SOUP_TYPE_CONTENT_DECODER);
  GPtr<GCancellable> cancellable(g_cancellable_new());
  Deadline deadline(cancellable.get(), options.timeout);
  FetchCancelLink link(options.cancel.get(), cancellable.get());
  // The library reports a cancel and an expired deadline alike, so the flags are asked first. A
  // user's cancel wins over the deadline, and the given message is used only when neither
  // happened.
  auto failed = [&](std::string message) -> Result<HttpResponse> {
    if (options.cancel && options.cancel->cancelled()) return fail("cancelled");
    if (deadline.expired())
      return fail("the request timed out after " + std::to_string(options.timeout->count()) + " ms");
    return fail(std::move(message));
  };

  std::string url = start_url;
  for (int redirects = 0;; ++redirects) {
    if (auto st = check_fetch_url(url); !st) return fail(st.error());
    GPtr<SoupMessage> msg(soup_message_new("GET", url.c_str()));
    if (!msg) return fail("invalid address " + url);
    // Otherwise libsoup would follow redirects itself, past the address check at the top of the
    // loop.
    soup_message_add_flags(msg.get(), SOUP_MESSAGE_NO_REDIRECT);

    GError* error = nullptr;
    GPtr<GInputStream> in(soup_session_send(session.get(), msg.get(), cancellable.get(), &error));
    if (!in) return failed(url + ": " + take_error(error));

    HttpResponse response;
    response.status = soup_message_get_status(msg.get());
    if (const char* reason = soup_message_get_reason_phrase(msg.get())) response.reason = reason;
    SoupMessageHeaders* headers = soup_message_get_response_headers(msg.get());

    if (SOUP_STATUS_IS_REDIRECTION(response.status)) {
      const char* location = soup_message_headers_get_one(headers, "Location");
      // A 3xx answer without a Location can't be followed; it drops to the non-2xx return below
      // and goes to the caller as it is.
      if (location) {
        g_input_stream_close(in.get(), nullptr, nullptr);
        // redirects is 0 at the first answer, so five redirects are followed and a sixth one
        // fails.
        if (redirects >= 5) return fail(start_url + ": too many redirects");
        GError* rel_error = nullptr;
        char* next = g_uri_resolve_relative(url.c_str(), location, G_URI_FLAGS_NONE, &rel_error);
        if (!next) return fail(url + ": bad redirect: " + take_error(rel_error));
        url = next;
        g_free(next);
        continue;
      }
    }
    if (!SOUP_STATUS_IS_SUCCESSFUL(response.status)) {
      g_input_stream_close(in.get(), nullptr, nullptr);
      return response;
    }

    std::optional<std::uint64_t> length;
    if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH)
      length = std::uint64_t(soup_message_headers_get_content_length(headers));
    // Tested before the reserve, so an oversized declared length never leads to an allocation.
    // Without a length, only the running check in the loop limits the body.
    if (length && *length > options.max_body)
      return fail(url + ": the answer is larger than " + std::to_string(options.max_body) + " bytes");
    if (length) response.body.reserve(std::size_t(*length));
    if (options.on_start) options.on_start(length);

    std::vector<std::uint8_t> chunk(64 * 1024);
    for (;;) {
      gssize n = g_input_stream_read(in.get(), chunk.data(), chunk.size(), cancellable.get(), &error);
      if (n < 0) return failed(url + ": " + take_error(error));
      if (n == 0) break;
      // Checked before appending, so the body never grows past max_body; one of exactly that size
      // is accepted.
      if (response.body.size() + std::size_t(n) > options.max_body)
        return fail(url + ": the answer is larger than " + std::to_string(options.max_body) + " bytes");
      response.body.insert(response.body.end(), chunk.begin(), chunk.begin() + n);
      if (options.on_chunk) options.on_chunk(std::size_t(n));
    }
    g_input_stream_close(in.get(), nullptr, nullptr);
    // An early end of the stream reads like a normal one, so the count decides: 600 bytes received
    // of 1000 declared is an error, not a short body.
    if (length && response.body.size() != *length)
      return fail(url + ": the connection closed after " + std::to_string(response.body.size()) + " of " +
                  std::to_string(*length) + " bytes");
    return response;
  }
}

}  // namespace qv::fw
