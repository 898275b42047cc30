// The media scheme in a real WebKitGTK web view: a page on app://localhost
// fetches media://localhost/... and the answers come from a loopback HTTPS CDN.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <thread>

#include "https_server.h"
#include "media/media_scheme.h"
#include "test_pki.h"

namespace lumora::media {
namespace {

// Host name that the test PKI issues the CDN certificate for and that the proxy settings name as
// the CDN host, so TLS host checks pass against the loopback server.
constexpr char kCdn[] = "media.webkit.lumora";
// 1 << 30 is 1073741824 bytes, and the abort test expects fewer than half of them, 536870912, to
// have left the CDN.
constexpr std::uint64_t kHuge = 1ull << 30;

// Fills the buffer with letters a to z that depend only on their index (i = 0 gives 'a', i = 1
// gives 'h'), so a prefix of pattern(n) equals pattern(k) for any k up to n, and the server and
// the assertions build the same bytes on their own.
std::string pattern(size_t size) {
  std::string out(size, '\0');
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return out;
}

void serve_page(WebKitURISchemeRequest* request, gpointer) {
  static constexpr char kPage[] = "<!doctype html><html><body>media test</body></html>";
  GInputStream* stream = g_memory_input_stream_new_from_data(kPage, sizeof kPage - 1, nullptr);
  webkit_uri_scheme_request_finish(request, stream, sizeof kPage - 1, "text/html");
  g_object_unref(stream);
}

class MediaSchemeInWebKit : public ::testing::Test {
 protected:
  // The PKI comes first because the server is built from it, and the media scheme is registered on
  // the context before a view is created with that context. Setup then blocks on the default main
  // context until the first page load reports WEBKIT_LOAD_FINISHED.
  static void SetUpTestSuite() {
    gtk_init();
    pki_ = new testing::TestPki({kCdn});
    server_ = new testing::HttpsServer(*pki_);
    server_->put("/v/index.m3u8", "#EXTM3U\nseg0.ts\n", "application/vnd.apple.mpegurl");
    server_->put("/v/seg0.ts", pattern(256 * 1024), "video/mp2t");
    server_->put("/big.bin", pattern(32 * 1024 * 1024));

    context_ = webkit_web_context_new();
    webkit_web_context_register_uri_scheme(context_, "app", serve_page, nullptr, nullptr);
    ProxySettings settings;
    settings.cdn_host = kCdn;
    settings.web_origin = "https://lumora.vn/";
    settings.connect_to = server_->connect_to();
    settings.extra_ca_file = pki_->ca_file().string();
    register_media_scheme(context_, settings);

    // The view is built with g_object_new so that it uses this suite's context with both scheme
    // handlers rather than the default one.
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, nullptr));
    window_ = GTK_WINDOW(gtk_window_new());
    gtk_window_set_child(window_, GTK_WIDGET(view_));
    gtk_window_present(window_);
    bool loaded = false;
    // The unary + turns the captureless lambda into a plain function pointer that G_CALLBACK can
    // cast.
    g_signal_connect(view_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer flag) {
                       if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(flag) = true;
                     }),
                     &loaded);
    webkit_web_view_load_uri(view_, "app://localhost/index.html");
    while (!loaded) g_main_context_iteration(nullptr, TRUE);
    // `loaded` lives on this stack frame, so the handler is removed before returning and later
    // load events never write to it.
    g_signal_handlers_disconnect_by_data(view_, &loaded);
  }

  static void TearDownTestSuite() {
    // Torn down in the reverse order of setup: the view goes with its window, then the context,
    // then the server before the PKI it was built from.
    gtk_window_destroy(window_);
    g_object_unref(context_);
    delete server_;
    delete pki_;
  }

  // Runs an async function body in the page and returns its JSON result.
  static nlohmann::json run(const std::string& body) {
    // State sits on run's stack. The completion callback writes into it, and run iterates the main
    // context until `done` is set, so the frame is still alive when the callback runs.
    struct State {
      bool done = false;
      std::string text;
    } state;
    // The body is wrapped in an async arrow function and JSON.stringify, so any result reaches C++
    // as one string that nlohmann can parse.
    webkit_web_view_call_async_javascript_function(
        view_, ("return JSON.stringify(await (async () => {" + body + "})());").c_str(), -1, nullptr, nullptr, nullptr,
        nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* s = static_cast<State*>(data);
          GError* error = nullptr;
          JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
          if (value != nullptr) {
            char* text = jsc_value_to_string(value);
            s->text = text;
            g_free(text);
            g_object_unref(value);
          } else {
            // A script failure becomes a JSON string holding the error message, so callers that
            // assert is_object() print that message instead of crashing on a missing key.
            s->text = std::string("\"script failed: ") + (error != nullptr ? error->message : "") + "\"";
            g_clear_error(&error);
          }
          s->done = true;
        },
        &state);
    while (!state.done) g_main_context_iteration(nullptr, TRUE);
    // With a null callback and allow_exceptions set to false, invalid text yields a discarded
    // value rather than throwing.
    return nlohmann::json::parse(state.text, nullptr, false);
  }

  static inline testing::TestPki* pki_ = nullptr;
  static inline testing::HttpsServer* server_ = nullptr;
  static inline WebKitWebContext* context_ = nullptr;
  static inline WebKitWebView* view_ = nullptr;
  static inline GtkWindow* window_ = nullptr;
};

TEST_F(MediaSchemeInWebKit, PageSeesStatusesBodiesAndExposedHeaders) {
  const auto out = run(R"(
    const o = {};
    let r = await fetch('media://localhost/v/index.m3u8?token=t1');
    o.get = [r.status, await r.text(), r.headers.get('content-type'), r.headers.get('content-length')];
    r = await fetch('media://localhost/v/seg0.ts', {headers: {Range: 'bytes=0-1023'}});
    o.range = [r.status, r.headers.get('content-range'), r.headers.get('accept-ranges'), (await r.arrayBuffer()).byteLength];
    r = await fetch('media://localhost/v/seg0.ts', {method: 'HEAD'});
    o.head = [r.status, r.headers.get('content-length'), (await r.arrayBuffer()).byteLength];
    r = await fetch('media://localhost/any/path', {method: 'OPTIONS'});
    o.options = [r.status];
    r = await fetch('media://localhost/');
    o.root = [r.status, await r.text()];
    r = await fetch('media://localhost/missing.ts');
    o.missing = [r.status, await r.text()];
    r = await fetch('media://localhost/big.bin');
    const big = new Uint8Array(await r.arrayBuffer());
    let sum = 0; for (let i = 0; i < big.length; i += 4093) sum = (sum + big[i]) % 1000003;
    o.big = [r.status, big.length, sum];
    return o;
  )");
  ASSERT_TRUE(out.is_object()) << out.dump();
  // Content-length 16 is "#EXTM3U\n" (8 bytes) plus "seg0.ts\n" (8 bytes).
  EXPECT_EQ(out["get"], nlohmann::json({200, "#EXTM3U\nseg0.ts\n", "application/vnd.apple.mpegurl", "16"}));
  // The 1024-byte slice 0-1023 of the 262144-byte segment (256 * 1024).
  EXPECT_EQ(out["range"], nlohmann::json({206, "bytes 0-1023/262144", "bytes", 1024}));
  EXPECT_EQ(out["head"], nlohmann::json({200, "262144", 0}));
  EXPECT_EQ(out["options"], nlohmann::json({204}));
  EXPECT_EQ(out["root"], nlohmann::json({403, "media: no file path"}));
  EXPECT_EQ(out["missing"], nlohmann::json({404, "not here"}));

  // Samples every 4093rd byte modulo 1000003 exactly as the page does. The unsigned char cast
  // matches the page's Uint8Array values, so the expected checksum covers the 32 MiB body without
  // the page sending all of it back.
  const std::string big = pattern(32 * 1024 * 1024);
  long sum = 0;
  for (size_t i = 0; i < big.size(); i += 4093) sum = (sum + static_cast<unsigned char>(big[i])) % 1000003;
  EXPECT_EQ(out["big"], nlohmann::json({200, 32 * 1024 * 1024, sum}));
}

TEST_F(MediaSchemeInWebKit, AbortedFetchStopsTheCdnTransfer) {
  // A 1 GiB object (sparse file) whose CDN pauses after the first MiB until the page has aborted.
  const auto huge = pki_->dir() / "huge.bin";
  // The comma expression first creates an empty file through a temporary ofstream, then hands the
  // path to resize_file, which extends it to 1 GiB without writing any bytes.
  std::filesystem::resize_file((std::ofstream(huge), huge), kHuge);
  testing::HttpsServer::Route route;
  route.file = huge;
  route.behaviour = testing::HttpsServer::Behaviour::stall_after_headers;
  route.bytes_before_cut = 1 << 20;
  // The ?abort=1 query makes this request's record distinct, so wait_finished below matches only
  // this transfer.
  server_->route("/huge.bin", route);

  const auto out = run(R"(
    const controller = new AbortController();
    const r = await fetch('media://localhost/huge.bin?abort=1', {signal: controller.signal});
    const reader = r.body.getReader();
    const first = await reader.read();
    controller.abort();
    return [r.status, first.value.length > 0];
  )");
  // 200 and a non-empty first chunk show that the transfer had started before the page aborted.
  EXPECT_EQ(out, nlohmann::json({200, true}));
  // Lets the stalled CDN response carry on, so the server can notice the proxy side has gone away.
  server_->release_stalls();
  // The CDN side ends once the proxy notices the page is gone; keep the loop turning meanwhile.
  std::optional<testing::FinishedAnswer> answer;
  // wait_finished blocks, so it runs on a thread while the main thread keeps iterating GLib, which
  // the WebKit side of the proxy needs. The second thread sets `finished` and wakes the context so
  // the blocking iteration returns and rechecks the flag.
  std::thread waiter([&] { answer = server_->wait_finished("/huge.bin?abort=1"); });
  bool finished = false;
  std::thread flag([&] {
    waiter.join();
    finished = true;
    g_main_context_wakeup(nullptr);
  });
  while (!finished) g_main_context_iteration(nullptr, TRUE);
  flag.join();
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(answer->complete);
  // Fewer than 536870912 bytes sent shows the transfer was cut, not drained.
  EXPECT_LT(answer->body_bytes_sent, kHuge / 2);
}

}  // namespace
}  // namespace lumora::media
