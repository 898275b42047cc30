#pragma once
// Calls a command and waits for its answer, wherever the handler replies from.

#include <future>
#include <string>

#include "core/bridge/command_registry.h"

namespace lumora::testing {

inline bridge::Outcome call(const bridge::CommandRegistry& registry, const std::string& name, const bridge::Json& args,
                            const std::string& window = "main") {
  auto promise = std::make_shared<std::promise<bridge::Outcome>>();
  auto future = promise->get_future();
  registry.dispatch(name, args, bridge::CallContext{window, "app://localhost"},
                    [promise](bridge::Outcome outcome) { promise->set_value(std::move(outcome)); });
  return future.get();
}

inline std::string error_of(const bridge::Outcome& outcome) {
  return outcome.is_ok() ? std::string("<ok>") : std::get<std::string>(outcome.value);
}

inline bridge::Json value_of(const bridge::Outcome& outcome) {
  return outcome.is_ok() ? std::get<bridge::Json>(outcome.value) : bridge::Json("<error: " + error_of(outcome) + ">");
}

}  // namespace lumora::testing
