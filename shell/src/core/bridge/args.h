/*
 * Each helper looks a key up in the arguments object and treats a JSON null exactly like an absent
 * key.
 */
#pragma once
// Typed access to a command's named arguments; a wrong or missing argument
// throws ArgumentError, which handlers turn into the page's error string.

#include <optional>
#include <stdexcept>
#include <string>

#include "core/bridge/command_registry.h"

namespace lumora::bridge {

struct ArgumentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Returns a reference into `args`, valid only while `args` lives.
inline const Json& require_arg(const Json& args, const char* key) {
  const auto it = args.find(key);
  if (it == args.end() || it->is_null()) throw ArgumentError(std::string("missing required argument `") + key + "`");
  return *it;
}

inline std::string string_arg(const Json& args, const char* key) {
  const Json& value = require_arg(args, key);
  if (!value.is_string()) throw ArgumentError(std::string("argument `") + key + "` must be a string");
  return value.get<std::string>();
}

inline bool bool_arg(const Json& args, const char* key) {
  const Json& value = require_arg(args, key);
  if (!value.is_boolean()) throw ArgumentError(std::string("argument `") + key + "` must be a boolean");
  return value.get<bool>();
}

inline std::optional<std::int64_t> optional_int_arg(const Json& args, const char* key) {
  const auto it = args.find(key);
  if (it == args.end() || it->is_null()) return std::nullopt;
  if (!it->is_number_integer()) throw ArgumentError(std::string("argument `") + key + "` must be an integer");
  return it->get<std::int64_t>();
}

}  // namespace lumora::bridge
