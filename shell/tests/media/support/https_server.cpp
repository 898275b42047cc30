/*
 * Runs a TLS HTTP/1.1 server on a loopback port. The constructor loads the certificate and key,
 * binds a kernel-chosen port and starts an accept thread, which spawns one worker thread per
 * connection. Each worker reads request heads, records them and passes them to answer(), which
 * picks a 404, redirect, fixed-status, 304, 416, 200 or 206 reply from the route and records how
 * much body went out. One mutex guards routes, recorded requests, finished answers, open
 * connections and the stop and release flags. One condition variable wakes both wait_finished
 * callers and stalled answers.
 */
#include "https_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace lumora::testing {

namespace {

constexpr std::string_view kEtag = "\"v1\"";
constexpr std::string_view kLastModified = "Wed, 01 Jan 2025 00:00:00 GMT";

// Takes each byte as unsigned char so bytes above 0x7F never reach tolower as negative values;
// used for header names and the Connection value.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// True once the client has closed its side (a stalled answer then gives up, as a real server would).
bool peer_left(int fd) {
  // A zero timeout makes this a non-blocking check; POLLHUP and POLLERR are reported even though
  // only POLLRDHUP is requested.
  pollfd watch{fd, POLLRDHUP, 0};
  return poll(&watch, 1, 0) > 0 && (watch.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

// Strips spaces and tabs from both ends and also a trailing CR, so header values carry no stray
// line ending.
std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

bool write_all(SSL* ssl, std::string_view data) {
  while (!data.empty()) {
    // Each call is capped at 1 MiB so the length fits SSL_write's int; the loop advances by
    // whatever count SSL_write reports and gives up on the first failure.
    const int n = SSL_write(ssl, data.data(), static_cast<int>(std::min<size_t>(data.size(), 1 << 20)));
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// "bytes=a-b", "bytes=a-", "bytes=-n" against a size; nullopt when unsatisfiable.
std::optional<std::pair<std::uint64_t, std::uint64_t>> parse_range(const std::string& value, std::uint64_t size) {
  // A zero size is refused first, so the later size - 1 can never wrap around.
  if (!value.starts_with("bytes=") || size == 0) return std::nullopt;
  const std::string spec = value.substr(6);
  const auto dash = spec.find('-');
  // Several ranges separated by commas are not supported and count as unsatisfiable.
  if (dash == std::string::npos || spec.find(',') != std::string::npos) return std::nullopt;
  try {
    if (dash == 0) {
      // Suffix form: "bytes=-500" on 1000 bytes gives 500..999, and "bytes=-5000" clamps to
      // 0..999.
      const std::uint64_t suffix = std::stoull(spec.substr(1));
      if (suffix == 0) return std::nullopt;
      return std::make_pair(size - std::min(suffix, size), size - 1);
    }
    const std::uint64_t first = std::stoull(spec.substr(0, dash));
    // An open end means the last byte, and an explicit end is clamped: on 100 bytes "bytes=10-"
    // and "bytes=10-500" both give 10..99, while "bytes=200-" gives first 200 > last 99 and so
    // nullopt.
    const std::uint64_t last = dash + 1 == spec.size() ? size - 1 : std::min<std::uint64_t>(std::stoull(spec.substr(dash + 1)), size - 1);
    if (first > last) return std::nullopt;
    return std::make_pair(first, last);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

HttpsServer::HttpsServer(const TestPki& pki) {
  // Ignores SIGPIPE for the whole process, so writing to a connection the client closed makes
  // SSL_write fail instead of killing the test binary.
  std::signal(SIGPIPE, SIG_IGN);
  ctx_ = SSL_CTX_new(TLS_server_method());
  if (ctx_ == nullptr || SSL_CTX_use_certificate_chain_file(ctx_, pki.cert_file().c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(ctx_, pki.key_file().c_str(), SSL_FILETYPE_PEM) != 1) {
    throw std::runtime_error("test server: TLS set-up failed");
  }
  // With auto-retry, blocking SSL_read and SSL_write retry after non-application records instead
  // of returning a want-read result.
  SSL_CTX_set_mode(ctx_, SSL_MODE_AUTO_RETRY);

  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int one = 1;
  setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // Port 0 from the zeroed address lets the kernel pick a free port, which getsockname then reads
  // back into port_.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listen_fd_, 128) != 0 ||
      getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("test server: cannot listen on loopback");
  }
  port_ = ntohs(address.sin_port);
  // The acceptor starts last, once ctx_ and port_ are ready for the connections it serves.
  acceptor_ = std::thread([this] { accept_loop(); });
}

HttpsServer::~HttpsServer() {
  {
    std::lock_guard lock(mutex_);
    // Setting stopping_ and shutting down every open connection under the lock makes blocked
    // SSL_read calls in workers return, and stops accept_loop from adding more.
    stopping_ = true;
    for (const int fd : connections_) shutdown(fd, SHUT_RDWR);
  }
  // Wakes stalled answers so they see stopping_ and give up.
  changed_.notify_all();
  // Shutting down the listening socket makes the blocking accept4 fail, which ends accept_loop.
  shutdown(listen_fd_, SHUT_RDWR);
  close(listen_fd_);
  // The acceptor is joined before workers_ is taken, so no worker can be added after the swap.
  acceptor_.join();
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mutex_);
    // Workers are joined outside the lock because each one locks mutex_ on its way out to drop its
    // fd.
    workers.swap(workers_);
  }
  for (auto& worker : workers) worker.join();
  // The context is freed only after every worker has freed its SSL object.
  SSL_CTX_free(ctx_);
}

void HttpsServer::route(const std::string& path, Route route) {
  std::lock_guard lock(mutex_);
  // A second call for the same path replaces the route; this may happen while connections are
  // being served.
  routes_[path] = std::move(route);
}

void HttpsServer::put(const std::string& path, std::string body, std::string content_type) {
  Route r;
  r.body = std::move(body);
  r.content_type = std::move(content_type);
  // put gives a route with default serve behaviour and status 0, so it takes the normal
  // 200/206/304 path.
  route(path, std::move(r));
}

std::vector<RecordedRequest> HttpsServer::requests() const {
  std::lock_guard lock(mutex_);
  // Returns a copy, so callers can inspect it without holding the lock.
  return requests_;
}

std::optional<FinishedAnswer> HttpsServer::wait_finished(const std::string& target) {
  std::unique_lock lock(mutex_);
  std::optional<FinishedAnswer> found;
  // Re-scans on each notification from record_finished and keeps the latest match; gives nullopt
  // if nothing matched within 30 seconds.
  changed_.wait_for(lock, std::chrono::seconds(30), [&] {
    for (const auto& answer : finished_) {
      if (answer.target == target) found = answer;
    }
    return found.has_value();
  });
  return found;
}

std::optional<FinishedAnswer> HttpsServer::finished(const std::string& target) const {
  std::lock_guard lock(mutex_);
  std::optional<FinishedAnswer> found;
  // As in wait_finished, a later answer to the same target overrides an earlier one.
  for (const auto& answer : finished_) {
    if (answer.target == target) found = answer;
  }
  return found;
}

void HttpsServer::release_stalls() {
  {
    std::lock_guard lock(mutex_);
    // The flag is never reset, so stalls reached after this call pass through at once.
    stalls_released_ = true;
  }
  changed_.notify_all();
}

void HttpsServer::record_finished(FinishedAnswer answer) {
  {
    std::lock_guard lock(mutex_);
    finished_.push_back(std::move(answer));
  }
  changed_.notify_all();
}

std::optional<HttpsServer::Route> HttpsServer::find_route(const std::string& path) const {
  std::lock_guard lock(mutex_);
  const auto it = routes_.find(path);
  if (it == routes_.end()) return std::nullopt;
  // Returns a copy, so answer() can use the route without the lock even if route() replaces it
  // meanwhile.
  return it->second;
}

void HttpsServer::accept_loop() {
  for (;;) {
    const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      // EINTR retries; any other failure, including the one caused by the destructor's shutdown,
      // ends the loop.
      if (errno == EINTR) continue;
      return;
    }
    std::lock_guard lock(mutex_);
    // stopping_ is read under the same lock the destructor sets it with, so no connection is
    // registered after the destructor has shut the list down.
    if (stopping_) {
      close(fd);
      return;
    }
    connections_.push_back(fd);
    workers_.emplace_back([this, fd] { serve_connection(fd); });
  }
}

void HttpsServer::serve_connection(int fd) {
  const int one = 1;
  // Disables Nagle so small heads and short pieces go out without delay.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  SSL* ssl = SSL_new(ctx_);
  SSL_set_fd(ssl, fd);
  // A failed handshake skips straight to cleanup.
  if (SSL_accept(ssl) == 1) {
    std::string buffer;
    char chunk[16384];
    bool open = true;
    while (open) {
      // The buffer may already hold the next pipelined request, so a complete head is parsed
      // before more is read.
      const auto end = buffer.find("\r\n\r\n");
      if (end == std::string::npos) {
        const int n = SSL_read(ssl, chunk, sizeof chunk);
        // A read error or an orderly close ends the connection.
        if (n <= 0) break;
        buffer.append(chunk, static_cast<size_t>(n));
        continue;
      }
      const std::string head = buffer.substr(0, end);
      // Drops the head and its blank line and keeps any following bytes for the next request.
      buffer.erase(0, end + 4);
      RecordedRequest request;
      size_t line_end = head.find("\r\n");
      const std::string request_line = head.substr(0, line_end);
      const auto first_space = request_line.find(' ');
      const auto second_space = request_line.find(' ', first_space + 1);
      request.method = request_line.substr(0, first_space);
      // The method runs up to the first space and the target lies between the first and second
      // spaces, query included.
      request.target = request_line.substr(first_space + 1, second_space - first_space - 1);
      // Walks the lines after the request line; lines without a colon are skipped, names are
      // lowercased, values trimmed, and a repeated name keeps its last value.
      while (line_end != std::string::npos) {
        const size_t start = line_end + 2;
        line_end = head.find("\r\n", start);
        const std::string line = head.substr(start, line_end == std::string::npos ? std::string::npos : line_end - start);
        if (const auto colon = line.find(':'); colon != std::string::npos) {
          request.headers[lower(line.substr(0, colon))] = std::string(trim(std::string_view(line).substr(colon + 1)));
        }
      }
      {
        std::lock_guard lock(mutex_);
        // Recorded before answering, so requests() shows a request even while its answer is
        // stalled.
        requests_.push_back(request);
      }
      // The connection stays open for the next request unless the answer failed or the client
      // asked for Connection: close.
      open = answer(ssl, request) && lower(request.headers["connection"]) != "close";
    }
  }
  // The SSL object is freed without SSL_shutdown, so no close_notify is sent on any path.
  SSL_free(ssl);
  {
    std::lock_guard lock(mutex_);
    // The fd is removed from the list before close, so the destructor never shuts down a number
    // the system has already reused.
    connections_.erase(std::remove(connections_.begin(), connections_.end(), fd), connections_.end());
  }
  close(fd);
}

bool HttpsServer::answer(SSL* ssl, const RecordedRequest& request) {
  // The query is stripped only for the route lookup; the finished answer keeps the full target.
  const std::string path = request.target.substr(0, request.target.find('?'));
  const auto found = find_route(path);
  // Starts incomplete with no body bytes; each return path below fills it in and records it once.
  FinishedAnswer finished{request.target, 0, false};

  // Builds the status line, one line per header and the blank line, then writes them all.
  auto send_head = [&](int status, const std::string& reason, const std::vector<std::string>& headers) {
    std::string text = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
    for (const auto& header : headers) text += header + "\r\n";
    text += "\r\n";
    return write_all(ssl, text);
  };

  if (!found) {
    const std::string body = "not here";
    // Content-Length 8 is the length of "not here"; HEAD gets the head only.
    const bool ok = send_head(404, "Not Found", {"Content-Type: text/plain", "Content-Length: 8", "Cache-Control: no-store"}) &&
                    (request.method == "HEAD" || write_all(ssl, body));
    finished.complete = ok;
    // HEAD counts 0 body bytes.
    finished.body_bytes_sent = ok && request.method != "HEAD" ? body.size() : 0;
    record_finished(finished);
    return ok;
  }
  const Route& route = *found;
  if (route.behaviour == Behaviour::redirect) {
    const std::string body = "moved";
    // body_bytes_sent stays 0 here even when "moved" was written.
    const bool ok = send_head(302, "Found", {"Location: " + route.location, "Content-Type: text/plain", "Content-Length: 5"}) &&
                    (request.method == "HEAD" || write_all(ssl, body));
    finished.complete = ok;
    record_finished(finished);
    return ok;
  }

  if (route.status != 0) {
    std::vector<std::string> fixed = {"Content-Type: " + route.content_type, "ETag: " + std::string(kEtag)};
    // 304 and 204 get neither Content-Length nor a body; any other fixed status sends the route
    // body as is, without ranges or validators.
    if (route.status != 304 && route.status != 204) fixed.push_back("Content-Length: " + std::to_string(route.body.size()));
    const bool body = route.status != 304 && route.status != 204 && request.method != "HEAD";
    const bool ok = send_head(route.status, "Fixed", fixed) && (!body || write_all(ssl, route.body));
    finished.complete = ok;
    record_finished(finished);
    return ok;
  }

  // Size comes from the file on disk or the in-memory body; file_size throws if the file is
  // missing.
  const std::uint64_t size = route.file.empty() ? route.body.size() : std::filesystem::file_size(route.file);
  std::vector<std::string> headers = {"Content-Type: " + route.content_type, "Accept-Ranges: bytes",
                                      "ETag: " + std::string(kEtag), "Last-Modified: " + std::string(kLastModified),
                                      "Cache-Control: max-age=60", "Set-Cookie: cdn-session=secret", "X-Cdn-Node: edge-7"};
  // An exact string match against the one ETag, so lists or weak forms do not match; it is checked
  // before Range, so a match always wins.
  if (request.headers.count("if-none-match") != 0 && request.headers.at("if-none-match") == kEtag) {
    // The first entry is the Content-Type header.
    headers.erase(headers.begin());  // a 304 carries no entity headers beyond the validators
    const bool ok = send_head(304, "Not Modified", headers);
    finished.complete = ok;
    record_finished(finished);
    return ok;
  }

  int status = 200;
  std::string reason = "OK";
  std::uint64_t first = 0;
  std::uint64_t count = size;
  if (const auto range = request.headers.find("range"); range != request.headers.end()) {
    const auto parsed = parse_range(range->second, size);
    if (!parsed) {
      const bool ok = send_head(416, "Range Not Satisfiable", {"Content-Range: bytes */" + std::to_string(size), "Content-Length: 0"});
      finished.complete = ok;
      record_finished(finished);
      return ok;
    }
    status = 206;
    reason = "Partial Content";
    first = parsed->first;
    // For 10..99 of 100 bytes, count is 90 and Content-Range reads "bytes 10-99/100".
    count = parsed->second - parsed->first + 1;
    headers.push_back("Content-Range: bytes " + std::to_string(parsed->first) + "-" + std::to_string(parsed->second) + "/" +
                      std::to_string(size));
  }
  headers.push_back("Content-Length: " + std::to_string(count));
  if (!send_head(status, reason, headers)) {
    // A failed head is recorded as incomplete with 0 body bytes.
    record_finished(finished);
    return false;
  }
  // HEAD gets the same headers, including Content-Length, but no body.
  if (request.method == "HEAD") {
    finished.complete = true;
    record_finished(finished);
    return true;
  }

  std::ifstream file;
  if (!route.file.empty()) {
    file.open(route.file, std::ios::binary);
    // Files seek to the range start; in-memory bodies instead read at first + sent.
    file.seekg(static_cast<std::streamoff>(first));
  }
  // Each piece is at most 64 KiB.
  std::vector<char> block(1 << 16);
  std::uint64_t sent = 0;
  bool ok = true;
  // bytes_before_cut counts from the range start, since sent starts at 0.
  const bool cuts = route.behaviour == Behaviour::drop_after_headers || route.behaviour == Behaviour::stall_after_headers;
  while (ok && sent < count) {
    std::uint64_t limit = count - sent;
    // Caps a piece so exactly bytes_before_cut bytes precede the cut: with count 1000 and cut 300,
    // pieces stop at 300, then the next pass reaches the cut.
    if (cuts && sent < route.bytes_before_cut) limit = std::min(limit, route.bytes_before_cut - sent);
    // A cut of 0 triggers before any body byte; a cut of count or more never triggers.
    if (cuts && sent >= route.bytes_before_cut) {
      if (route.behaviour == Behaviour::drop_after_headers) {
        // Records what was sent so far, still incomplete.
        finished.body_bytes_sent = sent;
        record_finished(finished);
        return false;  // closes the socket without a TLS close_notify
      }
      std::unique_lock lock(mutex_);
      bool left = false;
      // Waits in 20 ms slices and checks between them whether the client hung up; it ends on
      // release, on shutdown or when the client leaves.
      while (!left && !changed_.wait_for(lock, std::chrono::milliseconds(20), [&] { return stalls_released_ || stopping_; })) {
        left = peer_left(SSL_get_fd(ssl));
      }
      if (stopping_ || left) {
        ok = false;
        break;
      }
      // After release the rest may go out; later passes come back here, where the released flag
      // lets them on at once.
      limit = count - sent;
    }
    const size_t piece = static_cast<size_t>(std::min<std::uint64_t>(limit, block.size()));
    std::string_view data;
    if (route.file.empty()) {
      data = std::string_view(route.body).substr(static_cast<size_t>(first + sent), piece);
    } else {
      file.read(block.data(), static_cast<std::streamsize>(piece));
      data = std::string_view(block.data(), static_cast<size_t>(file.gcount()));
      // A short or failed file read yields no data, which ends the answer as incomplete.
      if (data.empty()) ok = false;
    }
    ok = ok && write_all(ssl, data);
    // sent counts only bytes that were actually written.
    if (ok) sent += data.size();
  }
  finished.body_bytes_sent = sent;
  finished.complete = ok;
  record_finished(finished);
  return ok;
}

}  // namespace lumora::testing
