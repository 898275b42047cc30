/*
 * Keeps commands by name, each with the permission it needs, and the permissions granted per
 * window label. dispatch wraps the reply so only its first call reaches the page. It then refuses
 * unknown commands, windows without the permission and arguments that are not an object before
 * calling the handler. Any exception from the handler becomes an error answer.
 */
#include "core/bridge/command_registry.h"

#include <atomic>
#include <exception>
#include <utility>

namespace lumora::bridge {

namespace {

// A handler that answers and then throws, or answers twice, must not reach
// the page twice: the first answer wins.
Reply once(Reply reply) {
  // The flag and reply are shared so every copy of the returned function sees one flag; exchange
  // makes exactly one caller win, even across threads.
  auto done = std::make_shared<std::atomic<bool>>(false);
  auto shared = std::make_shared<Reply>(std::move(reply));
  return [done, shared](Outcome outcome) {
    if (!done->exchange(true)) (*shared)(std::move(outcome));
  };
}

}  // namespace

// A second add with the same name replaces the earlier entry.
void CommandRegistry::add(std::string name, std::string permission, Handler handler) {
  commands_[std::move(name)] = Entry{std::move(permission), std::move(handler)};
}

void CommandRegistry::allow(const std::string& label, std::string permission) {
  // Granting the same permission twice leaves one entry.
  grants_[label][std::move(permission)] = true;
}

bool CommandRegistry::has(std::string_view name) const { return commands_.find(name) != commands_.end(); }

void CommandRegistry::dispatch(std::string_view name, const Json& args, const CallContext& ctx, Reply reply) const {
  Reply answer = once(std::move(reply));
  const auto found = commands_.find(name);
  if (found == commands_.end()) {
    answer(Outcome::error("command " + std::string(name) + " not found"));
    return;
  }
  const Entry& entry = found->second;
  // An empty permission skips the check.
  if (!entry.permission.empty()) {
    const auto window = grants_.find(ctx.window_label);
    const bool granted = window != grants_.end() && window->second.find(entry.permission) != window->second.end();
    if (!granted) {
      answer(Outcome::error(std::string(name) + " not allowed on window \"" + ctx.window_label + "\""));
      return;
    }
  }
  if (!args.is_object()) {
    answer(Outcome::error("invalid args for command " + std::string(name) + ": expected a JSON object"));
    return;
  }
  try {
    entry.handler(args, ctx, answer);
  } catch (const std::exception& e) {
    // If the handler already answered before throwing, this error is dropped by the once()
    // wrapper.
    answer(Outcome::error("command " + std::string(name) + " failed: " + e.what()));
  } catch (...) {
    answer(Outcome::error("command " + std::string(name) + " failed"));
  }
}

}  // namespace lumora::bridge
