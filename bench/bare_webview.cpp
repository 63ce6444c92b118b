// The yardstick for the shell's start-up and memory: one GTK window, one
// WebKitGTK view, the page's built files read from a folder on disk, and
// nothing else (no tray, no IPC, no plugins, no embedded table).
//
// The files are served over a scheme of this program's own rather than file://
// because the built page refers to its files by absolute path ("/assets/…"),
// which under file:// would point at the root of the file system. The scheme
// is registered the way the shell registers its own (secure and CORS-enabled,
// so the module scripts load), the view gets the same kind of persistent data
// store under the XDG folders, and the window has the shell's size, so the two
// differ only in what the shell adds.
//
// For the IPC benchmark it is also the yardstick of a call from the page: a
// script message handler with reply, "bare", in the page's own world, that
// answers true at once. Started with "--automation" (as WebKit's WebDriver
// starts it in bench/ipc.sh), it lets the driver's session use its view, the
// way the shell's test build does.
//
// Usage: bench_bare_webview <folder holding index.html> [--automation]
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

namespace {

constexpr const char* kScheme = "bare";

const char* content_type_for(const std::string& path) {
  static const struct {
    const char* ext;
    const char* type;
  } kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".png", "image/png"},
      {".webp", "image/webp"},
      {".svg", "image/svg+xml"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".txt", "text/plain; charset=utf-8"},
  };
  for (const auto& known : kTypes)
    if (g_str_has_suffix(path.c_str(), known.ext)) return known.type;
  return "application/octet-stream";
}

void finish(WebKitURISchemeRequest* request, gchar* body, gsize size, const char* type, guint status,
            const char* reason) {
  GInputStream* stream = g_memory_input_stream_new_from_data(body, gssize(size), g_free);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, gint64(size));
  webkit_uri_scheme_response_set_status(response, status, reason);
  webkit_uri_scheme_response_set_content_type(response, type);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

bool read_file(const std::string& folder, const std::string& path, gchar** body, gsize* size) {
  if (path.find("..") != std::string::npos) return false;
  std::string full = folder + path;
  if (!g_file_test(full.c_str(), G_FILE_TEST_IS_REGULAR)) return false;
  return g_file_get_contents(full.c_str(), body, size, nullptr);
}

// Like the shell, a path that names no file gets the page itself.
void serve(WebKitURISchemeRequest* request, gpointer data) {
  const std::string& folder = *static_cast<std::string*>(data);
  char* decoded = g_uri_unescape_string(webkit_uri_scheme_request_get_path(request), nullptr);
  std::string path = decoded && *decoded ? decoded : "/";
  g_free(decoded);
  if (path.back() == '/') path += "index.html";
  gchar* body = nullptr;
  gsize size = 0;
  if (!read_file(folder, path, &body, &size)) {
    path = "/index.html";
    if (!read_file(folder, path, &body, &size)) {
      finish(request, g_strdup("not found"), 9, "text/plain", 404, "Not Found");
      return;
    }
  }
  finish(request, body, size, content_type_for(path), 200, "OK");
}

gboolean answer_at_once(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer) {
  JSCValue* value = jsc_value_new_boolean(jsc_value_get_context(message), TRUE);
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
  return TRUE;
}

WebKitWebView* automation_view(WebKitAutomationSession*, gpointer view) { return WEBKIT_WEB_VIEW(view); }

void automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer view) {
  g_signal_connect(session, "create-web-view", G_CALLBACK(automation_view), view);
}

std::string store_dir(const char* base) {
  char* dir = g_build_filename(base, "bench-bare-webview", "webview", nullptr);
  std::string result = dir;
  g_free(dir);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const bool automation = argc == 3 && std::string(argv[2]) == "--automation";
  if (argc != 2 && !automation) {
    std::fprintf(stderr, "usage: %s <folder holding index.html> [--automation]\n", argv[0]);
    return 2;
  }
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "[bare_webview] cannot open the display\n");
    return 1;
  }
  char* absolute = g_canonicalize_filename(argv[1], nullptr);
  std::string folder = absolute;
  g_free(absolute);

  std::string data_dir = store_dir(g_get_user_data_dir());
  std::string cache_dir = store_dir(g_get_user_cache_dir());
  WebKitWebsiteDataManager* store = webkit_website_data_manager_new("base-data-directory", data_dir.c_str(),
                                                                    "base-cache-directory", cache_dir.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(store);
  g_object_unref(store);
  webkit_web_context_register_uri_scheme(context, kScheme, serve, &folder, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Bare web view");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  g_signal_connect(manager, "script-message-with-reply-received::bare", G_CALLBACK(answer_at_once), nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "bare", nullptr);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            manager, "is-controlled-by-automation", automation, nullptr));
  g_object_unref(manager);
  if (automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(automation_started), view);
  }
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bare://localhost/index.html");
  gtk_widget_show_all(window);
  gtk_main();
  g_object_unref(context);
  return 0;
}
