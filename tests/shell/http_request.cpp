/*
 * Sends one blocking request with a plain text body and hands back the status and the reply's raw
 * bytes, leaving any parsing to the caller. The session lives for a single call, so no connection
 * or cookie carries over to the next.
 */
#include "shell/http_request.h"

#include <libsoup/soup.h>

namespace qv::test {

fw::Result<HttpAnswer> http_request(const std::string& method, const std::string& url, const std::string& body,
                                    const std::string& content_type, int seconds) {
  SoupSession* session = soup_session_new_with_options("timeout", guint(seconds), "proxy-resolver", nullptr, nullptr);
  SoupMessage* message = soup_message_new(method.c_str(), url.c_str());
  if (!message) {
    g_object_unref(session);
    return fw::fail("not an address: " + url);
  }
  // An empty body means none is attached, and then content_type goes unused.
  if (!body.empty()) {
    GBytes* bytes = g_bytes_new(body.data(), body.size());
    soup_message_set_request_body_from_bytes(message, content_type.c_str(), bytes);
    g_bytes_unref(bytes);
  }
  GError* error = nullptr;
  GBytes* reply = soup_session_send_and_read(session, message, nullptr, &error);
  HttpAnswer answer;
  answer.status = soup_message_get_status(message);
  g_object_unref(message);
  g_object_unref(session);
  if (!reply) {
    std::string text = method + " " + url + ": " + error->message;
    g_error_free(error);
    return fw::fail(text);
  }
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(reply, &size));
  // Copies by length, since the reply need not end in a NUL and may contain some.
  answer.body.assign(data, size);
  g_bytes_unref(reply);
  return answer;
}

}  // namespace qv::test
