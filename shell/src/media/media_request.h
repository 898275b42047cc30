#pragma once
// Decides what to do with one request on the media scheme before any network
// work: answer at once (preflight, refusal) or forward to a CDN URL.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumora::media {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

inline constexpr std::string_view kNoFilePath = "media: no file path";
inline constexpr std::string_view kGetOnly = "media: GET only";
inline constexpr std::string_view kCdnUnreachable = "media: the CDN could not be reached";

// An answer that needs no network: status, headers and a (short) body.
struct ImmediateAnswer {
  int status = 0;
  HeaderList headers;
  std::string body;
};

// A request to forward. `url` is the exact text that was checked against the
// CDN host; it is what goes on the wire, so no second parser can disagree.
struct ForwardRequest {
  bool head = false;
  std::string url;
  std::optional<std::string> range;
};

struct Decision {
  std::optional<ImmediateAnswer> answer;
  std::optional<ForwardRequest> forward;
};

ImmediateAnswer preflight_answer();
ImmediateAnswer plain_error(int status, std::string_view message);

// Path and query of a request URI such as "media://localhost/a/b.m3u8?t=1#x".
// The authority (whatever it holds) never contributes to the target.
struct PathAndQuery {
  std::string path;
  std::optional<std::string> query;
};
PathAndQuery split_request_uri(std::string_view uri);

// Builds "https://{cdn_host}{path}[?query]" and returns the normalised URL
// when it parses and its host is exactly cdn_host (no user info, no port).
std::optional<std::string> build_target(std::string_view cdn_host, std::string_view path,
                                        const std::optional<std::string>& query);

// The one rule for a media request, whichever way it arrived (the `media`
// scheme or the loopback stream endpoint): preflight, method check, and the
// path and query mapped onto the CDN host. `range` is the page's Range header,
// if it sent one.
Decision decide_target(std::string_view method, const PathAndQuery& target, const std::optional<std::string>& range,
                       std::string_view cdn_host);

// decide_target() for a request URI on the media scheme.
Decision decide(std::string_view method, std::string_view uri, const std::optional<std::string>& range,
                std::string_view cdn_host);

}  // namespace lumora::media
