/*
 * Turns one request on the media scheme into a Decision without network work. OPTIONS gets the
 * preflight answer, and any method other than GET or HEAD gets 405. Otherwise the URI's path and
 * query are put onto the CDN host and parsed with libcurl's URL API. The target is accepted only
 * when the parsed host matches and no user info or port appears, and the normalised URL text is
 * what gets forwarded.
 */
#include "media/media_request.h"

#include <curl/curl.h>

#include <memory>

namespace lumora::media {

namespace {

// These RAII wrappers free CURLU handles with curl_url_cleanup and strings from curl_url_get with
// curl_free on every early return.
struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

struct CurlText {
  char* text = nullptr;
  CurlText() = default;
  CurlText(const CurlText&) = delete;
  CurlText& operator=(const CurlText&) = delete;
  ~CurlText() { curl_free(text); }
};

// True when the part is present in the parsed URL.
bool has_part(CURLU* url, CURLUPart part) {
  CurlText value;
  // curl_url_get fails for an absent part, so success with text means the part is present.
  return curl_url_get(url, part, &value.text, 0) == CURLUE_OK && value.text != nullptr;
}

}  // namespace

ImmediateAnswer preflight_answer() {
  // Allows GET, HEAD and OPTIONS and the Range request header, lets the preflight be cached for
  // 86400 s, and has an empty body.
  return {204,
          {{"Access-Control-Allow-Origin", "*"},
           {"Access-Control-Allow-Methods", "GET, HEAD, OPTIONS"},
           {"Access-Control-Allow-Headers", "Range"},
           {"Access-Control-Max-Age", "86400"}},
          {}};
}

ImmediateAnswer plain_error(int status, std::string_view message) {
  return {status,
          {{"Content-Type", "text/plain; charset=utf-8"}, {"Access-Control-Allow-Origin", "*"}},
          std::string(message)};
}

PathAndQuery split_request_uri(std::string_view uri) {
  PathAndQuery out;
  if (const auto hash = uri.find('#'); hash != std::string_view::npos) uri = uri.substr(0, hash);
  std::string_view rest = uri;
  // Skip "scheme:" and "//authority"; only what follows can name the file.
  if (const auto colon = rest.find(':'); colon != std::string_view::npos &&
                                         rest.find_first_of("/?") > colon) {
    rest = rest.substr(colon + 1);
  }
  if (rest.starts_with("//")) {
    rest = rest.substr(2);
    const auto end = rest.find_first_of("/?");
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
  }
  const auto question = rest.find('?');
  out.path = std::string(rest.substr(0, question));
  if (question != std::string_view::npos) out.query = std::string(rest.substr(question + 1));
  return out;
}

std::optional<std::string> build_target(std::string_view cdn_host, std::string_view path,
                                        const std::optional<std::string>& query) {
  // A path must be at least two characters and start with '/', so "" and "/" are refused and no
  // path text can run straight onto the host name.
  if (cdn_host.empty() || path.size() < 2 || path.front() != '/') return std::nullopt;
  // Some servers and parsers read a backslash as a slash; a file path never needs one.
  if (path.find('\\') != std::string_view::npos) return std::nullopt;
  if (query && query->find('\\') != std::string::npos) return std::nullopt;

  std::string target = "https://";
  target.append(cdn_host).append(path);
  if (query) target.append("?").append(*query);

  UrlHandle url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, target.c_str(), 0) != CURLUE_OK) return std::nullopt;

  CurlText host;
  // The host libcurl parsed must equal cdn_host byte for byte.
  if (curl_url_get(url.get(), CURLUPART_HOST, &host.text, 0) != CURLUE_OK || host.text == nullptr ||
      std::string_view(host.text) != cdn_host) {
    return std::nullopt;
  }
  if (has_part(url.get(), CURLUPART_USER) || has_part(url.get(), CURLUPART_PASSWORD) ||
      has_part(url.get(), CURLUPART_PORT)) {
    return std::nullopt;
  }
  // The normalised text is returned instead of target, so the string that was checked is the
  // string that is sent.
  CurlText normalised;
  if (curl_url_get(url.get(), CURLUPART_URL, &normalised.text, 0) != CURLUE_OK || normalised.text == nullptr) {
    return std::nullopt;
  }
  return std::string(normalised.text);
}

Decision decide_target(std::string_view method, const PathAndQuery& target, const std::optional<std::string>& range,
                       std::string_view cdn_host) {
  // Every return fills exactly one of answer and forward.
  if (method == "OPTIONS") return {preflight_answer(), std::nullopt};
  if (method != "GET" && method != "HEAD") return {plain_error(405, kGetOnly), std::nullopt};

  const std::string_view path = target.path.empty() ? std::string_view("/") : std::string_view(target.path);
  auto url = build_target(cdn_host, path, target.query);
  if (!url) return {plain_error(403, kNoFilePath), std::nullopt};
  return {std::nullopt, ForwardRequest{method == "HEAD", std::move(*url), range}};
}

Decision decide(std::string_view method, std::string_view uri, const std::optional<std::string>& range,
                std::string_view cdn_host) {
  return decide_target(method, split_request_uri(uri), range, cdn_host);
}

}  // namespace lumora::media
