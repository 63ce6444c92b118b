// Test builds only (QUORVEL_AUTOMATION): WebKit's WebDriver may drive the
// window "main". The driver starts the program with the address of its
// inspector connection in WEBKIT_INSPECTOR_SERVER and, from the session's
// capabilities, the argument "--automation"; only then does the web context
// accept automation, and a new session's browsing context is the main
// window's web view rather than a new window. A normal build compiles none
// of this.
#ifdef QUORVEL_AUTOMATION

#include <string>

#include "framework/gtk/gtk.common.h"
#include "framework/json.h"
#include "framework/process.h"

namespace qv::fw::gtk {
namespace {

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  // nullptr makes WebKit fail the driver's new-session request.
  return static_cast<Shared*>(data)->automation_view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  const char* name = g_get_application_name();
  webkit_application_info_set_name(info, name ? name : "quorvel");
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), data);
}

}  // namespace

bool started_for_automation() {
  static const bool started = [] {
    if (!g_getenv("WEBKIT_INSPECTOR_SERVER")) return false;
    for (const std::string& arg : process_arguments())
      if (arg == "--automation") return true;
    return false;
  }();
  return started;
}

void allow_automation(WebKitWebContext* context, Shared& shared) {
  if (!started_for_automation()) return;
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &shared);
}

void add_automation_scripts(WebKitUserContentManager* manager) {
  const char* base = g_getenv("QUORVEL_AUTOMATION_API_BASE");
  if (!started_for_automation() || !base || !*base) return;
  const std::string script = "window.__QUORVEL_API_BASE__ = " + Json(std::string(base)).dump() + ";";
  WebKitUserScript* given = webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, given);
  webkit_user_script_unref(given);
}

}  // namespace qv::fw::gtk

#endif  // QUORVEL_AUTOMATION
