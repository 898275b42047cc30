/*
 * Tests CommandRegistry dispatch: permission checks per window, argument shape checks, error
 * texts, handlers that throw, and answers sent from another thread. Each case goes through
 * testing::call and compares either the value or the error text.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "core/bridge/command_registry.h"
#include "dispatch_helper.h"

namespace lumora::bridge {
namespace {

using testing::call;
using testing::error_of;

CommandRegistry make_registry() {
  CommandRegistry registry;
  // An empty permission string means the command runs on any window without a grant.
  registry.add("echo", "", [](const Json& args, const CallContext&, Reply reply) { reply(Outcome::ok(args)); });
  // Answers with the calling window's label, which shows whether the context reached the handler.
  registry.add("plugin:store|get", "plugin:store|get", [](const Json&, const CallContext& ctx, Reply reply) { reply(Outcome::ok(ctx.window_label)); });
  registry.add("throws", "", [](const Json&, const CallContext&, Reply) { throw std::runtime_error("boom"); });
  registry.add("answers-then-throws", "", [](const Json&, const CallContext&, Reply reply) {
    reply(Outcome::ok(1));
    // The later throw must not replace the first answer.
    throw std::runtime_error("late");
  });
  registry.add("from-thread", "", [](const Json&, const CallContext&, Reply reply) {
    // The handler returns before answering; the case expects call to still get "later".
    std::thread([reply] { reply(Outcome::ok("later")); }).detach();
  });
  // The grant covers only the "main" window, so the same command from "other" is refused.
  registry.allow("main", "plugin:store|get");
  return registry;
}

TEST(CommandRegistry, DispatchesOrAnswersAnError) {
  const CommandRegistry registry = make_registry();
  struct Case {
    const char* name;
    const char* command;
    Json args;
    const char* window;
    std::variant<Json, std::string> expected;
  };
  // Error texts follow fixed formats: "not allowed on window", "command ... not found", "invalid
  // args ... expected a JSON object" for arrays and null, and "command ... failed:" followed by
  // the exception text.
  const Case cases[] = {
      {"shell command needs no permission", "echo", Json{{"a", 1}}, "other", Json{{"a", 1}}},
      {"granted plugin command", "plugin:store|get", Json::object(), "main", Json("main")},
      {"plugin command on a window without the grant", "plugin:store|get", Json::object(), "other",
       std::string("plugin:store|get not allowed on window \"other\"")},
      {"unknown command", "nope", Json::object(), "main", std::string("command nope not found")},
      {"array instead of an object", "echo", Json::array({1, 2}), "main",
       std::string("invalid args for command echo: expected a JSON object")},
      {"null arguments", "echo", Json(nullptr), "main", std::string("invalid args for command echo: expected a JSON object")},
      {"handler throws", "throws", Json::object(), "main", std::string("command throws failed: boom")},
      {"first answer wins over a later throw", "answers-then-throws", Json::object(), "main", Json(1)},
      {"answer from another thread", "from-thread", Json::object(), "main", Json("later")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome got = call(registry, c.command, c.args, c.window);
    if (std::holds_alternative<std::string>(c.expected)) {
      EXPECT_EQ(error_of(got), std::get<std::string>(c.expected));
    } else {
      ASSERT_TRUE(got.is_ok()) << error_of(got);
      EXPECT_EQ(std::get<Json>(got.value), std::get<Json>(c.expected));
    }
  }
}

TEST(CommandRegistry, ReplyReachesThePageExactlyOnce) {
  CommandRegistry registry;
  // Replies twice; the registry must pass only the first one on.
  registry.add("twice", "", [](const Json&, const CallContext&, Reply reply) {
    reply(Outcome::ok(1));
    reply(Outcome::ok(2));
  });
  int calls = 0;
  // The window label goes in CallContext directly, and the callback counts how many answers
  // arrive.
  registry.dispatch("twice", Json::object(), CallContext{"main", ""}, [&](Outcome) { ++calls; });
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace lumora::bridge
