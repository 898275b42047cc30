#pragma once
// The JSON text of a bridge message as the page sends it.

#include <optional>
#include <string>
#include <string_view>

#include "core/bridge/command_registry.h"

namespace lumora::bridge {

struct MessageText {
  Json json;  // discarded (null) when the text is not JSON
  // Where a string holding a lone UTF-16 surrogate sits, as a path from the
  // message root ("args.value", "args.list[2]", "args.map" for a key), or nothing.
  std::optional<std::string> lone_surrogate_at;
};

// Parses the text. The page's JSON.stringify writes a lone UTF-16 surrogate
// (half of an emoji cut by a slice, say) as a "\udXXX" escape; that is not
// Unicode text and the JSON parser refuses it. Such strings are located instead
// of failing the whole message, so that only the call carrying them fails, with
// an error that says which value is at fault.
MessageText parse_message_text(std::string_view text);

// The error a call answers when one of its values holds a lone surrogate.
std::string lone_surrogate_error(std::string_view command, std::string_view path);

}  // namespace lumora::bridge
