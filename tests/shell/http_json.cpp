/*
 * Sends a blocking JSON request through libsoup and finds a loopback port for a test server to
 * listen on. http_json makes a session and message for the one call, drops both when the send
 * returns, and only then parses the reply. The two functions share no state.
 */
#include "shell/http_json.h"

#include <arpa/inet.h>
#include <libsoup/soup.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qv::test {

fw::Result<HttpAnswer> http_json(const char* method, const std::string& url, const fw::Json* body, int seconds,
                                 const std::string& bearer) {
  // No proxy: every server these tests talk to is on this machine.
  SoupSession* session = soup_session_new_with_options("timeout", guint(seconds), "proxy-resolver", nullptr, nullptr);
  SoupMessage* message = soup_message_new(method, url.c_str());
  if (!message) {
    g_object_unref(session);
    return fw::fail("not an address: " + url);
  }
  if (!bearer.empty())
    soup_message_headers_replace(soup_message_get_request_headers(message), "Authorization",
                                 ("Bearer " + bearer).c_str());
  if (body) {
    std::string text = body->dump();
    GBytes* bytes = g_bytes_new(text.data(), text.size());
    soup_message_set_request_body_from_bytes(message, "application/json; charset=utf-8", bytes);
    // The message holds its own reference to the bytes, so ours can go before the send.
    g_bytes_unref(bytes);
  }
  GError* error = nullptr;
  GBytes* reply = soup_session_send_and_read(session, message, nullptr, &error);
  // The status must be read before the message is released. A 404 is still an answer here, not a
  // failure.
  HttpAnswer answer{soup_message_get_status(message), {}};
  g_object_unref(message);
  g_object_unref(session);
  if (!reply) {
    // Copies the message text out first, because g_error_free releases it.
    std::string text = std::string(method) + " " + url + ": " + error->message;
    g_error_free(error);
    return fw::fail(text);
  }
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(reply, &size));
  answer.body = fw::Json::parse(data, data + size, nullptr, false);
  g_bytes_unref(reply);
  return answer;
}

int free_local_port() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  // The port in `address` is still 0, so bind lets the kernel choose one and getsockname reads it
  // back. It arrives in network order: port 40000 read raw on a little-endian machine would be
  // 16540.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

}  // namespace qv::test
