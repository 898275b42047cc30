/*
 * Exposes the StoreManager to the page as plugin:store| commands. Each handler reads its arguments
 * from the call's JSON, finds the store by resource id and replies. An exception thrown in the
 * part of a handler that runs during the call becomes an error reply. Commands that change data
 * reply only once persist reports that the write finished, and load and reload run on the task
 * runner.
 */
#include "core/store/store_commands.h"

#include <exception>
#include <functional>
#include <string>

#include "core/bridge/args.h"

namespace lumora::store {

using bridge::Json;
using bridge::Outcome;
using bridge::Reply;

namespace {

constexpr std::string_view kPrefix = "plugin:store|";

std::shared_ptr<StoreFile> file_arg(const StoreManager& manager, const Json& args) {
  const auto rid = bridge::optional_int_arg(args, "rid");
  // rid is required; zero, negative and unknown ids all get the same "not found" error.
  if (!rid) throw bridge::ArgumentError("missing required argument `rid`");
  // Values below 1 are refused before the cast, because a negative number would turn into a huge
  // unsigned id.
  auto file = *rid > 0 ? manager.get(static_cast<std::uint64_t>(*rid)) : nullptr;
  if (!file) throw bridge::ArgumentError("store resource " + std::to_string(*rid) + " not found");
  return file;
}

// Answers once the change is on disk, so a page that awaits `set` knows the
// value survives a crash.
void persist_then(StoreManager& manager, const std::shared_ptr<StoreFile>& file, Reply reply, Json result) {
  // The reply and its result move into the callback. The callback runs at once when nothing is
  // unwritten, otherwise later on a worker thread.
  file->persist(manager.runner(), [reply = std::move(reply), result = std::move(result)](std::optional<std::string> error) {
    if (error) {
      reply(Outcome::error("failed to save store: " + *error));
    } else {
      reply(Outcome::ok(result));
    }
  });
}

}  // namespace

void register_store_commands(bridge::CommandRegistry& registry, std::shared_ptr<StoreManager> manager) {
  using Body = std::function<void(StoreManager&, const Json&, Reply)>;
  const auto add = [&](std::string_view command, Body body) {
    // A command such as "set" is registered as "plugin:store|set".
    std::string name = std::string(kPrefix) + std::string(command);
    registry.add(name, name, [manager, body = std::move(body)](const Json& args, const bridge::CallContext&, const Reply& reply) {
      try {
        // Argument errors and other exceptions thrown during the call end here as error replies.
        // Exceptions from work posted to the runner are caught in on_runner instead.
        body(*manager, args, reply);
      } catch (const std::exception& e) {
        reply(Outcome::error(e.what()));
      }
    });
  };
  // Loading reads (and may create) a file: keep it off the window's thread.
  const auto on_runner = [](StoreManager& m, Reply reply, std::function<Json()> work) {
    // Exceptions from work are caught on the worker thread, so the page gets an error reply rather
    // than just the runner's log line.
    m.runner().post([reply = std::move(reply), work = std::move(work)] {
      try {
        reply(Outcome::ok(work()));
      } catch (const std::exception& e) {
        reply(Outcome::error(e.what()));
      }
    });
  };

  add("load", [on_runner](StoreManager& m, const Json& args, Reply reply) {
    const std::string path = bridge::string_arg(args, "path");
    // The name is checked here as well as in StoreManager::load, so a bad name fails during the
    // call, before anything is posted.
    if (const auto error = store_name_error(path)) throw bridge::ArgumentError(*error);
    Json defaults = Json::object();
    // options and options.defaults may both be absent; anything that is not an object leaves the
    // defaults empty.
    if (const auto options = args.find("options"); options != args.end() && options->is_object()) {
      if (const auto d = options->find("defaults"); d != options->end() && d->is_object()) defaults = *d;
    }
    // path and defaults are copied into the task, which answers with the resource id.
    on_runner(m, std::move(reply), [&m, path, defaults] { return Json(m.load(path, defaults)); });
  });
  add("get_store", [](StoreManager& m, const Json& args, const Reply& reply) {
    // Returns the id of a store already loaded under this path, or null; it never loads.
    const auto rid = m.find_by_name(bridge::string_arg(args, "path"));
    reply(Outcome::ok(rid ? Json(*rid) : Json(nullptr)));
  });
  add("get", [](StoreManager& m, const Json& args, const Reply& reply) {
    const auto value = file_arg(m, args)->get(bridge::string_arg(args, "key"));
    // The reply is [value, true] or [null, false], so a stored null can be told apart from a
    // missing key.
    reply(Outcome::ok(value ? Json::array({*value, true}) : Json::array({nullptr, false})));
  });
  add("set", [](StoreManager& m, const Json& args, Reply reply) {
    auto file = file_arg(m, args);
    const std::string key = bridge::string_arg(args, "key");
    const auto value = args.find("value");
    // If the value argument is missing, null is stored.
    file->set(key, value == args.end() ? Json(nullptr) : *value);
    persist_then(m, file, std::move(reply), nullptr);
  });
  add("has", [](StoreManager& m, const Json& args, const Reply& reply) {
    reply(Outcome::ok(file_arg(m, args)->has(bridge::string_arg(args, "key"))));
  });
  add("delete", [](StoreManager& m, const Json& args, Reply reply) {
    auto file = file_arg(m, args);
    const bool removed = file->erase(bridge::string_arg(args, "key"));
    // The reply says whether the key existed. It still waits for persist, which answers at once
    // when nothing is unwritten and no write is queued.
    persist_then(m, file, std::move(reply), removed);
  });
  add("clear", [](StoreManager& m, const Json& args, Reply reply) {
    auto file = file_arg(m, args);
    file->clear();
    persist_then(m, file, std::move(reply), nullptr);
  });
  add("reset", [](StoreManager& m, const Json& args, Reply reply) {
    auto file = file_arg(m, args);
    file->reset();
    persist_then(m, file, std::move(reply), nullptr);
  });
  // These read-only commands answer from memory without touching the disk.
  add("keys", [](StoreManager& m, const Json& args, const Reply& reply) { reply(Outcome::ok(file_arg(m, args)->keys())); });
  add("values", [](StoreManager& m, const Json& args, const Reply& reply) { reply(Outcome::ok(file_arg(m, args)->values())); });
  add("entries", [](StoreManager& m, const Json& args, const Reply& reply) { reply(Outcome::ok(file_arg(m, args)->entries())); });
  add("length", [](StoreManager& m, const Json& args, const Reply& reply) { reply(Outcome::ok(file_arg(m, args)->size())); });
  add("reload", [on_runner](StoreManager& m, const Json& args, Reply reply) {
    auto file = file_arg(m, args);
    // The shared_ptr copy keeps the store alive until the posted reload runs.
    on_runner(m, std::move(reply), [file] {
      file->load();
      return Json(nullptr);
    });
  });
  add("save", [](StoreManager& m, const Json& args, Reply reply) {
    // save writes only when something is unwritten or a write is queued; otherwise it answers at
    // once.
    persist_then(m, file_arg(m, args), std::move(reply), nullptr);
  });
}

}  // namespace lumora::store
