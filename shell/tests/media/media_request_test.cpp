// Request checks of the media scheme that need no network.
#include <gtest/gtest.h>

#include "media/media_proxy.h"
#include "media/media_request.h"

namespace lumora::media {
namespace {

constexpr std::string_view kCdn = "media.test.lumora";

// A request that decide answers by itself with no forward: the expected status and exact body.
struct ImmediateCase {
  const char* name;
  const char* method;
  const char* uri;
  int status;
  std::string_view body;
};

class ImmediateAnswers : public ::testing::TestWithParam<ImmediateCase> {};

TEST_P(ImmediateAnswers, AnswerWithoutNetwork) {
  const auto& c = GetParam();
  // With no range and the CDN host given, decide returns either a ready answer or a forward, never
  // both.
  const Decision decision = decide(c.method, c.uri, std::nullopt, kCdn);
  ASSERT_TRUE(decision.answer.has_value());
  EXPECT_FALSE(decision.forward.has_value());
  EXPECT_EQ(decision.answer->status, c.status);
  EXPECT_EQ(decision.answer->body, c.body);
  // A 204 is the preflight answer with the CORS allow headers. Every refusal instead carries a
  // plain-text type and the open origin.
  if (c.status == 204) {
    const HeaderList expected = {{"Access-Control-Allow-Origin", "*"},
                                 {"Access-Control-Allow-Methods", "GET, HEAD, OPTIONS"},
                                 {"Access-Control-Allow-Headers", "Range"},
                                 {"Access-Control-Max-Age", "86400"}};
    EXPECT_EQ(decision.answer->headers, expected);
  } else {
    const HeaderList expected = {{"Content-Type", "text/plain; charset=utf-8"}, {"Access-Control-Allow-Origin", "*"}};
    EXPECT_EQ(decision.answer->headers, expected);
  }
}

// OPTIONS gets 204 on any path, even a bad one, so the preflight is answered before the path is
// checked. Other methods get 405, including a lowercase "get", because the method comparison is
// case-sensitive. An empty path, userinfo only, a backslash even in the query, a space or a
// control character gets 403.
INSTANTIATE_TEST_SUITE_P(
    MediaScheme, ImmediateAnswers,
    ::testing::Values(
        ImmediateCase{"OptionsOnFile", "OPTIONS", "media://localhost/v/a.m3u8", 204, ""},
        ImmediateCase{"OptionsOnRoot", "OPTIONS", "media://localhost/", 204, ""},
        ImmediateCase{"OptionsOnBadPath", "OPTIONS", "media://localhost/\\x", 204, ""},
        ImmediateCase{"Post", "POST", "media://localhost/v/a.m3u8", 405, kGetOnly},
        ImmediateCase{"Put", "PUT", "media://localhost/v/a.m3u8", 405, kGetOnly},
        ImmediateCase{"LowerCaseGet", "get", "media://localhost/v/a.m3u8", 405, kGetOnly},
        ImmediateCase{"Root", "GET", "media://localhost/", 403, kNoFilePath},
        ImmediateCase{"NoPath", "GET", "media://localhost", 403, kNoFilePath},
        ImmediateCase{"RootWithQuery", "HEAD", "media://localhost/?a=1", 403, kNoFilePath},
        ImmediateCase{"UserInfoOnly", "GET", "media://localhost@evil.example", 403, kNoFilePath},
        ImmediateCase{"Backslash", "GET", "media://localhost/\\evil.example/x", 403, kNoFilePath},
        ImmediateCase{"BackslashInQuery", "GET", "media://localhost/a?u=\\\\evil.example", 403, kNoFilePath},
        ImmediateCase{"Space", "GET", "media://localhost/a b", 403, kNoFilePath},
        ImmediateCase{"ControlCharacter", "GET", "media://localhost/a\x01", 403, kNoFilePath}),
    [](const auto& row) { return std::string(row.param.name); });

// A page URI and the exact HTTPS URL decide must forward it to.
struct ForwardCase {
  const char* name;
  const char* uri;
  const char* url;
};

class ForwardTargets : public ::testing::TestWithParam<ForwardCase> {};

// Whatever the page writes after the scheme, the request stays on the CDN host.
TEST_P(ForwardTargets, StayOnTheCdnHost) {
  const auto& c = GetParam();
  // The range must be forwarded as written, whatever the path.
  const Decision decision = decide("GET", c.uri, std::string("bytes=0-1"), kCdn);
  ASSERT_TRUE(decision.forward.has_value()) << c.uri;
  EXPECT_EQ(decision.forward->url, c.url);
  EXPECT_EQ(decision.forward->range, "bytes=0-1");
}

// The authority is always replaced by the CDN host, including userinfo and any other host. "//"
// and "@" stay in the path as given. Literal dot segments are resolved, so a/../../b becomes /b,
// while encoded dots are left alone. The query is kept and the fragment dropped.
INSTANTIATE_TEST_SUITE_P(
    MediaScheme, ForwardTargets,
    ::testing::Values(
        ForwardCase{"Plain", "media://localhost/v/a.m3u8", "https://media.test.lumora/v/a.m3u8"},
        ForwardCase{"OneCharacterFile", "media://localhost/a", "https://media.test.lumora/a"},
        ForwardCase{"QueryKeptFragmentDropped", "media://localhost/v/s.ts?token=abc&e=1#t=3",
                    "https://media.test.lumora/v/s.ts?token=abc&e=1"},
        ForwardCase{"DoubleSlashHost", "media://localhost//evil.example/x", "https://media.test.lumora//evil.example/x"},
        ForwardCase{"AtInPath", "media://localhost/@evil.example", "https://media.test.lumora/@evil.example"},
        ForwardCase{"UserInfoInAuthority", "media://localhost@evil.example/x", "https://media.test.lumora/x"},
        ForwardCase{"OtherAuthority", "media://evil.example/x", "https://media.test.lumora/x"},
        ForwardCase{"UserInfoAndPortInPath", "media://localhost/x@evil.example:443/y",
                    "https://media.test.lumora/x@evil.example:443/y"},
        ForwardCase{"EncodedDots", "media://localhost/%2e%2e/%2e%2e/etc", "https://media.test.lumora/%2e%2e/%2e%2e/etc"},
        ForwardCase{"DotSegments", "media://localhost/a/../../b", "https://media.test.lumora/b"},
        ForwardCase{"AtInQuery", "media://localhost/a?next=@evil.example", "https://media.test.lumora/a?next=@evil.example"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(MediaTarget, RefusesPathsThatAreNotAbsolute) {
  // Only paths that start with "/" and name more than the root are accepted; anything else would
  // change the host or hit the root.
  for (const char* path : {"", "/", "a", "@evil.example", ".evil.example/x", ":8443/x"}) {
    EXPECT_FALSE(build_target(kCdn, path, std::nullopt).has_value()) << path;
  }
}

// Names are matched case-insensitively and written back in canonical spelling, after the two CORS
// headers. Set-Cookie, the CDN's own allow-origin, Location and Content-Encoding are dropped.
TEST(ProxiedHeaders, CopyOnlyTheMediaHeadersAndExposeThem) {
  const HeaderList cdn = {{"content-type", "video/mp2t"}, {"CONTENT-LENGTH", "1024"},
                          {"Content-Range", "bytes 0-1023/4096"}, {"accept-ranges", "bytes"},
                          {"Cache-Control", "max-age=60"}, {"etag", "\"v1\""},
                          {"Last-Modified", "Wed, 01 Jan 2025 00:00:00 GMT"}, {"Set-Cookie", "cdn-session=secret"},
                          {"Access-Control-Allow-Origin", "https://lumora.vn"}, {"Location", "https://evil.example/"},
                          {"Content-Encoding", "gzip"}};
  const HeaderList expected = {{"Access-Control-Allow-Origin", "*"},
                               {"Access-Control-Expose-Headers", "Content-Length, Content-Range, Accept-Ranges"},
                               {"Content-Type", "video/mp2t"},
                               {"Content-Length", "1024"},
                               {"Content-Range", "bytes 0-1023/4096"},
                               {"Accept-Ranges", "bytes"},
                               {"Cache-Control", "max-age=60"},
                               {"ETag", "\"v1\""},
                               {"Last-Modified", "Wed, 01 Jan 2025 00:00:00 GMT"}};
  EXPECT_EQ(proxied_headers(cdn), expected);
}

}  // namespace
}  // namespace lumora::media
