/*
 * Carries bridge calls between page script and the C++ command registry. The page-world script
 * keeps a map of pending promises and sends each call as JSON text in a DOM event. The
 * isolated-world script forwards it, with location.origin, to the "lumora" handler and turns the
 * JSON answer back into a reply event. on_message validates the message, checks the view's current
 * origin against the allowed list and dispatches to the registry. answer serialises the outcome,
 * and send_on_main hands it to WebKit on the main context, where the reply and JS context
 * references are released.
 */
#include "platform/gtk/bridge_transport.h"

#include <algorithm>
#include <memory>

#include "core/app/window_table.h"
#include "core/bridge/message_text.h"

namespace lumora::platform::gtk {

namespace {

constexpr const char* kWorld = "lumora-bridge";
constexpr const char* kHandler = "lumora";

// Page world: the public object. Requests and answers cross to the isolated
// world as JSON text in DOM events.
constexpr const char* kPageScript = R"JS((() => {
  if (window.top !== window || window.__LUMORA_BRIDGE__) return;
  const pending = new Map();
  let next = 0;
  document.addEventListener('lumora:bridge-reply', (event) => {
    let msg;
    try { msg = JSON.parse(event.detail); } catch { return; }
    const call = pending.get(msg.id);
    if (!call) return;
    pending.delete(msg.id);
    if (msg.ok) call.resolve(msg.value); else call.reject(msg.error);
  });
  const invoke = (cmd, args) => new Promise((resolve, reject) => {
    const id = ++next;
    let detail;
    try {
      detail = JSON.stringify({ id, cmd: String(cmd), args: args === undefined ? {} : args });
    } catch (e) {
      reject('invalid args: ' + String(e));
      return;
    }
    pending.set(id, { resolve, reject });
    document.dispatchEvent(new CustomEvent('lumora:bridge-request', { detail }));
  });
  Object.defineProperty(window, '__LUMORA_BRIDGE__', {
    value: Object.freeze({ invoke }), writable: false, configurable: false, enumerable: false,
  });
})();)JS";

// This script is injected into kWorld, the world the handler is registered for. It receives the
// page's events because both worlds share the DOM. It adds the request id to every answer, so the
// page can match the reply to its pending promise.
constexpr const char* kWorldScript = R"JS((() => {
  document.addEventListener('lumora:bridge-request', (event) => {
    let req;
    try { req = JSON.parse(event.detail); } catch { return; }
    const answer = (msg) => document.dispatchEvent(new CustomEvent('lumora:bridge-reply', {
      detail: JSON.stringify(Object.assign({ id: req.id }, msg)),
    }));
    window.webkit.messageHandlers.lumora
      .postMessage(JSON.stringify({ cmd: req.cmd, args: req.args, origin: location.origin }))
      .then((text) => {
        let msg;
        try { msg = JSON.parse(text); } catch { msg = { ok: false, error: 'malformed bridge answer' }; }
        answer(msg);
      }, (err) => answer({ ok: false, error: String((err && err.message) || err) }));
  });
})();)JS";

// User data of the message signal, freed by the connection's destroy notify; view is cleared
// through a GObject weak pointer once the view is finalized.
struct Binding {
  BridgeOptions options;
  WebKitWebView* view = nullptr;  // weak
};

// Holds the WebKit reply until the command answers; both must be touched on
// the main thread only.
struct PendingReply {
  // Each of reply and js holds one reference taken by the creator, released by the destroy notify
  // in send_on_main or by the shared_ptr deleter in on_message.
  WebKitScriptMessageReply* reply;
  JSCContext* js;
  std::string text;
};

// The default main context is used, so the callback runs on the main thread whichever thread the
// command answered from. The destroy notify runs after it and frees the references and the struct.
void send_on_main(PendingReply* pending) {
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* p = static_cast<PendingReply*>(data);
        JSCValue* value = jsc_value_new_string(p->js, p->text.c_str());
        webkit_script_message_reply_return_value(p->reply, value);
        g_object_unref(value);
        return G_SOURCE_REMOVE;
      },
      pending,
      [](gpointer data) {
        auto* p = static_cast<PendingReply*>(data);
        webkit_script_message_reply_unref(p->reply);
        g_object_unref(p->js);
        delete p;
      });
}

void answer(WebKitScriptMessageReply* reply, JSCContext* js, const bridge::Outcome& outcome) {
  bridge::Json msg;
  if (outcome.is_ok()) {
    // The world script parses this as {"ok":true,"value":...} or {"ok":false,"error":"..."}.
    msg = {{"ok", true}, {"value", std::get<bridge::Json>(outcome.value)}};
  } else {
    msg = {{"ok", false}, {"error", std::get<std::string>(outcome.value)}};
  }
  // The replace handler turns invalid UTF-8 into replacement characters instead of throwing;
  // indent -1 keeps the text on one line.
  send_on_main(new PendingReply{webkit_script_message_reply_ref(reply), JSC_CONTEXT(g_object_ref(js)),
                                msg.dump(-1, ' ', false, bridge::Json::error_handler_t::replace)});
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto* binding = static_cast<Binding*>(data);
  JSCContext* js = jsc_value_get_context(value);
  // A message that arrives after the view is gone, or that is not a string, still gets an error
  // answer, so the page's promise settles.
  if (binding->view == nullptr || !jsc_value_is_string(value)) {
    answer(reply, js, bridge::Outcome::error("malformed bridge message"));
    return TRUE;
  }
  char* text = jsc_value_to_string(value);
  auto parsed = bridge::parse_message_text(text);
  g_free(text);
  bridge::Json& msg = parsed.json;
  if (!msg.is_object() || !msg.contains("cmd") || !msg["cmd"].is_string()) {
    answer(reply, js, bridge::Outcome::error("malformed bridge message"));
    return TRUE;
  }
  // The page the view shows now decides, not what the message claims.
  const char* uri = webkit_web_view_get_uri(binding->view);
  const std::string origin = app::origin_of(uri != nullptr ? uri : "");
  const auto& allowed = binding->options.allowed_origins;
  // Both conditions must hold: the origin of the view's current URI is allowed, and the message's
  // claimed origin equals it. A view on the app origin receiving a message that claims the dev
  // origin is refused. An empty origin is never trusted.
  const bool trusted = !origin.empty() && std::find(allowed.begin(), allowed.end(), origin) != allowed.end() &&
                       msg.value("origin", std::string()) == origin;
  if (!trusted) {
    answer(reply, js, bridge::Outcome::error("bridge calls are not allowed from this page"));
    return TRUE;
  }
  // Text the page could not have meant: only this call fails, and says where.
  if (parsed.lone_surrogate_at) {
    // lone_surrogate_at is a location in the message. One starting with "args" is named in the
    // error; any other location, such as inside "cmd", gets the generic malformed answer.
    const bool in_args = parsed.lone_surrogate_at->rfind("args", 0) == 0;
    answer(reply, js,
           bridge::Outcome::error(in_args ? bridge::lone_surrogate_error(msg["cmd"].get<std::string>(), *parsed.lone_surrogate_at)
                                          : "malformed bridge message"));
    return TRUE;
  }
  const std::string cmd = msg["cmd"].get<std::string>();
  // A missing args becomes an empty object, the same default the page script sends.
  const bridge::Json args = msg.contains("args") ? msg["args"] : bridge::Json::object();
  auto* held = webkit_script_message_reply_ref(reply);
  auto* held_js = JSC_CONTEXT(g_object_ref(js));
  // The reply owns one reference; it is released on the main thread even when
  // a handler drops its Reply without answering.
  std::shared_ptr<PendingReply> state(new PendingReply{held, held_js, {}}, [](PendingReply* p) {
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, p,
        [](gpointer d) {
          auto* q = static_cast<PendingReply*>(d);
          webkit_script_message_reply_unref(q->reply);
          g_object_unref(q->js);
          delete q;
        });
  });
  // The CallContext carries the origin checked above and this view's window label.
  binding->options.registry->dispatch(cmd, args, bridge::CallContext{binding->options.window_label, origin},
                                      [state](const bridge::Outcome& outcome) { answer(state->reply, state->js, outcome); });
  return TRUE;
}

}  // namespace

WebKitUserContentManager* create_bridge_content_manager() {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  // Both scripts run at document start in the top frame only. The page script has no world name,
  // so it runs in the page's own world.
  WebKitUserScript* page = webkit_user_script_new(kPageScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                  WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  WebKitUserScript* world = webkit_user_script_new_for_world(kWorldScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, page);
  webkit_user_content_manager_add_script(manager, world);
  webkit_user_script_unref(page);
  webkit_user_script_unref(world);
  return manager;
}

void attach_bridge(WebKitWebView* view, BridgeOptions options) {
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  auto* binding = new Binding{std::move(options), view};
  // The weak pointer sets binding->view to null when the view is finalized, which on_message
  // checks before using it.
  g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&binding->view));
  g_signal_connect_data(manager, "script-message-with-reply-received::lumora", G_CALLBACK(on_message), binding,
                        [](gpointer data, GClosure*) {
                          auto* b = static_cast<Binding*>(data);
                          // The weak pointer is removed only while the view is alive, so GObject
                          // never writes into a deleted Binding.
                          if (b->view != nullptr) g_object_remove_weak_pointer(G_OBJECT(b->view), reinterpret_cast<gpointer*>(&b->view));
                          delete b;
                        },
                        G_CONNECT_DEFAULT);
  // The handler is registered for kWorld only, so posting to "lumora" works from the isolated
  // world's script.
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandler, kWorld);
}

}  // namespace lumora::platform::gtk
