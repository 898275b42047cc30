#pragma once
// The page <-> native command bridge: commands take one JSON object of named
// arguments and answer either a JSON result or an error string. Handlers may
// answer later and from any thread; the registry marshals the answer back to
// the page's thread.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace lumora::bridge {

using Json = nlohmann::json;

// Either the command's result or the error text the page's promise rejects with.
struct Outcome {
  std::variant<Json, std::string> value;
  static Outcome ok(Json result = nullptr) { return {std::move(result)}; }
  static Outcome error(std::string message) { return {std::move(message)}; }
  [[nodiscard]] bool is_ok() const { return std::holds_alternative<Json>(value); }
};

// Who is calling: the window label ("main") and the page origin it was loaded from.
struct CallContext {
  std::string window_label;
  std::string origin;
};

// Call exactly once, from any thread.
using Reply = std::function<void(Outcome)>;
using Handler = std::function<void(const Json& args, const CallContext& ctx, Reply reply)>;

class CommandRegistry {
 public:
  // `permission` is the identifier a window must hold to call the command;
  // empty means the command is the shell's own and needs no permission entry.
  void add(std::string name, std::string permission, Handler handler);

  // Grants `permission` to the window `label`.
  void allow(const std::string& label, std::string permission);

  // Runs the command or answers an error (unknown command, missing permission,
  // arguments that are not a JSON object, a handler that threw). Never throws.
  void dispatch(std::string_view name, const Json& args, const CallContext& ctx, Reply reply) const;

  [[nodiscard]] bool has(std::string_view name) const;

 private:
  struct Entry {
    std::string permission;
    Handler handler;
  };
  std::map<std::string, Entry, std::less<>> commands_;
  std::map<std::string, std::map<std::string, bool, std::less<>>, std::less<>> grants_;
};

}  // namespace lumora::bridge
