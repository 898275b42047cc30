#include "platform/gtk/app_scheme.h"

#include <libsoup/soup.h>

#include <string>

namespace lumora::platform::gtk {

namespace {

// For HEAD or an empty body the stream is empty, but Content-Length still carries the body's size.
// A HEAD for a 1200-byte asset therefore reports 1200 while sending no bytes.
void finish(WebKitURISchemeRequest* request, guint status, const char* reason, std::string_view content_type, std::string body, bool head) {
  const auto length = static_cast<gint64>(body.size());
  GBytes* bytes = nullptr;
  if (head || body.empty()) {
    bytes = g_bytes_new(nullptr, 0);
  } else {
    // The string is moved to the heap so the GBytes can point at its data without a copy; the free
    // function deletes it when the last reference to the bytes is dropped.
    auto* owned = new std::string(std::move(body));
    bytes = g_bytes_new_with_free_func(owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  }
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, head ? 0 : length);
  webkit_uri_scheme_response_set_status(response, status, reason);
  const std::string type(content_type);
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  // fetch() only sees headers set explicitly, not the response's content type.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", type.c_str());
  soup_message_headers_replace(headers, "Content-Length", std::to_string(length).c_str());
  soup_message_headers_replace(headers, "Cache-Control", "no-cache");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  // These three unrefs release only the references this function took, after the response has been
  // handed to the request.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void handle(WebKitURISchemeRequest* request, gpointer data) {
  const auto* table = static_cast<const assets::AssetTable*>(data);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  // A null method is treated like GET: it is neither rejected as 405 nor answered as HEAD.
  const bool head = method != nullptr && g_strcmp0(method, "HEAD") == 0;
  if (method != nullptr && !head && g_strcmp0(method, "GET") != 0) {
    finish(request, 405, "Method Not Allowed", "text/plain; charset=utf-8", "method not allowed", false);
    return;
  }
  // Only app://localhost exists.
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
  // A URI that fails to parse, or any host other than localhost, leaves asset null and ends in the
  // 404 below.
  const bool local = parsed != nullptr && g_strcmp0(g_uri_get_host(parsed), "localhost") == 0;
  if (parsed != nullptr) g_uri_unref(parsed);
  const char* path = webkit_uri_scheme_request_get_path(request);
  // A request without a path is looked up as "/".
  const assets::EmbeddedAsset* asset = local ? table->find(path != nullptr ? path : "/") : nullptr;
  if (asset == nullptr) {
    finish(request, 404, "Not Found", "text/plain; charset=utf-8", "not found", head);
    return;
  }
  auto body = assets::decompress(*asset);
  if (!body) {
    g_warning("embedded asset %.*s is damaged", static_cast<int>(asset->path.size()), asset->path.data());
    finish(request, 500, "Internal Server Error", "text/plain; charset=utf-8", "damaged asset", head);
    return;
  }
  finish(request, 200, "OK", asset->content_type, std::move(*body), head);
}

}  // namespace

void register_app_scheme(WebKitWebContext* context, const assets::AssetTable* assets) {
  webkit_web_context_register_uri_scheme(context, "app", handle, const_cast<assets::AssetTable*>(assets), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "app");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "app");
}

}  // namespace lumora::platform::gtk
