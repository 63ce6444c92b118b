// Calls from the page to the shell and their answers.
//
// The script message handler lives in an isolated script world, so the
// page's own scripts (and any frame) cannot post to it. A relay script in
// that world, injected into the top frame of the app's pages only, carries
// requests from the page object `window.__QUORVEL_IPC__` (main world) to the
// handler and the answers back, as JSON strings in document events; strings
// are the one kind of event detail that crosses script worlds intact. The
// relay passes both texts through unread: the shell reads the request's id
// and puts it into its answer, so each JSON text is encoded and decoded once.
#include <cstdio>
#include <string_view>

#include "framework/gtk/gtk.common.h"
#include "framework/json.h"

namespace qv::fw::gtk {
namespace {

constexpr const char* kHandler = "quorvel";
constexpr const char* kWorld = "quorvel-ipc";

// The page's interface: invoke() resolves with the command's value or
// rejects with the shell's error text; channels carry events and progress
// that the shell delivers with __channel(id, payloadJson).
constexpr const char* kPageScript = R"JS((() => {
  if (Object.prototype.hasOwnProperty.call(window, '__QUORVEL_IPC__')) return;
  const pending = new Map();
  const channels = new Map();
  let nextCall = 1;
  let nextChannel = 1;
  const text = (error) => (error && typeof error.message === 'string' ? error.message : String(error));
  document.addEventListener('quorvel-ipc-reply', (event) => {
    let reply;
    try { reply = JSON.parse(event.detail); } catch (_) { return; }
    const call = reply && pending.get(reply.id);
    if (!call) return;
    pending.delete(reply.id);
    if (reply.ok === true) call.resolve(reply.value);
    else call.reject(typeof reply.error === 'string' ? reply.error : text(reply.error));
  });
  const ipc = {
    invoke(cmd, args) {
      return new Promise((resolve, reject) => {
        const id = nextCall++;
        let detail;
        try {
          detail = JSON.stringify({ id, cmd, args: args === undefined ? {} : args });
        } catch (error) {
          reject(text(error));
          return;
        }
        pending.set(id, { resolve, reject });
        document.dispatchEvent(new CustomEvent('quorvel-ipc-request', { detail }));
      });
    },
    transformCallback(callback, once = false) {
      const id = nextChannel++;
      channels.set(id, { callback, once: Boolean(once) });
      return id;
    },
    __channel(id, payloadJson) {
      const channel = channels.get(id);
      if (!channel) return;
      if (channel.once) channels.delete(id);
      channel.callback(JSON.parse(payloadJson));
    },
  };
  Object.defineProperty(window, '__QUORVEL_IPC__', { value: Object.freeze(ipc) });
})();)JS";

constexpr const char* kRelayScript = R"JS((() => {
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.quorvel;
  if (!handler) return;
  const answer = (detail) => document.dispatchEvent(new CustomEvent('quorvel-ipc-reply', { detail }));
  const fail = (request, error) => {
    let id;
    try { id = JSON.parse(request).id; } catch (_) { return; }
    answer(JSON.stringify({ id, ok: false, error }));
  };
  document.addEventListener('quorvel-ipc-request', (event) => {
    const request = event.detail;
    if (typeof request !== 'string') return;
    handler.postMessage(request).then(
      (reply) => (typeof reply === 'string' ? answer(reply) : fail(request, 'malformed answer from the shell')),
      (error) => fail(request, String((error && error.message) || error)));
  });
})();)JS";

// Holds the WebKit reply until the answer arrives; created and destroyed on
// the main thread only.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~PendingReply() {
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  // A page that reloaded meanwhile drops the answer inside WebKit.
  void finish(const std::string& text) {
    JSCValue* value = jsc_value_new_string(context_, text.c_str());
    webkit_script_message_reply_return_value(reply_, value);
    g_object_unref(value);
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

// The start of the answer's JSON text: the request's id, when it has one,
// so that the page matches the answer to its call.
std::string answer_head(const Json& id) { return id.is_null() ? std::string("{") : R"({"id":)" + id.dump() + ","; }

ResponderPtr make_responder(WebKitScriptMessageReply* reply, JSCContext* context, std::string head) {
  // The sink runs once, on any thread. On the main loop's own thread with
  // nothing queued (most commands answer there, inside this handler) the
  // answer goes back at once. Otherwise it moves the reply out to a
  // main-loop task: the WebKit objects are only ever touched on the main
  // thread, and an answer never overtakes work queued before it, such as the
  // event an emit command sends to the page's listeners.
  auto slot = std::make_shared<std::unique_ptr<PendingReply>>(std::make_unique<PendingReply>(reply, context));
  return std::make_shared<Responder>([slot, head = std::move(head)](bool ok, std::string json) {
    std::shared_ptr<PendingReply> pending(slot->release());
    if (!pending) return;
    std::string text = head + (ok ? R"("ok":true,"value":)" : R"("ok":false,"error":)") + json + "}";
    if (main_loop_is_free())
      pending->finish(text);
    else
      post_to_main([pending, text = std::move(text)] { pending->finish(text); });
  });
}

bool admitted_origin(const std::string& origin, const IpcEndpoint& endpoint) {
  return origin == app_origin() || (!endpoint.extra_origin.empty() && origin == endpoint.extra_origin);
}

// The origin of the page the view shows, worked out again only when its
// address changed since the last call.
const std::string& page_origin(IpcEndpoint& endpoint) {
  const char* uri = webkit_web_view_get_uri(endpoint.view);
  std::string_view address = uri ? uri : "";
  if (address != endpoint.seen_uri) {
    endpoint.seen_uri = address;
    endpoint.seen_origin = uri_origin(address);
  }
  return endpoint.seen_origin;
}

IpcMessage parse_message(JSCValue* message) {
  char* text = jsc_value_is_string(message) ? jsc_value_to_string(message) : nullptr;
  IpcMessage parsed = parse_ipc_message(text ? text : "");
  g_free(text);
  return parsed;
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
  auto* endpoint = static_cast<IpcEndpoint*>(data);
  // Read before any check, so that even a refusal carries the call's id.
  IpcMessage parsed = parse_message(message);
  ResponderPtr responder = make_responder(reply, jsc_value_get_context(message), answer_head(parsed.id));
  if (!endpoint->view) {
    responder->reject("the window is closed");
    return TRUE;
  }
  const std::string& origin = page_origin(*endpoint);
  if (!admitted_origin(origin, *endpoint)) {
    responder->reject("this page may not call the shell");
    return TRUE;
  }
  if (!parsed.error.empty()) {
    responder->reject(parsed.error);
    return TRUE;
  }
  if (!endpoint->shared->hooks.ipc) {
    responder->reject("no command handler");
    return TRUE;
  }
  IpcRequest request;
  request.window = endpoint->window_label;
  request.origin = origin;
  request.main_frame = true;  // the relay exists in the top frame only
  request.command = std::move(parsed.command);
  request.args = std::move(parsed.args);
  endpoint->shared->hooks.ipc(std::move(request), std::move(responder));
  return TRUE;
}

// User-script patterns match hosts without ports; the handler above checks
// the exact origin.
std::string pattern_for(const std::string& origin) {
  std::string::size_type host_start = origin.find("://");
  std::string::size_type port = origin.rfind(':');
  if (host_start != std::string::npos && port > host_start + 2 && origin.back() != ']')
    return origin.substr(0, port) + "/*";
  return origin + "/*";
}

}  // namespace

void install_ipc(WebKitUserContentManager* manager, IpcEndpoint* endpoint) {
  std::string app_pattern = pattern_for(app_origin());
  std::string extra_pattern = endpoint->extra_origin.empty() ? std::string() : pattern_for(endpoint->extra_origin);
  const char* allow[] = {app_pattern.c_str(), extra_pattern.empty() ? nullptr : extra_pattern.c_str(), nullptr};

  std::string signal = std::string("script-message-with-reply-received::") + kHandler;
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(on_message), endpoint);
  if (!webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandler, kWorld))
    std::fprintf(stderr, "[ipc] cannot register the message handler\n");

  WebKitUserScript* page = webkit_user_script_new(kPageScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                  WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(manager, page);
  webkit_user_script_unref(page);
  WebKitUserScript* relay =
      webkit_user_script_new_for_world(kRelayScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorld, allow, nullptr);
  webkit_user_content_manager_add_script(manager, relay);
  webkit_user_script_unref(relay);
}

void uninstall_ipc(WebKitUserContentManager* manager, IpcEndpoint* endpoint) {
  g_signal_handlers_disconnect_by_data(manager, endpoint);
}

}  // namespace qv::fw::gtk
