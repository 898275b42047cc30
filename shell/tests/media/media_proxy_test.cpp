// The media proxy against a real HTTPS server on loopback that holds a
// certificate for the CDN's host name.
#include <arpa/inet.h>
#include <glib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "https_server.h"
#include "media/media_proxy.h"
#include "recording_sink.h"
#include "test_pki.h"

namespace lumora::media {
namespace {

using testing::HttpsServer;
using testing::RecordingSink;

// The name the test certificate is issued for. connect_to sends the proxy's connections to the
// local server while TLS still checks this name.
constexpr char kCdn[] = "media.test.lumora";

// Builds letters that differ between nearby slices, so a misplaced range shows up. Position i gets
// letter (7i + i/251) mod 26. For example, i=1 gives 'h', and i=251 gives 1758 mod 26 = 16, which
// is 'q'.
std::string pattern(size_t size) {
  std::string out(size, '\0');
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return out;
}

// Warnings the proxy logs under its domain.
class WarningLog {
 public:
  // The handler takes over warnings in kLogDomain only for this object's lifetime, and the
  // destructor removes it.
  WarningLog() {
    id_ = g_log_set_handler(kLogDomain, static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING), on_log, this);
  }
  ~WarningLog() { g_log_remove_handler(kLogDomain, id_); }
  WarningLog(const WarningLog&) = delete;
  WarningLog& operator=(const WarningLog&) = delete;

  // Returns a copy taken under the lock. The handler may run on whatever thread logs.
  std::vector<std::string> messages() {
    std::lock_guard lock(mutex_);
    return messages_;
  }

 private:
  static void on_log(const gchar*, GLogLevelFlags, const gchar* message, gpointer self) {
    auto* log = static_cast<WarningLog*>(self);
    std::lock_guard lock(log->mutex_);
    log->messages_.emplace_back(message);
  }
  guint id_ = 0;
  std::mutex mutex_;
  std::vector<std::string> messages_;
};

class MediaProxyHttps : public ::testing::Test {
 protected:
  // The certificates and the server are built once for the suite. Routes put here are shared by
  // every test, and tests add their own routes under distinct paths.
  static void SetUpTestSuite() {
    pki_ = new testing::TestPki({kCdn});
    server_ = new HttpsServer(*pki_);
    server_->put("/v/index.m3u8", "#EXTM3U\n#EXT-X-VERSION:3\nseg0.ts\n", "application/vnd.apple.mpegurl");
    server_->put("/v/seg0.ts", pattern(256 * 1024), "video/mp2t");
    server_->put("/big.bin", pattern(8 * 1024 * 1024));
  }
  static void TearDownTestSuite() {
    delete server_;
    delete pki_;
  }

  // Settings used by every fetch unless a test passes its own. web_origin is sent upstream as the
  // referer, and the test CA is trusted as an extra root.
  static ProxySettings settings() {
    ProxySettings s;
    s.cdn_host = kCdn;
    s.web_origin = "https://lumora.vn/";
    s.connect_to = server_->connect_to();
    s.extra_ca_file = pki_->ca_file().string();
    return s;
  }

  // Runs one request to its end through a fresh proxy.
  static std::shared_ptr<RecordingSink> fetch(const std::string& method, const std::string& uri,
                                              std::optional<std::string> range = std::nullopt,
                                              const ProxySettings& s = settings(),
                                              RecordingSink::Options options = {}) {
    auto sink = std::make_shared<RecordingSink>(options);
    // A fresh proxy per request. handle can return before the answer is complete, which the
    // streaming test relies on, so the wait on the sink is what ends the request.
    MediaProxy(s).handle(method, uri, range, sink);
    EXPECT_TRUE(sink->wait_end()) << uri;
    return sink;
  }

  // The server records every request, and the last one with this exact target is returned. Tests
  // give targets unique queries because the server is shared.
  static std::optional<testing::RecordedRequest> last_request_for(const std::string& target) {
    std::optional<testing::RecordedRequest> found;
    for (const auto& request : server_->requests()) {
      if (request.target == target) found = request;
    }
    return found;
  }

  static inline testing::TestPki* pki_ = nullptr;
  static inline HttpsServer* server_ = nullptr;
};

TEST_F(MediaProxyHttps, GetPassesStatusBodyAndOnlyTheMediaHeaders) {
  const auto sink = fetch("GET", "media://localhost/v/index.m3u8?token=t1&exp=9");
  EXPECT_EQ(sink->heads, 1);
  EXPECT_EQ(sink->status, 200);
  EXPECT_TRUE(sink->end_ok);
  EXPECT_EQ(sink->body_text, "#EXTM3U\n#EXT-X-VERSION:3\nseg0.ts\n");
  EXPECT_EQ(sink->header("Access-Control-Allow-Origin"), "*");
  EXPECT_EQ(sink->header("Access-Control-Expose-Headers"), "Content-Length, Content-Range, Accept-Ranges");
  EXPECT_EQ(sink->header("Content-Type"), "application/vnd.apple.mpegurl");
  // The playlist is 8 + 17 + 8 = 33 bytes.
  EXPECT_EQ(sink->header("Content-Length"), "33");
  EXPECT_EQ(sink->header("ETag"), "\"v1\"");
  EXPECT_EQ(sink->header("Last-Modified"), "Wed, 01 Jan 2025 00:00:00 GMT");
  EXPECT_EQ(sink->header("Cache-Control"), "max-age=60");
  EXPECT_EQ(sink->header("Accept-Ranges"), "bytes");
  // Headers outside the media set must not reach the page.
  EXPECT_FALSE(sink->header("Set-Cookie").has_value());
  EXPECT_FALSE(sink->header("X-Cdn-Node").has_value());

  // The CDN saw the query, the platform's referer and our user agent, and no range.
  const auto request = last_request_for("/v/index.m3u8?token=t1&exp=9");
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->method, "GET");
  EXPECT_EQ(request->headers.at("host"), kCdn);
  EXPECT_EQ(request->headers.at("referer"), "https://lumora.vn/");
  EXPECT_EQ(request->headers.at("user-agent"), "Lumora-Desktop/0.1.0");
  // Without a page range, no range is sent upstream, and no accept-encoding is added either.
  EXPECT_EQ(request->headers.count("range"), 0U);
  EXPECT_EQ(request->headers.count("accept-encoding"), 0U);
}

TEST_F(MediaProxyHttps, HeadAnswersTheHeadersWithoutABody) {
  const auto sink = fetch("HEAD", "media://localhost/v/seg0.ts");
  EXPECT_EQ(sink->status, 200);
  EXPECT_TRUE(sink->end_ok);
  EXPECT_TRUE(sink->body_text.empty());
  EXPECT_EQ(sink->header("Content-Length"), std::to_string(256 * 1024));
  EXPECT_EQ(sink->header("Content-Type"), "video/mp2t");
  const auto request = last_request_for("/v/seg0.ts");
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->method, "HEAD");
}

TEST_F(MediaProxyHttps, RangeIsForwardedUnchangedAndThePartialAnswerExposed) {
  // Bytes 0 through 1023 inclusive make 1024 bytes. 262144 is the full 256 KiB segment.
  const auto sink = fetch("GET", "media://localhost/v/seg0.ts?r=1", std::string("bytes=0-1023"));
  EXPECT_EQ(sink->status, 206);
  EXPECT_EQ(sink->body_text, pattern(256 * 1024).substr(0, 1024));
  EXPECT_EQ(sink->header("Content-Range"), "bytes 0-1023/262144");
  EXPECT_EQ(sink->header("Accept-Ranges"), "bytes");
  EXPECT_EQ(sink->header("Content-Length"), "1024");
  const auto request = last_request_for("/v/seg0.ts?r=1");
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->headers.at("range"), "bytes=0-1023");
}

TEST_F(MediaProxyHttps, CdnStatusesPassThroughWithTheirBodies) {
  HttpsServer::Route not_modified;
  not_modified.status = 304;
  server_->route("/fixed/304", not_modified);
  HttpsServer::Route failing;
  failing.status = 500;
  failing.body = "edge failure";
  failing.content_type = "text/plain";
  server_->route("/fixed/500", failing);
  HttpsServer::Route redirect;
  redirect.behaviour = HttpsServer::Behaviour::redirect;
  redirect.location = "https://media.test.lumora/v/index.m3u8?redirected=1";
  server_->route("/moved", redirect);

  struct Case {
    const char* uri;
    int status;
    const char* body;
  };
  // Statuses from the CDN are passed through with their bodies. An unknown path gets the server's
  // 404 body. The redirect arrives as 302 without Location, so the page cannot follow it.
  for (const Case& c : {Case{"media://localhost/fixed/304", 304, ""}, Case{"media://localhost/missing.ts", 404, "not here"},
                        Case{"media://localhost/fixed/500", 500, "edge failure"}, Case{"media://localhost/moved", 302, "moved"}}) {
    const auto sink = fetch("GET", c.uri);
    EXPECT_EQ(sink->status, c.status) << c.uri;
    EXPECT_EQ(sink->body_text, c.body) << c.uri;
    EXPECT_TRUE(sink->end_ok) << c.uri;
    EXPECT_EQ(sink->header("Access-Control-Allow-Origin"), "*") << c.uri;
    EXPECT_FALSE(sink->header("Location").has_value()) << c.uri;
  }
  // The proxy itself must not have requested the redirect target.
  EXPECT_FALSE(last_request_for("/v/index.m3u8?redirected=1").has_value()) << "the redirect was followed";
}

// Host tricks either end at 403 or reach the CDN host itself with the path as given.
TEST_F(MediaProxyHttps, PathsNeverLeaveTheCdnHost) {
  struct Case {
    const char* uri;
    int status;
    const char* cdn_target;  // nullptr: refused before the network
  };
  // The first five tricks reach the CDN host with the path unchanged and get the server's 404. The
  // last two are refused with 403 and never reach the network.
  for (const Case& c : {Case{"media://localhost//evil.example/x", 404, "//evil.example/x"},
                        Case{"media://localhost/@evil.example", 404, "/@evil.example"},
                        Case{"media://localhost@evil.example/x1", 404, "/x1"},
                        Case{"media://localhost/%2e%2e/%2e%2e/x2", 404, "/%2e%2e/%2e%2e/x2"},
                        Case{"media://localhost/x3@evil.example:443/y", 404, "/x3@evil.example:443/y"},
                        Case{"media://localhost/\\evil.example/x", 403, nullptr},
                        Case{"media://localhost@evil.example", 403, nullptr}}) {
    const auto sink = fetch("GET", c.uri);
    EXPECT_EQ(sink->status, c.status) << c.uri;
    if (c.cdn_target != nullptr) {
      const auto request = last_request_for(c.cdn_target);
      ASSERT_TRUE(request.has_value()) << c.uri;
      EXPECT_EQ(request->headers.at("host"), kCdn) << c.uri;
    } else {
      EXPECT_EQ(sink->body_text, kNoFilePath);
    }
  }
}

TEST_F(MediaProxyHttps, UnreachableCdnAnswers502AndLogsAWarning) {
  // A loopback port that was just free: nothing listens there.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
  close(fd);

  ProxySettings down = settings();
  down.connect_to = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  // A CA that did not sign the server's certificate, so the TLS handshake fails.
  ProxySettings untrusted = settings();
  untrusted.extra_ca_file = pki_->unrelated_ca_file().string();

  // Both kinds of failure look the same to the page: one head with 502 and a fixed body, plus
  // exactly one warning.
  for (const ProxySettings& s : {down, untrusted}) {
    WarningLog log;
    const auto sink = fetch("GET", "media://localhost/v/index.m3u8?token=secret-token", std::nullopt, s);
    EXPECT_EQ(sink->heads, 1);
    EXPECT_EQ(sink->status, 502);
    EXPECT_EQ(sink->body_text, kCdnUnreachable);
    EXPECT_EQ(sink->header("Content-Type"), "text/plain; charset=utf-8");
    EXPECT_EQ(sink->header("Access-Control-Allow-Origin"), "*");
    const auto messages = log.messages();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_TRUE(messages[0].starts_with("media proxy: ")) << messages[0];
    // The token travels in the query, and the warning must not contain it.
    EXPECT_EQ(messages[0].find("secret-token"), std::string::npos) << "the query leaked into the log";
  }
}

TEST_F(MediaProxyHttps, AnswerStreamsBeforeTheCdnFinishes) {
  HttpsServer::Route stalled;
  // The server sends 1000 bytes after the headers, then waits until release_stalls. Seeing those
  // bytes while the sink has not ended proves the proxy streams.
  stalled.behaviour = HttpsServer::Behaviour::stall_after_headers;
  stalled.body = pattern(300000);
  stalled.bytes_before_cut = 1000;
  server_->route("/stalled.ts", stalled);

  auto sink = std::make_shared<RecordingSink>();
  MediaProxy(settings()).handle("GET", "media://localhost/stalled.ts", std::nullopt, sink);
  ASSERT_TRUE(sink->wait_body_bytes(1000));
  EXPECT_EQ(sink->status, 200);
  EXPECT_FALSE(sink->ended);
  server_->release_stalls();
  ASSERT_TRUE(sink->wait_end());
  EXPECT_TRUE(sink->end_ok);
  EXPECT_EQ(sink->body_text, stalled.body);
}

TEST_F(MediaProxyHttps, CdnDroppingAfterTheHeadersEndsTheStreamWithAWarning) {
  HttpsServer::Route dropping;
  // The connection drops after 4096 body bytes. Status 200 is already sent and cannot change, so
  // the stream ends with end_ok false after exactly those bytes.
  dropping.behaviour = HttpsServer::Behaviour::drop_after_headers;
  dropping.body = pattern(100000);
  dropping.bytes_before_cut = 4096;
  server_->route("/dropped.ts", dropping);

  WarningLog log;
  const auto sink = fetch("GET", "media://localhost/dropped.ts");
  EXPECT_EQ(sink->heads, 1);
  EXPECT_EQ(sink->status, 200);
  EXPECT_FALSE(sink->end_ok);
  EXPECT_EQ(sink->body_text, dropping.body.substr(0, 4096));
  ASSERT_EQ(log.messages().size(), 1U);
  EXPECT_TRUE(log.messages()[0].starts_with("media proxy: "));
}

TEST_F(MediaProxyHttps, ConsumerLeavingStopsTheTransfer) {
  WarningLog log;
  // The sink reports the consumer gone after the first byte. The server's answer must stop short
  // of 8 MiB. No warning is logged because a leaving consumer is not a failure.
  const auto sink = fetch("GET", "media://localhost/big.bin?leave=1", std::nullopt, settings(), {.gone_after_bytes = 1});
  EXPECT_FALSE(sink->end_ok);
  const auto answer = server_->wait_finished("/big.bin?leave=1");
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(answer->complete);
  EXPECT_LT(answer->body_bytes_sent, 8U * 1024 * 1024);
  EXPECT_TRUE(log.messages().empty());
}

TEST_F(MediaProxyHttps, PausedConsumerStillGetsEveryByteInOrder) {
  // The sink pauses after every chunk. More than one pause shows pausing happened repeatedly, yet
  // all 8 MiB still arrive in order.
  const auto sink = fetch("GET", "media://localhost/big.bin?paused=1", std::nullopt, settings(), {.pause_every_chunk = true});
  EXPECT_TRUE(sink->end_ok);
  EXPECT_GT(sink->pauses, 1);
  EXPECT_EQ(sink->body_text, pattern(8 * 1024 * 1024));
}

// Thirty-two requests run concurrently, each with its own proxy and an 8192-byte range at i*8192.
// Together, 32 × 8192 = 262144 bytes, which covers the whole segment.
TEST_F(MediaProxyHttps, ConcurrentRangeRequestsEachGetTheirSlice) {
  const std::string whole = pattern(256 * 1024);
  constexpr int kRequests = 32;
  std::vector<std::shared_ptr<RecordingSink>> sinks;
  std::vector<std::thread> threads;
  for (int i = 0; i < kRequests; ++i) sinks.push_back(std::make_shared<RecordingSink>());
  for (int i = 0; i < kRequests; ++i) {
    threads.emplace_back([&, i] {
      const auto first = static_cast<size_t>(i) * 8192;
      const std::string range = "bytes=" + std::to_string(first) + "-" + std::to_string(first + 8191);
      MediaProxy(settings()).handle("GET", "media://localhost/v/seg0.ts?c=" + std::to_string(i), range, sinks[static_cast<size_t>(i)]);
    });
  }
  // handle may return before its answer finishes, so the sinks are awaited after the join.
  for (auto& thread : threads) thread.join();
  for (int i = 0; i < kRequests; ++i) {
    auto& sink = *sinks[static_cast<size_t>(i)];
    ASSERT_TRUE(sink.wait_end());
    EXPECT_EQ(sink.status, 206);
    EXPECT_EQ(sink.body_text, whole.substr(static_cast<size_t>(i) * 8192, 8192)) << i;
  }
}

}  // namespace
}  // namespace lumora::media
