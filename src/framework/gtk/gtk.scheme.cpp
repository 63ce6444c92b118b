// The web context: the app scheme that serves the embedded page, and the
// persistent store that keeps the page's local storage between runs.
#include <cstdio>

#include "framework/gtk/gtk.common.h"

namespace qv::fw::gtk {
namespace {

GQuark scheme_error_quark() { return g_quark_from_static_string("quorvel-scheme-error"); }

void finish_with(WebKitURISchemeRequest* request, GBytes* body, const char* content_type, int status,
                 const char* reason) {
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, gint64(g_bytes_get_size(body)));
  webkit_uri_scheme_response_set_status(response, guint(status), reason);
  webkit_uri_scheme_response_set_content_type(response, content_type);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void finish_not_found(WebKitURISchemeRequest* request) {
  static const char kBody[] = "not found";
  GBytes* body = g_bytes_new_static(kBody, sizeof kBody - 1);
  finish_with(request, body, "text/plain", 404, "Not Found");
  g_bytes_unref(body);
}

// The request's path, percent-decoded, with its raw query; "" for an address
// outside the app's origin.
std::string request_path(const char* uri) {
  GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_ENCODED, nullptr);
  if (!parsed) return {};
  std::string path;
  const char* host = g_uri_get_host(parsed);
  if (host && g_ascii_strcasecmp(host, kAppHost) == 0 && g_uri_get_port(parsed) == -1) {
    const char* raw = g_uri_get_path(parsed);
    char* decoded = g_uri_unescape_string(raw, nullptr);
    path = decoded ? decoded : raw;
    g_free(decoded);
    if (path.empty()) path = "/";
    if (const char* query = g_uri_get_query(parsed)) path += std::string("?") + query;
  }
  g_uri_unref(parsed);
  return path;
}

void handle_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* shared = static_cast<Shared*>(data);
  std::string path = request_path(webkit_uri_scheme_request_get_uri(request));
  if (path.empty() || !shared->hooks.serve) {
    finish_not_found(request);
    return;
  }
  std::optional<Result<ServedAsset>> served = shared->hooks.serve(path);
  if (!served) {
    finish_not_found(request);
    return;
  }
  if (!served->ok()) {
    std::fprintf(stderr, "[scheme] serve failed: %s: %s\n", path.c_str(), served->error().c_str());
    GError* error = g_error_new(scheme_error_quark(), 1, "%s", served->error().c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  ServedAsset& asset = served->value();
  // The vector moves into the GBytes' owner so the body is not copied twice.
  auto* owned = new std::vector<std::uint8_t>(std::move(asset.bytes));
  GBytes* body = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, owned);
  finish_with(request, body, asset.content_type.c_str(), 200, "OK");
  g_bytes_unref(body);
}

std::string store_dir(const char* base, const std::string& identifier) {
  std::string name = identifier.empty() ? std::string(g_get_prgname() ? g_get_prgname() : "quorvel") : identifier;
  char* dir = g_build_filename(base, name.c_str(), "webview", nullptr);
  std::string result = dir;
  g_free(dir);
  return result;
}

}  // namespace

WebKitWebContext* create_web_context(Shared& shared) {
  std::string data_dir = store_dir(g_get_user_data_dir(), shared.options.identifier);
  std::string cache_dir = store_dir(g_get_user_cache_dir(), shared.options.identifier);
  WebKitWebsiteDataManager* store = webkit_website_data_manager_new("base-data-directory", data_dir.c_str(),
                                                                    "base-cache-directory", cache_dir.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(store);
  g_object_unref(store);

  webkit_web_context_register_uri_scheme(context, kAppScheme, handle_request, &shared, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Secure: the page is a secure context (Web Crypto, and requests to the
  // service are not treated as mixed content). CORS-enabled: WebKit refuses
  // every CORS-mode request to a scheme it does not know as CORS-enabled, and
  // module scripts ("crossorigin") and fetch() are CORS-mode requests.
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);
#ifdef QUORVEL_AUTOMATION
  allow_automation(context, shared);
#endif
  return context;
}

}  // namespace qv::fw::gtk
