// Bridge message text as the page's JSON.stringify writes it, lone UTF-16
// surrogates included.
#include <gtest/gtest.h>

#include "core/bridge/message_text.h"

namespace lumora::bridge {
namespace {

TEST(MessageText, LocatesLoneSurrogatesAndKeepsEverythingElse) {
  struct Case {
    const char* what;
    std::string text;
    // A dotted path with [index] for list items, as in args.value.items[1]. A surrogate inside a
    // key is reported at the object that holds the key.
    std::optional<std::string> lone_at;
    Json args;  // when there is none: what the arguments are
  };
  // The first four rows are valid pairs, in either letter case, or a literal backslash-u text, and
  // must parse as usual. Each later row holds one unpaired half: alone, before a non-low escape,
  // in reversed order, in a list, in a key, or beside the locating character.
  const Case cases[] = {
      {"a plain message", R"({"cmd":"c","args":{"value":"thiết-bị"}})", std::nullopt, {{"value", "thiết-bị"}}},
      {"a surrogate pair", R"({"cmd":"c","args":{"value":"\ud83d\ude00"}})", std::nullopt, {{"value", "😀"}}},
      {"upper-case pair", R"({"cmd":"c","args":{"value":"\uD83D\uDE00"}})", std::nullopt, {{"value", "😀"}}},
      {"an escaped backslash before u", R"({"cmd":"c","args":{"value":"\\ud800"}})", std::nullopt, {{"value", "\\ud800"}}},
      {"a lone high surrogate", R"({"cmd":"c","args":{"value":"a\ud800b"}})", "args.value", nullptr},
      {"a lone low surrogate", R"({"cmd":"c","args":{"value":"\udc00"}})", "args.value", nullptr},
      {"a high surrogate before another escape", R"({"cmd":"c","args":{"value":"\ud800\u0041"}})", "args.value", nullptr},
      {"halves in the wrong order", R"({"cmd":"c","args":{"value":"\ude00\ud83d"}})", "args.value", nullptr},
      {"deep in a list", R"({"cmd":"c","args":{"value":{"items":["ok","x\udbff"]}}})", "args.value.items[1]", nullptr},
      {"in a key", R"({"cmd":"c","args":{"value":{"\ud800":1}}})", "args.value", nullptr},
      {"next to the character used to find it", R"({"cmd":"c","args":{"a":"﷐\ufdd1","b":"\ud800"}})", "args.b", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const MessageText parsed = parse_message_text(c.text);
    ASSERT_TRUE(parsed.json.is_object());
    EXPECT_EQ(parsed.json["cmd"], "c");
    // A message with a lone surrogate still parses as an object. The only difference is that the
    // location is reported.
    EXPECT_EQ(parsed.lone_surrogate_at, c.lone_at);
    // When a lone surrogate is present, the test pins down only where it is and leaves the
    // argument values unchecked.
    if (!c.lone_at) {
      EXPECT_EQ(parsed.json["args"], c.args);
    }
  }
  // The same text without the lone surrogate: the value of a must come back as exactly these
  // bytes, so the character written beside the escape is not altered by the scan.
  EXPECT_EQ(parse_message_text(R"({"cmd":"c","args":{"a":"﷐\ufdd1","b":"ok"}})").json["args"]["a"], "\xEF\xB7\x90\xEF\xB7\x91");
}

TEST(MessageText, TextThatIsNotJsonStaysRefused) {
  // These texts are empty, truncated, missing a comma, or unterminated, and some contain a
  // surrogate escape. Each must come back discarded with no location, so the surrogate scan never
  // turns non-JSON into a message.
  for (const char* text : {"", "{", R"({"cmd":"c","args":{"value":"\ud800)", R"({"cmd":"c" "args":"\ud800"})", "\"\\ud800"}) {
    SCOPED_TRACE(text);
    const MessageText parsed = parse_message_text(text);
    EXPECT_TRUE(parsed.json.is_discarded());
    EXPECT_FALSE(parsed.lone_surrogate_at);
  }
}

}  // namespace
}  // namespace lumora::bridge
