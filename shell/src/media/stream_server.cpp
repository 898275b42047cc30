/*
 * Runs a loopback HTTP/1.x endpoint on one background poll thread that accepts connections and
 * parses request heads. It checks the Host header and a random path secret, then either answers at
 * once or hands the request to MediaProxy. The proxy writes the answer back from its own thread
 * through each Connection's ResponseSink methods. The poll loop alone owns the connection list and
 * the input buffers, while each Connection guards its output state with a mutex. A shared eventfd
 * Waker interrupts poll whenever either side queues output or changes state. Destroying
 * StreamServer sets the stop flag, wakes the loop and joins it, which closes every connection and
 * cancels its transfer.
 */
#include "media/stream_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "media/media_proxy.h"
#include "media/media_request.h"

namespace lumora::media {

namespace {

using Clock = std::chrono::steady_clock;

// A request head longer than 16384 bytes is answered with 431. read_more stops buffering at twice
// this size, so a client that never ends its head cannot grow memory without bound.
constexpr size_t kMaxHeadBytes = 16UL * 1024UL;
// Connections beyond 64 are accepted and closed at once, so they do not sit in the kernel backlog.
constexpr size_t kMaxConnections = 64;
// Only connections waiting for a request are timed out. An answer in progress is never cut for
// idleness, however slow it is.
constexpr auto kIdleLimit = std::chrono::seconds(60);
// poll returns at least once a second, so idle timeouts are checked even when no socket is active.
constexpr int kPollMs = 1000;

// Reads errno when it throws, so it must be called right after the failing system call, before
// anything else can change errno.
[[noreturn]] void throw_errno(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

bool iequals(std::string_view a, std::string_view b) {
  // ASCII case-insensitive comparison. The unsigned char casts keep tolower defined for bytes
  // above 0x7f.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Strips only spaces and tabs, the optional whitespace around a header value. Other control bytes
// stay in place for clean_value to reject.
std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// True for the visible ASCII characters allowed in an HTTP token (method and header names),
// meaning anything except the separators listed.
bool is_token_char(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u > 0x20 && u < 0x7f && c != ':' && c != '"' && c != '(' && c != ')' && c != ',' && c != '/' && c != ';' &&
         c != '<' && c != '=' && c != '>' && c != '?' && c != '@' && c != '[' && c != '\\' && c != ']' && c != '{' &&
         c != '}';
}

// Rejects every control byte except tab, and also DEL. Neither a request value nor a forwarded
// response header can then carry CR or LF and split a head.
bool clean_value(std::string_view value) {
  return std::none_of(value.begin(), value.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t') || u == 0x7f;
  });
}

// Compares without an early exit, so timing does not reveal how much of a guess was right.
bool same_secret(std::string_view given, std::string_view secret) {
  // The secret is always 64 hex characters, so returning early on a length mismatch reveals only
  // that length.
  if (given.size() != secret.size()) return false;
  unsigned char difference = 0;
  // ORs every byte difference together, so the loop runs over the full length wherever the first
  // mismatch is.
  for (size_t i = 0; i < given.size(); ++i) difference |= static_cast<unsigned char>(given[i] ^ secret[i]);
  return difference == 0;
}

// Fills `bytes` random bytes and hex-encodes them. For example, 32 bytes become the 64-character
// lowercase secret.
std::string random_hex(size_t bytes) {
  std::vector<unsigned char> raw(bytes);
  size_t filled = 0;
  while (filled < raw.size()) {
    // getrandom may return fewer bytes than asked, or be interrupted by a signal. The loop
    // therefore retries for the remainder until every byte is filled, and throws on any other
    // error.
    const ssize_t n = getrandom(raw.data() + filled, raw.size() - filled, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw_errno("getrandom");
    }
    filled += static_cast<size_t>(n);
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes * 2);
  for (const unsigned char b : raw) {
    // High nibble first: the byte 0xa3 becomes "a3".
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0x0f]);
  }
  return out;
}

// Statuses not listed get an empty phrase, which still yields a line such as "HTTP/1.1 418 "
// followed by CRLF.
std::string_view reason_phrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 410: return "Gone";
    case 416: return "Range Not Satisfiable";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "";
  }
}

// One request head, as far as the endpoint cares.
struct Request {
  std::string method;
  std::string target;
  // False only for HTTP/1.0. parse_head refuses any version other than 1.0 or 1.1.
  bool http11 = true;
  // parse_head refuses heads with more than one Host, so this is either absent or the only value.
  std::optional<std::string> host;
  std::optional<std::string> range;
  bool close = false;     // the client will not reuse the connection
  bool has_body = false;  // GET and HEAD carry none; one that does is refused
};

// `head` is everything before the blank line. Malformed or ambiguous heads
// (folded lines, a repeated Host or Range) give nullopt.
std::optional<Request> parse_head(std::string_view head) {
  Request request;
  // Without a CRLF the whole head is the request line, and the header loop below never runs.
  auto line_end = head.find("\r\n");
  const std::string_view line = head.substr(0, line_end);
  const auto first_space = line.find(' ');
  // The request line needs exactly two spaces. A missing second space, or a third one as in "GET
  // /a b HTTP/1.1", rejects it.
  const auto second_space = first_space == std::string_view::npos ? first_space : line.find(' ', first_space + 1);
  if (second_space == std::string_view::npos || line.find(' ', second_space + 1) != std::string_view::npos) return std::nullopt;
  request.method = std::string(line.substr(0, first_space));
  request.target = std::string(line.substr(first_space + 1, second_space - first_space - 1));
  const std::string_view version = line.substr(second_space + 1);
  if (version == "HTTP/1.0") {
    request.http11 = false;
  } else if (version != "HTTP/1.1") {
    return std::nullopt;
  }
  // The method must be a token. The target only has to be non-empty here, and dispatch checks its
  // form later.
  if (request.method.empty() || request.target.empty() ||
      !std::all_of(request.method.begin(), request.method.end(), is_token_char)) {
    return std::nullopt;
  }

  int hosts = 0;
  int ranges = 0;
  bool keep_alive = false;
  // Each pass takes the text from just after the previous CRLF up to the next one. The last field
  // runs to the end of head, because take_head already cut off the blank line.
  while (line_end != std::string_view::npos) {
    const size_t start = line_end + 2;
    line_end = head.find("\r\n", start);
    const std::string_view field = head.substr(start, line_end == std::string_view::npos ? std::string_view::npos : line_end - start);
    const auto colon = field.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    const std::string_view name = field.substr(0, colon);
    // A folded continuation line fails here, because the space that starts its name is not a token
    // character.
    if (!std::all_of(name.begin(), name.end(), is_token_char)) return std::nullopt;
    const std::string_view value = trim(field.substr(colon + 1));
    if (!clean_value(value)) return std::nullopt;
    if (iequals(name, "Host")) {
      ++hosts;
      request.host = std::string(value);
    } else if (iequals(name, "Range")) {
      ++ranges;
      request.range = std::string(value);
    } else if (iequals(name, "Connection")) {
      // Substring search on the lowercased value. "Connection: Close" and "keep-alive, close" both
      // set close, and close then wins over keep-alive.
      const std::string tokens = lower(value);
      request.close = request.close || tokens.find("close") != std::string::npos;
      keep_alive = keep_alive || tokens.find("keep-alive") != std::string::npos;
    } else if (iequals(name, "Content-Length")) {
      // Any Content-Length other than the exact text "0" counts as a body, including "00".
      // dispatch answers every request with a body with 400.
      request.has_body = request.has_body || value != "0";
    } else if (iequals(name, "Transfer-Encoding")) {
      request.has_body = true;
    }
  }
  // A repeated Host or Range could be read two ways, so the whole head is refused instead of
  // picking one value.
  if (hosts > 1 || ranges > 1) return std::nullopt;
  // HTTP/1.0 closes by default unless the client asked for keep-alive. HTTP/1.1 stays open unless
  // the client said close.
  if (!request.http11 && !keep_alive) request.close = true;
  return request;
}

// Path and query of an origin-form target; fragments are never sent, but one
// that arrives is dropped like the scheme drops it.
PathAndQuery split_target(std::string_view target) {
  // For "/v/a.mp4?x=1#t" the path is "/v/a.mp4" and the query is "x=1". Without a '?' the query
  // member is not assigned.
  if (const auto hash = target.find('#'); hash != std::string_view::npos) target = target.substr(0, hash);
  PathAndQuery out;
  const auto question = target.find('?');
  out.path = std::string(target.substr(0, question));
  if (question != std::string_view::npos) out.query = std::string(target.substr(question + 1));
  return out;
}

// Wakes the poll loop from other threads. Shared with the connections, whose
// sinks may still be called by the proxy after the server is gone.
class Waker {
 public:
  // Non-blocking, so drain can read until the counter is empty and wake never blocks a proxy
  // thread. A nonzero counter makes the fd readable for poll.
  Waker() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (fd_ < 0) throw_errno("eventfd");
  }
  ~Waker() { close(fd_); }
  Waker(const Waker&) = delete;
  Waker& operator=(const Waker&) = delete;

  void wake() const {
    const std::uint64_t one = 1;
    // A failed write under EFD_NONBLOCK means the counter is already nonzero. The fd is then
    // readable, which is all wake needs, so the result is ignored.
    [[maybe_unused]] const auto written = write(fd_, &one, sizeof one);
  }
  void drain() const {
    std::uint64_t value = 0;
    // One successful read resets the counter to zero. The loop ends when read fails with EAGAIN.
    while (read(fd_, &value, sizeof value) > 0) {
    }
  }
  [[nodiscard]] int fd() const { return fd_; }

 private:
  int fd_;
};

// One client connection. The poll loop reads requests and flushes what the
// socket did not take at once; the proxy's thread writes the answer as it
// arrives. At most one chunk waits in memory: when the socket is full the
// transfer pauses until the loop sees it writable, so a slow reader slows the
// CDN transfer down instead of filling memory.
class Connection final : public ResponseSink, public std::enable_shared_from_this<Connection> {
 public:
  // reading: waiting for or parsing a request. responding: an answer is being written. closing:
  // the loop will close the socket and drop the connection.
  enum class State { reading, responding, closing };

  Connection(int fd, std::shared_ptr<const Waker> waker) : fd_(fd), waker_(std::move(waker)), last_active_(Clock::now()) {}
  ~Connection() override {
    if (fd_ >= 0) close(fd_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // ---- ResponseSink (the proxy's thread; the loop's for immediate answers)

  void head(int status, const HeaderList& headers) override {
    std::lock_guard lock(mutex_);
    // Only the first head of each answer is written. A second call, or a call after the connection
    // failed, is ignored.
    if (state_ != State::responding || head_sent_) return;
    head_sent_ = true;
    // Statuses outside 200–599, including 1xx ones, reach the client as 502.
    if (status < 200 || status > 599) status = 502;
    // HEAD answers and 204/304 carry no body, so body() later swallows their chunks while still
    // asking for more.
    body_allowed_ = !head_only_ && status != 204 && status != 304;
    std::string text = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason_phrase(status)) + "\r\n";
    bool has_length = false;
    for (const auto& [name, value] : headers) {
      if (iequals(name, "Content-Length")) {
        // Content-Length is dropped from 204 answers. On any other status it is passed through and
        // marks the length as known.
        if (status == 204) continue;
        has_length = true;
      }
      // Headers with a non-token name or a control byte in the value are left out silently instead
      // of being forwarded.
      if (!std::all_of(name.begin(), name.end(), is_token_char) || !clean_value(value)) continue;
      text.append(name).append(": ").append(value).append("\r\n");
    }
    // Without a length, HTTP/1.1 clients get chunked framing. HTTP/1.0 clients read until the
    // connection closes, so keep-alive is switched off for this answer.
    if (body_allowed_ && !has_length) {
      if (http11_) {
        chunked_ = true;
        text.append("Transfer-Encoding: chunked\r\n");
      } else {
        keep_alive_ = false;  // the end of the body is the end of the connection
      }
    }
    text.append(keep_alive_ ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n");
    queue_locked(text);
  }

  BodyStatus body(std::string_view chunk, const Resumer& resume) override {
    std::lock_guard lock(mutex_);
    // gone tells the proxy to stop the transfer, because the connection has failed or is closing.
    if (state_ != State::responding) return BodyStatus::gone;
    // Empty chunks are skipped, because a zero-size chunk would end chunked framing early.
    if (!body_allowed_ || chunk.empty()) return BodyStatus::more;
    bool ok = false;
    if (chunked_) {
      char size[20];
      // The size is written in hex, so a 4096-byte chunk is framed as "1000", CRLF, data, CRLF.
      // Twenty characters hold any size_t in hex.
      const auto [end, error] = std::to_chars(std::begin(size), std::end(size), chunk.size(), 16);
      std::string framed(std::begin(size), end);
      framed.append("\r\n").append(chunk).append("\r\n");
      ok = queue_locked(framed);
    } else {
      ok = queue_locked(chunk);
    }
    if (!ok) return BodyStatus::gone;
    // Everything went out at once, so the proxy may send the next chunk straight away.
    if (out_.empty()) return BodyStatus::more;
    // Part of the chunk is still queued. The resumer is kept and later is returned, so the proxy
    // holds further chunks until on_writable flushes out_ and resumes it.
    resume_ = resume;
    paused_ = true;
    // Wakes the loop so its next poll set asks for POLLOUT on this socket.
    waker_->wake();
    return BodyStatus::later;
  }

  void end(bool ok) override {
    std::lock_guard lock(mutex_);
    if (state_ != State::responding) return;
    // An end that arrives without a head has nothing valid to send either, so it fails the same
    // way.
    if (!ok || !head_sent_) {
      // A body cut short must not look complete: the client sees the connection drop.
      fail_locked();
      return;
    }
    // The final zero-size chunk is sent only where chunked framing was started. If queueing it
    // fails, the connection is already closing.
    if (chunked_ && body_allowed_ && !queue_locked("0\r\n\r\n")) return;
    ended_ = true;
    // While output is still queued, on_writable finishes the answer once out_ empties, because
    // ended_ is now set.
    if (out_.empty()) finish_response_locked();
    waker_->wake();
  }

  // ---- poll loop

  [[nodiscard]] int fd() const {
    std::lock_guard lock(mutex_);
    return fd_;
  }

  [[nodiscard]] State state() const {
    std::lock_guard lock(mutex_);
    return state_;
  }

  [[nodiscard]] short poll_events() const {
    std::lock_guard lock(mutex_);
    switch (state_) {
      // POLLRDHUP reports a half-close by the peer, so a client that hangs up is noticed.
      case State::reading: return POLLIN | POLLRDHUP;
      // POLLOUT is asked for only while output waits. With an empty buffer it would make poll
      // return at once on every pass.
      case State::responding: return static_cast<short>(POLLRDHUP | (out_.empty() ? 0 : POLLOUT));
      case State::closing: return 0;
    }
    return 0;
  }

  [[nodiscard]] bool idle_too_long(Clock::time_point now) const {
    std::lock_guard lock(mutex_);
    return state_ == State::reading && now - last_active_ > kIdleLimit;
  }

  // Reads what the socket holds. False when the client closed or failed.
  bool read_more() {
    char chunk[8192];
    for (;;) {
      // A closed connection has fd -1, which reads as the client being gone.
      const int fd = this->fd();
      if (fd < 0) return false;
      const ssize_t n = recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
      if (n > 0) {
        in_.append(chunk, static_cast<size_t>(n));
        std::lock_guard lock(mutex_);
        last_active_ = Clock::now();
        // Past 32768 buffered bytes reading stops, and the rest waits in the socket. take_head can
        // decide either way with that much.
        if (in_.size() > kMaxHeadBytes * 2) return true;  // enough to decide; the rest waits
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      // True only once the socket is drained (EAGAIN). recv returning 0 (the peer closed) or any
      // other error gives false.
      return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
  }

  enum class HeadResult { none, complete, too_large };
  HeadResult take_head(std::string& head) {
    const auto end = in_.find("\r\n\r\n");
    // No blank line yet: wait for more bytes, unless more than 16384 bytes are already buffered.
    if (end == std::string::npos) return in_.size() > kMaxHeadBytes ? HeadResult::too_large : HeadResult::none;
    // A head of exactly 16384 bytes passes, while one of 16385 is too large even though its blank
    // line arrived.
    if (end > kMaxHeadBytes) return HeadResult::too_large;
    head = in_.substr(0, end);
    // Removes the head and its blank line. Bytes after it stay buffered as the next pipelined
    // request.
    in_.erase(0, end + 4);
    return HeadResult::complete;
  }

  // Starts an answer; returns its serial for set_canceller.
  std::uint64_t start_response(bool head_only, bool http11, bool keep_alive) {
    std::lock_guard lock(mutex_);
    state_ = State::responding;
    head_only_ = head_only;
    http11_ = http11;
    keep_alive_ = keep_alive;
    // Clears every per-answer flag, so nothing from the previous answer on a keep-alive connection
    // carries into this one.
    head_sent_ = body_allowed_ = chunked_ = ended_ = paused_ = false;
    // The serial changes with each answer, so a canceller made for an earlier answer cannot attach
    // to a later one.
    return ++serial_;
  }

  void set_canceller(std::uint64_t serial, Canceller cancel) {
    std::lock_guard lock(mutex_);
    // If the proxy already ended or failed the answer while forward ran, the state is no longer
    // responding and the canceller is discarded.
    if (serial == serial_ && state_ == State::responding) cancel_ = std::move(cancel);
  }

  // An answer that needs no network, with its length.
  void answer_now(const ImmediateAnswer& answer, bool head_only, bool http11, bool keep_alive) {
    // Goes through the same sink path the proxy uses, on the loop thread. The added Content-Length
    // avoids chunked framing.
    start_response(head_only, http11, keep_alive);
    HeaderList headers = answer.headers;
    headers.emplace_back("Content-Length", std::to_string(answer.body.size()));
    head(answer.status, headers);
    // If the socket takes only part of the body, the rest waits in out_. end then sets ended_, so
    // on_writable finishes the answer instead of resuming anything.
    body(answer.body, Resumer{});
    end(true);
  }

  // The socket can take more: flush, then let the paused transfer go on.
  void on_writable() {
    Resumer resume;
    Canceller stop;
    {
      std::lock_guard lock(mutex_);
      if (state_ != State::responding || out_.empty()) return;
      const ssize_t sent = send_some_locked(out_);
      // A send error fails the connection. The proxy's canceller is taken out and runs once the
      // lock is released.
      if (sent < 0) {
        stop = std::move(cancel_);
        fail_locked();
      } else {
        out_.erase(0, static_cast<size_t>(sent));
        if (!out_.empty()) return;
        // ended_ is checked before paused_, because once the proxy has ended there is nothing left
        // to resume.
        if (ended_) {
          finish_response_locked();
        } else if (paused_) {
          paused_ = false;
          resume = std::move(resume_);
          resume_ = Resumer{};
        }
      }
    }
    // Both callbacks run outside the lock, since they reach back into the proxy, which may call
    // head, body or end on this connection again.
    stop();
    resume();
  }

  // The client hung up or the server stops: close the socket and drop the
  // CDN transfer at once, even if the CDN is sending nothing right now.
  void close_now() {
    Canceller stop;
    {
      std::lock_guard lock(mutex_);
      // The canceller is taken under the lock, so the CDN transfer stops even if it is only
      // waiting for data.
      stop = std::move(cancel_);
      fail_locked();
      // fd_ becomes -1 below, so a second close_now skips the socket work.
      if (fd_ >= 0) {
        // Unread input would turn the close into a reset that can destroy the
        // last answer before the client reads it.
        char discard[4096];
        // Reads at most 16 × 4096 bytes, so closing never loops on a client that keeps sending.
        for (int i = 0; i < 16 && recv(fd_, discard, sizeof discard, MSG_DONTWAIT) > 0; ++i) {
        }
        // Sends FIN before close, so the client sees an orderly end of stream after the last
        // bytes.
        shutdown(fd_, SHUT_WR);
        close(fd_);
        fd_ = -1;
      }
    }
    stop();
  }

 private:
  // Bytes sent, or -1 when the client is gone.
  ssize_t send_some_locked(std::string_view data) const {
    if (fd_ < 0) return -1;
    size_t done = 0;
    while (done < data.size()) {
      // MSG_NOSIGNAL keeps a vanished peer from raising SIGPIPE. MSG_DONTWAIT keeps the caller
      // from blocking while it holds the mutex.
      const ssize_t n = send(fd_, data.data() + done, data.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        done += static_cast<size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        // The socket buffer is full, so the partial count is returned and the caller keeps the
        // remainder.
        break;
      } else {
        return -1;
      }
    }
    return static_cast<ssize_t>(done);
  }

  // Sends what fits now and keeps the rest for the loop. False when the client is gone.
  bool queue_locked(std::string_view data) {
    // Sends directly only when nothing is already queued, so new bytes never overtake older ones.
    if (out_.empty()) {
      const ssize_t sent = send_some_locked(data);
      if (sent < 0) {
        fail_locked();
        return false;
      }
      data.remove_prefix(static_cast<size_t>(sent));
    }
    out_.append(data);
    // Leftover bytes need POLLOUT, which the loop only asks for after it rebuilds its poll set,
    // hence the wake.
    if (!out_.empty()) waker_->wake();
    return true;
  }

  void fail_locked() {
    // The loop will close this connection. Queued output and its memory are released, and the
    // resumer is dropped so the paused transfer is never resumed.
    state_ = State::closing;
    out_.clear();
    out_.shrink_to_fit();
    resume_ = Resumer{};
    waker_->wake();
  }

  void finish_response_locked() {
    // The transfer is complete, so its canceller is dropped instead of being kept until the next
    // answer.
    cancel_ = Canceller{};
    if (!keep_alive_) {
      state_ = State::closing;
    } else {
      // Back to reading, so serve_buffered handles any pipelined request already in in_. The idle
      // timer restarts from now.
      state_ = State::reading;
      last_active_ = Clock::now();
    }
    waker_->wake();
  }

  // Guards every field below except in_, because sink calls arrive on the proxy's thread while the
  // loop reads the state.
  mutable std::mutex mutex_;
  int fd_;
  std::shared_ptr<const Waker> waker_;
  State state_ = State::reading;
  Clock::time_point last_active_;
  std::uint64_t serial_ = 0;
  bool head_only_ = false;
  bool http11_ = true;
  bool keep_alive_ = true;
  bool head_sent_ = false;
  bool body_allowed_ = false;
  bool chunked_ = false;
  bool ended_ = false;
  bool paused_ = false;
  // Bytes the socket has not taken yet. on_writable flushes them.
  std::string out_;
  Resumer resume_;
  Canceller cancel_;
  std::string in_;  // poll loop only
};

}  // namespace

// Owns the listening socket, the secret, the waker and the poll thread. Only the loop thread
// touches `connections`.
struct StreamServer::Impl {
  explicit Impl(ProxySettings proxy_settings)
      : cdn_host(proxy_settings.cdn_host), proxy(std::move(proxy_settings)), secret(random_hex(32)), waker(std::make_shared<Waker>()) {
    listen_fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listen_fd < 0) throw_errno("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listen_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listen_fd, SOMAXCONN) != 0 ||
        getsockname(listen_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      // errno is saved first, because close may overwrite it.
      const int error = errno;
      close(listen_fd);
      throw std::system_error(error, std::generic_category(), "loopback stream endpoint");
    }
    port = ntohs(address.sin_port);
    // The exact Host value a client sends for this address. dispatch compares the Host header to
    // it byte for byte.
    expected_host = "127.0.0.1:" + std::to_string(port);
    try {
      // The thread starts last, when every member that run() reads is already set. If creating it
      // throws, no destructor runs, so the socket is closed here.
      thread = std::thread([this] { run(); });
    } catch (...) {
      close(listen_fd);
      throw;
    }
  }

  ~Impl() {
    // stopping is set before the wake, so the loop sees it on its next pass. join waits until
    // every connection is closed before the listening socket goes.
    stopping = true;
    waker->wake();
    thread.join();
    close(listen_fd);
  }

  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  void run() {
    std::vector<pollfd> fds;
    while (!stopping) {
      const auto now = Clock::now();
      for (const auto& connection : connections) {
        // A connection back in reading after a keep-alive answer may already hold its next
        // request, which would otherwise wait for new bytes from the client.
        if (connection->state() == Connection::State::reading) serve_buffered(connection);
        if (connection->idle_too_long(now)) connection->close_now();
      }
      // Closing connections are removed before polling. close_now cancels any transfer still tied
      // to them.
      std::erase_if(connections, [](const std::shared_ptr<Connection>& c) {
        if (c->state() != Connection::State::closing) return false;
        c->close_now();
        return true;
      });

      fds.clear();
      // fds[0] is the listener, fds[1] the waker, and connection i sits at fds[i + 2]. The loop
      // below relies on this order.
      fds.push_back({listen_fd, POLLIN, 0});
      fds.push_back({waker->fd(), POLLIN, 0});
      for (const auto& connection : connections) fds.push_back({connection->fd(), connection->poll_events(), 0});
      // EINTR just starts another pass. Any other poll error ends the loop and closes all
      // connections.
      if (poll(fds.data(), fds.size(), kPollMs) < 0 && errno != EINTR) break;

      if (fds[1].revents != 0) waker->drain();
      for (size_t i = 0; i < connections.size(); ++i) {
        const short events = fds[i + 2].revents;
        if (events == 0) continue;
        const auto& connection = connections[i];
        // The state is read again, because the proxy thread may have changed it since poll_events
        // ran.
        switch (connection->state()) {
          case Connection::State::reading:
            if (!connection->read_more()) {
              connection->close_now();
            } else {
              serve_buffered(connection);
            }
            break;
          case Connection::State::responding:
            // While responding, any hang-up or error closes the connection at once and cancels the
            // transfer. POLLIN is not asked for, so pipelined input waits in the socket.
            if ((events & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0) {
              connection->close_now();
            } else if ((events & POLLOUT) != 0) {
              connection->on_writable();
            }
            break;
          case Connection::State::closing:
            break;
        }
      }
      // Accepting comes last, because new connections would shift no indices but have no entries
      // in this pass's fds.
      if ((fds[0].revents & POLLIN) != 0) accept_all();
    }
    for (const auto& connection : connections) connection->close_now();
    connections.clear();
  }

  void accept_all() {
    for (;;) {
      const int fd = accept4(listen_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      // Returns at EAGAIN once the backlog is empty, and also on any other accept error.
      if (fd < 0) return;
      if (connections.size() >= kMaxConnections) {
        close(fd);
        continue;
      }
      const int one = 1;
      // Sends small writes such as heads and chunk trailers without waiting to coalesce them. The
      // result of setsockopt is not checked.
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      connections.push_back(std::make_shared<Connection>(fd, waker));
    }
  }

  // Answers every complete request the connection has buffered, one at a time.
  void serve_buffered(const std::shared_ptr<Connection>& connection) {
    std::string head;
    // Stops once an answer is handed to the proxy, because the connection then leaves reading. An
    // immediate keep-alive answer that went out in full returns it to reading, and the next head
    // is taken.
    while (connection->state() == Connection::State::reading) {
      switch (connection->take_head(head)) {
        case Connection::HeadResult::none:
          return;
        case Connection::HeadResult::too_large:
          // An oversized head gets 431, and the connection closes after it.
          connection->answer_now(plain_error(431, kBadRequest), false, true, false);
          return;
        case Connection::HeadResult::complete:
          dispatch(connection, head);
          break;
      }
    }
  }

  void dispatch(const std::shared_ptr<Connection>& connection, std::string_view head) {
    const auto request = parse_head(head);
    // An unparsable head, or any request with a body, gets 400 and the connection closes, since
    // where the next request starts is then unknown.
    if (!request || request->has_body) {
      connection->answer_now(plain_error(400, kBadRequest), false, true, false);
      return;
    }
    const bool head_only = request->method == "HEAD";
    const bool keep_alive = !request->close;
    // Only origin-form targets under the secret, sent to this very address (a
    // DNS name rebound to loopback carries its own Host and never matches).
    std::string_view target = request->target;
    std::string_view given;
    // Host must match exactly, and the target must be in origin form. A missing Host or an
    // absolute-form target leaves given empty, which ends in 403.
    if (request->host == expected_host && target.starts_with('/')) {
      target.remove_prefix(1);
      // For "/abc/v/a.mp4?x", given is "abc" and target keeps "/v/a.mp4?x".
      const auto end = target.find_first_of("/?#");
      given = target.substr(0, end);
      target = end == std::string_view::npos ? std::string_view{} : target.substr(end);
    }
    // After the secret only '/' or nothing may follow. "/secret?x" gets 403, while "/secret" alone
    // passes with an empty target.
    if (given.empty() || !same_secret(given, secret) || (!target.empty() && target.front() != '/')) {
      // The 403 keeps the connection open when the client allowed it.
      connection->answer_now(plain_error(403, kForbidden), head_only, request->http11, keep_alive);
      return;
    }

    // Method, path, query and Range are judged by decide_target, which gives either an immediate
    // answer or a request to forward.
    Decision decision = decide_target(request->method, split_target(target), request->range, cdn_host);
    if (decision.answer) {
      connection->answer_now(*decision.answer, head_only, request->http11, keep_alive);
      return;
    }
    // The response starts before forward, so the sink already accepts calls if the proxy answers
    // before forward returns.
    const auto serial = connection->start_response(head_only, request->http11, keep_alive);
    connection->set_canceller(serial, proxy.forward(std::move(*decision.forward), connection));
  }

  std::string cdn_host;
  MediaProxy proxy;
  std::string secret;
  std::shared_ptr<Waker> waker;
  int listen_fd = -1;
  std::uint16_t port = 0;
  std::string expected_host;
  // Written by the destructor's thread and read by the poll loop, hence atomic.
  std::atomic<bool> stopping{false};
  std::vector<std::shared_ptr<Connection>> connections;  // poll loop only
  std::thread thread;
};

StreamServer::StreamServer(ProxySettings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {}

StreamServer::~StreamServer() = default;

std::uint16_t StreamServer::port() const { return impl_->port; }

const std::string& StreamServer::secret() const { return impl_->secret; }

std::string StreamServer::base_url() const { return "http://" + impl_->expected_host + "/" + impl_->secret; }

}  // namespace lumora::media
