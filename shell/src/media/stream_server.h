#pragma once
// The loopback stream endpoint: an HTTP/1.1 server on 127.0.0.1 that hands CDN
// media to the web engine's media element. WebKitGTK's media player loads only
// http(s) and blob addresses, never a custom scheme, so a plain video file
// cannot play through the `media` scheme; this endpoint serves it instead,
// streamed with Range and bounded memory.
//
// Every address carries a per-run secret: http://127.0.0.1:{port}/{secret}/{path}.
// What follows the secret is handled by exactly the `media` scheme's rule
// (decide_target) and forwarded by the proxy's one HTTP client, so the endpoint
// reaches the CDN host and nothing else. A wrong secret, another Host or an
// absolute-form target answers 403; the socket listens on loopback only.

#include <cstdint>
#include <memory>
#include <string>

#include "media/proxy_settings.h"

namespace lumora::media {

inline constexpr std::string_view kForbidden = "media: forbidden";
inline constexpr std::string_view kBadRequest = "media: bad request";

class StreamServer {
 public:
  // Binds a free port on 127.0.0.1 and starts serving on its own thread.
  // Throws std::system_error when the socket, the secret or the thread cannot be made.
  explicit StreamServer(ProxySettings settings);
  // Closes every connection (their CDN transfers are cancelled) and stops.
  ~StreamServer();
  StreamServer(const StreamServer&) = delete;
  StreamServer& operator=(const StreamServer&) = delete;

  [[nodiscard]] std::uint16_t port() const;
  // 64 lower-case hexadecimal digits (32 random bytes).
  [[nodiscard]] const std::string& secret() const;
  // "http://127.0.0.1:{port}/{secret}", without a trailing slash: the page
  // appends the CDN path ("/video/a.mp4?t=1").
  [[nodiscard]] std::string base_url() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace lumora::media
