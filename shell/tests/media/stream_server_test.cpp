// The loopback stream endpoint, spoken to over plain sockets the way the media
// element does, in front of a real HTTPS server on loopback that holds a
// certificate for the CDN's host name.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "https_server.h"
#include "media/media_request.h"
#include "media/stream_server.h"
#include "test_pki.h"

namespace lumora::media {
namespace {

using testing::HttpsServer;

constexpr char kCdn[] = "media.test.lumora";
// 1 MiB, 1048576 bytes: the total that appears in every Content-Range of the range test.
constexpr size_t kSmall = 1024 * 1024;
// Far beyond what the socket buffers on both sides of the endpoint can hold.
constexpr std::uint64_t kLarge = 64ull << 20;

// Same generator as the server content, so any prefix of it is a valid expected body, for example
// pattern(10) for bytes 0-9.
std::string pattern(size_t size) {
  std::string out(size, '\0');
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return out;
}

// A parsed HTTP answer. header() returns an empty string for an absent name, so tests can compare
// against "" without a presence check, and lookups must use lower-case names.
struct Answer {
  int status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;

  [[nodiscard]] std::string header(const std::string& name) const {
    const auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
};

// One HTTP/1.1 connection to the endpoint; reads are bounded by a receive time-out.
class Client {
 public:
  explicit Client(std::uint16_t port, const char* address = "127.0.0.1") {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    timeval timeout{15, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    inet_pton(AF_INET, address, &to.sin_addr);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
  }
  // The socket is owned by one Client and closed when it goes out of scope; copying is deleted so
  // the descriptor is never closed twice. Tests rely on that close to signal that the client has
  // left.
  ~Client() { close(fd_); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  [[nodiscard]] bool connected() const { return connected_; }

  // MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE, and a short send
  // fails the assertion. ASSERT only leaves this function, not the calling test.
  void send_text(const std::string& text) const { ASSERT_EQ(send(fd_, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size())); }

  // The head of the next answer (nullopt when the connection closed first).
  std::optional<Answer> read_head() {
    // Buffers until the blank line that ends the head. Bytes after it stay in buffer_ for the body
    // or the next answer on a kept-alive connection.
    while (buffer_.find("\r\n\r\n") == std::string::npos) {
      if (!fill()) return std::nullopt;
    }
    const auto end = buffer_.find("\r\n\r\n");
    const std::string head = buffer_.substr(0, end);
    buffer_.erase(0, end + 4);
    Answer answer;
    std::istringstream lines(head);
    std::string line;
    std::getline(lines, line);
    // Characters 9 to 11 of the status line hold the code, for example "HTTP/1.1 206 Partial
    // Content" gives 206.
    answer.status = std::stoi(line.substr(9, 3));
    while (std::getline(lines, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const auto colon = line.find(':');
      std::string name = line.substr(0, colon);
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // A repeated header keeps its last value, and leading spaces after the colon are dropped.
      answer.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
    }
    return answer;
  }

  // A whole answer; `head_request` when it answers a HEAD.
  std::optional<Answer> read_answer(bool head_request = false) {
    auto answer = read_head();
    if (!answer) return std::nullopt;
    // HEAD, 204 and 304 answers carry no body, so the head alone is the whole answer.
    if (head_request || answer->status == 204 || answer->status == 304) return answer;
    if (const auto length = answer->headers.find("content-length"); length != answer->headers.end()) {
      if (!read_exactly(std::stoull(length->second), answer->body)) return std::nullopt;
    } else if (answer->header("transfer-encoding") == "chunked") {
      for (;;) {
        while (buffer_.find("\r\n") == std::string::npos) {
          if (!fill()) return std::nullopt;
        }
        // The size line is hexadecimal: "400" gives a 1024-byte chunk.
        const auto size = std::stoull(buffer_.substr(0, buffer_.find("\r\n")), nullptr, 16);
        buffer_.erase(0, buffer_.find("\r\n") + 2);
        std::string piece;
        // size + 2 takes the chunk and its trailing CRLF. For the zero-size last chunk that is the
        // final CRLF, and no trailer lines are read.
        if (!read_exactly(size + 2, piece)) return std::nullopt;
        if (size == 0) break;
        answer->body.append(piece, 0, size);
      }
    } else {
      // Without a length or chunking, the body runs until the peer closes or the read times out.
      while (fill()) {
      }
      answer->body = std::move(buffer_);
      buffer_.clear();
    }
    return answer;
  }

  // Appends exactly `count` bytes to `out` and leaves any surplus buffered. It returns false when
  // the peer closes or the time-out expires before enough bytes arrive.
  bool read_exactly(std::uint64_t count, std::string& out) {
    while (buffer_.size() < count) {
      if (!fill()) return false;
    }
    out.append(buffer_, 0, count);
    buffer_.erase(0, count);
    return true;
  }

  // True once the peer closed the connection (rather than the read timing out).
  [[nodiscard]] bool closed_by_peer() const { return eof_; }

 private:
  // recv returns 0 only on an orderly close, which sets the sticky eof_. A negative result means
  // time-out or error and leaves eof_ unchanged, which closed_by_peer relies on.
  bool fill() {
    char chunk[65536];
    const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
    eof_ = eof_ || n == 0;
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<size_t>(n));
    return true;
  }

  int fd_ = -1;
  bool connected_ = false;
  bool eof_ = false;
  std::string buffer_;
};

class StreamEndpoint : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pki_ = new testing::TestPki({kCdn});
    data_dir_ = new std::filesystem::path(testing::make_temp_dir("lumora-stream-test"));
    {
      std::ofstream out(*data_dir_ / "large.mp4", std::ios::binary);
      const std::string block = pattern(1 << 20);
      // Writes 64 copies of one 1 MiB block, exactly kLarge bytes, because the block size divides
      // 64 MiB.
      for (std::uint64_t written = 0; written < kLarge; written += block.size()) out << block;
    }
    server_ = new HttpsServer(*pki_);
    server_->put("/v/a.mp4", pattern(kSmall), "video/mp4");
    HttpsServer::Route large;
    large.file = *data_dir_ / "large.mp4";
    large.content_type = "video/mp4";
    server_->route("/v/large.mp4", large);
    // Built last, since settings() reads server_ and pki_.
    endpoint_ = new StreamServer(settings());
  }
  static void TearDownTestSuite() {
    // Reverse order of setup; the data directory is removed only after the server that serves
    // large.mp4 from it is gone.
    delete endpoint_;
    delete server_;
    delete pki_;
    std::filesystem::remove_all(*data_dir_);
    delete data_dir_;
  }

  // Returns a fresh copy each time, so a test can change one field, such as the CA file, without
  // touching the shared endpoint.
  static ProxySettings settings() {
    ProxySettings s;
    s.cdn_host = kCdn;
    s.web_origin = "https://lumora.vn/";
    s.connect_to = server_->connect_to();
    s.extra_ca_file = pki_->ca_file().string();
    return s;
  }

  // The only Host value these tests send that the endpoint accepts; "localhost" by name and other
  // names are refused in the refusal test.
  static std::string host() { return "127.0.0.1:" + std::to_string(endpoint_->port()); }
  static std::string secret() { return endpoint_->secret(); }

  // A request the way the media element sends one, plus any extra header lines.
  static std::string request(const std::string& method, const std::string& target, const std::string& extra = "") {
    // `extra` must end each of its lines with CRLF; the final CRLF here ends the head.
    return method + " " + target + " HTTP/1.1\r\nHost: " + host() + "\r\nUser-Agent: GStreamer souphttpsrc\r\n" + extra + "\r\n";
  }

  // One new connection per request; EXPECT rather than ASSERT because this returns a value.
  static std::optional<Answer> fetch(const std::string& text, bool head_request = false) {
    Client client(endpoint_->port());
    EXPECT_TRUE(client.connected());
    client.send_text(text);
    return client.read_answer(head_request);
  }

  static size_t cdn_requests() { return server_->requests().size(); }

  // Returns the last matching record, since later ones overwrite `found`. Tests add unique query
  // strings so each finds its own request in the shared server log.
  static std::optional<testing::RecordedRequest> last_request_for(const std::string& target) {
    std::optional<testing::RecordedRequest> found;
    for (const auto& r : server_->requests()) {
      if (r.target == target) found = r;
    }
    return found;
  }

  static inline testing::TestPki* pki_ = nullptr;
  static inline std::filesystem::path* data_dir_ = nullptr;
  static inline HttpsServer* server_ = nullptr;
  static inline StreamServer* endpoint_ = nullptr;
};

TEST_F(StreamEndpoint, BaseAddressIsLoopbackWithAFreshSecretPerServer) {
  // 64 lower-case hex characters after the port.
  EXPECT_TRUE(std::regex_match(endpoint_->base_url(), std::regex(R"(http://127\.0\.0\.1:[0-9]+/[0-9a-f]{64})"))) << endpoint_->base_url();
  const StreamServer other(settings());
  EXPECT_NE(other.secret(), endpoint_->secret());
  EXPECT_NE(other.port(), endpoint_->port());
  // Bound to 127.0.0.1 itself, not to every address: another loopback address is refused.
  EXPECT_FALSE(Client(endpoint_->port(), "127.0.0.2").connected());
}

// Nothing reaches the CDN without the secret, through another Host, or as a proxy request.
TEST_F(StreamEndpoint, RefusesEverythingButTheSecretAddressesOfThisHost) {
  // Swaps character 10 between '0' and '1', so the secret keeps its length and stays hex but
  // differs in one position.
  std::string wrong = secret();
  wrong[10] = wrong[10] == '0' ? '1' : '0';
  const std::string file = "/v/a.mp4";
  struct Case {
    std::string name;
    std::string text;
    int status;
    std::string_view body;
  };
  const std::vector<Case> cases = {
      {"no secret", request("GET", file), 403, kForbidden},
      {"wrong secret", request("GET", "/" + wrong + file), 403, kForbidden},
      {"secret cut short", request("GET", "/" + secret().substr(0, 63) + file), 403, kForbidden},
      {"secret with more", request("GET", "/" + secret() + "0" + file), 403, kForbidden},
      {"secret in the query", request("GET", file + "?" + secret()), 403, kForbidden},
      {"secret after the path", request("GET", file + "/" + secret()), 403, kForbidden},
      {"proxy request for the CDN", request("GET", std::string("https://") + kCdn + file), 403, kForbidden},
      {"proxy request for this address", request("GET", "http://" + host() + "/" + secret() + file), 403, kForbidden},
      {"tunnel", request("CONNECT", std::string(kCdn) + ":443"), 403, kForbidden},
      {"another host name", "GET /" + secret() + file + " HTTP/1.1\r\nHost: rebound.example:" + std::to_string(endpoint_->port()) + "\r\n\r\n", 403, kForbidden},
      {"localhost by name", "GET /" + secret() + file + " HTTP/1.1\r\nHost: localhost:" + std::to_string(endpoint_->port()) + "\r\n\r\n", 403, kForbidden},
      {"no host", "GET /" + secret() + file + " HTTP/1.1\r\n\r\n", 403, kForbidden},
      {"two hosts", "GET /" + secret() + file + " HTTP/1.1\r\nHost: " + host() + "\r\nHost: " + host() + "\r\n\r\n", 400, kBadRequest},
      {"a request body", request("GET", "/" + secret() + file, "Content-Length: 4\r\n") + "abcd", 400, kBadRequest},
      {"garbage", "HELLO\r\n\r\n", 400, kBadRequest},
      {"the secret alone", request("GET", "/" + secret()), 403, kNoFilePath},
      {"the secret and a slash", request("GET", "/" + secret() + "/"), 403, kNoFilePath},
      {"a backslash path", request("GET", "/" + secret() + "/\\evil.example/x"), 403, kNoFilePath},
      {"another method", request("POST", "/" + secret() + file, "Content-Length: 0\r\n"), 405, kGetOnly},
  };
  // Every case must be answered by the endpoint itself; the CDN log size proves none got through.
  const size_t before = cdn_requests();
  for (const auto& c : cases) {
    const auto answer = fetch(c.text);
    ASSERT_TRUE(answer.has_value()) << c.name;
    EXPECT_EQ(answer->status, c.status) << c.name;
    EXPECT_EQ(answer->body, c.body) << c.name;
    EXPECT_EQ(answer->header("content-type"), "text/plain; charset=utf-8") << c.name;
  }
  EXPECT_EQ(cdn_requests(), before) << "a refused request reached the CDN";

  // The preflight answer is the scheme's, and needs the secret too.
  const auto preflight = fetch(request("OPTIONS", "/" + secret() + file));
  ASSERT_TRUE(preflight.has_value());
  EXPECT_EQ(preflight->status, 204);
  EXPECT_EQ(preflight->header("access-control-allow-headers"), "Range");
  // The wrong secret is refused at the preflight as well.
  EXPECT_EQ(fetch(request("OPTIONS", "/" + wrong + file))->status, 403);
}

// What follows the secret is a path on the CDN host and nowhere else, with only Range passed on.
TEST_F(StreamEndpoint, ForwardsOnlyToTheCdnHostWithTheSchemeHeaders) {
  // Cookie, Authorization, Origin and Referer from the element are sent here to show which of them
  // reach the CDN.
  const auto answer = fetch(request("GET", "/" + secret() + "/v/a.mp4?token=t1&exp=9",
                                    "Cookie: session=1\r\nAuthorization: Bearer x\r\nOrigin: app://localhost\r\nReferer: app://localhost/learn\r\n"));
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(answer->body, pattern(kSmall));
  EXPECT_EQ(answer->header("content-type"), "video/mp4");
  EXPECT_EQ(answer->header("content-length"), std::to_string(kSmall));
  EXPECT_EQ(answer->header("accept-ranges"), "bytes");
  EXPECT_EQ(answer->header("access-control-allow-origin"), "*");
  EXPECT_EQ(answer->headers.count("set-cookie"), 0U);
  EXPECT_EQ(answer->headers.count("x-cdn-node"), 0U);

  const auto seen = last_request_for("/v/a.mp4?token=t1&exp=9");
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->headers.at("host"), kCdn);
  EXPECT_EQ(seen->headers.at("referer"), "https://lumora.vn/");
  EXPECT_EQ(seen->headers.at("user-agent"), "Lumora-Desktop/0.1.0");
  // Range is absent because this request sent none.
  for (const char* name : {"cookie", "authorization", "origin", "range"}) EXPECT_EQ(seen->headers.count(name), 0U) << name;

  // Host tricks in the path stay paths on the CDN host.
  for (const std::string path : {"//evil.example/x", "/@evil.example", "/x3@evil.example:443/y", "/%2e%2e/%2e%2e/x2"}) {
    const auto tricked = fetch(request("GET", "/" + secret() + path));
    ASSERT_TRUE(tricked.has_value()) << path;
    EXPECT_EQ(tricked->status, 404) << path;
    const auto reached = last_request_for(path);
    ASSERT_TRUE(reached.has_value()) << path;
    EXPECT_EQ(reached->headers.at("host"), kCdn) << path;
  }
}

// Seeking: one kept-alive connection answers a series of ranges, each with its slice.
TEST_F(StreamEndpoint, RangesAnswer206WithContentRangeOnOneConnection) {
  const std::string whole = pattern(kSmall);
  struct Case {
    std::string range;
    int status;
    std::string content_range;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"bytes=0-1023", 206, "bytes 0-1023/1048576", whole.substr(0, 1024)},
      {"bytes=1000000-", 206, "bytes 1000000-1048575/1048576", whole.substr(1000000)},
      {"bytes=524288-524300", 206, "bytes 524288-524300/1048576", whole.substr(524288, 13)},
      {"bytes=-100", 206, "bytes 1048476-1048575/1048576", whole.substr(kSmall - 100)},
      {"bytes=2000000-", 416, "bytes */1048576", ""},
  };
  // One connection for every case. Each read_answer consumes exactly its body, so the next head
  // starts at the front of the buffer.
  Client client(endpoint_->port());
  ASSERT_TRUE(client.connected());
  for (const auto& c : cases) {
    client.send_text(request("GET", "/" + secret() + "/v/a.mp4?seek=1", "Range: " + c.range + "\r\n"));
    const auto answer = client.read_answer();
    ASSERT_TRUE(answer.has_value()) << c.range;
    EXPECT_EQ(answer->status, c.status) << c.range;
    EXPECT_EQ(answer->header("content-range"), c.content_range) << c.range;
    EXPECT_EQ(answer->body, c.body) << c.range;
    EXPECT_EQ(answer->header("access-control-expose-headers"), "Content-Length, Content-Range, Accept-Ranges");
    // The Range header reaches the CDN unchanged.
    EXPECT_EQ(last_request_for("/v/a.mp4?seek=1")->headers.at("range"), c.range);
  }
}

TEST_F(StreamEndpoint, HeadAnswersTheLengthWithoutABody) {
  Client client(endpoint_->port());
  client.send_text(request("HEAD", "/" + secret() + "/v/large.mp4?head=1"));
  // read_answer(true) stops after the head, so any body the endpoint wrongly sent would be parsed
  // as the next answer's head and break the follow-up check.
  const auto head = client.read_answer(true);
  ASSERT_TRUE(head.has_value());
  EXPECT_EQ(head->status, 200);
  // 67108864 bytes, taken from the CDN's HEAD answer without any body being fetched.
  EXPECT_EQ(head->header("content-length"), std::to_string(kLarge));
  EXPECT_EQ(head->header("content-type"), "video/mp4");
  EXPECT_EQ(last_request_for("/v/large.mp4?head=1")->method, "HEAD");
  // No body followed: the next answer on the connection starts right away.
  client.send_text(request("GET", "/" + secret() + "/v/a.mp4", "Range: bytes=0-9\r\n"));
  const auto next = client.read_answer();
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->status, 206);
  EXPECT_EQ(next->body, pattern(10));
}

TEST_F(StreamEndpoint, CdnStatusesPassThroughAndAnUnreachableCdnAnswers502) {
  HttpsServer::Route failing;
  failing.status = 500;
  failing.body = "edge failure";
  failing.content_type = "text/plain";
  server_->route("/fixed/500", failing);
  HttpsServer::Route redirect;
  redirect.behaviour = HttpsServer::Behaviour::redirect;
  redirect.location = "https://elsewhere.example/v.mp4";
  server_->route("/moved", redirect);

  struct Case {
    std::string path;
    int status;
    std::string body;
  };
  // The CDN's statuses and bodies pass through, but a redirect's Location is dropped, so the
  // element is never sent elsewhere.
  for (const Case& c : {Case{"/missing.mp4", 404, "not here"}, Case{"/fixed/500", 500, "edge failure"}, Case{"/moved", 302, "moved"}}) {
    const auto answer = fetch(request("GET", "/" + secret() + c.path));
    ASSERT_TRUE(answer.has_value()) << c.path;
    EXPECT_EQ(answer->status, c.status) << c.path;
    EXPECT_EQ(answer->body, c.body) << c.path;
    EXPECT_EQ(answer->headers.count("location"), 0U) << c.path;
  }

  // With only the unrelated CA to check the CDN certificate against, the upstream connection fails
  // and the endpoint answers 502 itself.
  ProxySettings untrusted = settings();
  untrusted.extra_ca_file = pki_->unrelated_ca_file().string();
  const StreamServer other(untrusted);
  Client client(other.port());
  // The request carries no User-Agent, so the 502 does not depend on one.
  client.send_text("GET /" + other.secret() + "/v/a.mp4 HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(other.port()) + "\r\n\r\n");
  const auto answer = client.read_answer();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->status, 502);
  EXPECT_EQ(answer->body, kCdnUnreachable);
}

// A reader that stops reading holds the CDN transfer back instead of letting
// the endpoint take the whole object into memory; once it reads on, every byte arrives.
TEST_F(StreamEndpoint, SlowReaderHoldsTheCdnBack) {
  // 64 MiB is far more than both socket buffers hold, so if the CDN had finished sending while
  // nothing is read, the endpoint must have buffered the object in memory.
  Client client(endpoint_->port());
  client.send_text(request("GET", "/" + secret() + "/v/large.mp4?slow=1"));
  const auto head = client.read_head();
  ASSERT_TRUE(head.has_value());
  EXPECT_EQ(head->header("content-length"), std::to_string(kLarge));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(server_->finished("/v/large.mp4?slow=1").has_value()) << "the CDN sent the whole object to a reader that reads nothing";

  std::string body;
  ASSERT_TRUE(client.read_exactly(kLarge, body));
  std::ifstream file(*data_dir_ / "large.mp4", std::ios::binary);
  // Reads the whole file from disk as the expected body.
  const std::string expected((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(body == expected);
  const auto answer = server_->wait_finished("/v/large.mp4?slow=1");
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(answer->complete);
}

// The element aborts a load when it seeks or leaves: the CDN transfer stops with
// it, whether the CDN is streaming or sending nothing at that moment.
TEST_F(StreamEndpoint, ClientLeavingStopsTheCdnTransfer) {
  // Sends 1000 bytes of the 1 MiB body and then stalls, covering the case where the CDN is silent
  // when the client leaves.
  HttpsServer::Route stalled;
  stalled.behaviour = HttpsServer::Behaviour::stall_after_headers;
  stalled.body = pattern(kSmall);
  stalled.bytes_before_cut = 1000;
  server_->route("/stalled.mp4", stalled);

  // One streaming target and one stalled target; the inner block reads 1000 bytes and then
  // destroys the Client, closing its socket mid-body.
  for (const std::string target : {"/v/large.mp4?leave=1", "/stalled.mp4?leave=2"}) {
    {
      Client client(endpoint_->port());
      client.send_text(request("GET", "/" + secret() + target));
      const auto head = client.read_head();
      ASSERT_TRUE(head.has_value()) << target;
      EXPECT_EQ(head->status, 200) << target;
      std::string some;
      ASSERT_TRUE(client.read_exactly(1000, some)) << target;
    }
    const auto answer = server_->wait_finished(target);
    ASSERT_TRUE(answer.has_value()) << target << ": the CDN transfer went on after the client left";
    // An incomplete transfer under 32 MiB shows the endpoint dropped its upstream connection
    // rather than draining it.
    EXPECT_FALSE(answer->complete) << target;
    EXPECT_LT(answer->body_bytes_sent, kLarge / 2) << target;
  }
}

// A body the CDN cuts short reaches the element as a dropped connection, never as a whole file.
TEST_F(StreamEndpoint, CdnDroppingMidBodyClosesTheConnection) {
  // The CDN announces 100000 bytes but sends 4096 and drops. Because the endpoint has already
  // passed that length to the element, it can only signal the loss by closing.
  HttpsServer::Route dropping;
  dropping.behaviour = HttpsServer::Behaviour::drop_after_headers;
  dropping.body = pattern(100000);
  dropping.bytes_before_cut = 4096;
  server_->route("/dropped.mp4", dropping);

  Client client(endpoint_->port());
  client.send_text(request("GET", "/" + secret() + "/dropped.mp4"));
  const auto head = client.read_head();
  ASSERT_TRUE(head.has_value());
  EXPECT_EQ(head->header("content-length"), "100000");
  std::string body;
  EXPECT_FALSE(client.read_exactly(100000, body));
  // The failed read came from the endpoint closing the connection, not from the 15-second
  // time-out.
  EXPECT_TRUE(client.closed_by_peer());
}

}  // namespace
}  // namespace lumora::media
