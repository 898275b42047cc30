#pragma once
// A small HTTPS/1.1 server on 127.0.0.1 for tests and benchmarks: serves
// in-memory or on-disk objects with Range, HEAD, ETag/304 and 404, and can be
// told to redirect, to drop a connection after the headers, or to stall (until
// released, or until the client leaves).

#include <openssl/ssl.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "test_pki.h"

namespace lumora::testing {

struct RecordedRequest {
  std::string method;
  std::string target;                          // path and query as sent
  std::map<std::string, std::string> headers;  // names in lower case
};

// How one finished answer went, for tests that need to know what the server managed to send.
struct FinishedAnswer {
  std::string target;
  std::uint64_t body_bytes_sent = 0;
  bool complete = false;
};

class HttpsServer {
 public:
  enum class Behaviour { serve, redirect, drop_after_headers, stall_after_headers };

  struct Route {
    Behaviour behaviour = Behaviour::serve;
    std::string body;                 // in-memory object
    std::filesystem::path file;       // or an object on disk
    std::string content_type = "application/octet-stream";
    std::string location;             // redirect target
    std::uint64_t bytes_before_cut = 0;  // drop/stall: body bytes sent first
    int status = 0;                   // when set: always this status with `body`
  };

  explicit HttpsServer(const TestPki& pki);
  ~HttpsServer();
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  [[nodiscard]] std::uint16_t port() const { return port_; }
  [[nodiscard]] std::string connect_to() const { return "127.0.0.1:" + std::to_string(port_); }

  // Routes match the path without its query.
  void route(const std::string& path, Route route);
  void put(const std::string& path, std::string body, std::string content_type = "application/octet-stream");

  [[nodiscard]] std::vector<RecordedRequest> requests() const;
  // Waits (bounded by a generous safety limit) until an answer to `target` has ended.
  std::optional<FinishedAnswer> wait_finished(const std::string& target);
  // The answer to `target` if it has ended by now.
  [[nodiscard]] std::optional<FinishedAnswer> finished(const std::string& target) const;
  // Lets stalled answers go on (they then finish their body).
  void release_stalls();

 private:
  void accept_loop();
  void serve_connection(int fd);
  bool answer(SSL* ssl, const RecordedRequest& request);
  std::optional<Route> find_route(const std::string& path) const;
  void record_finished(FinishedAnswer answer);

  SSL_CTX* ctx_ = nullptr;
  int listen_fd_ = -1;
  std::uint16_t port_ = 0;
  std::thread acceptor_;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  bool stalls_released_ = false;
  std::map<std::string, Route> routes_;
  std::vector<RecordedRequest> requests_;
  std::vector<FinishedAnswer> finished_;
  std::vector<int> connections_;
  std::vector<std::thread> workers_;
};

}  // namespace lumora::testing
