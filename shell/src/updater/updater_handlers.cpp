/*
 * Supplies the bridge handlers for the updater and the build-time settings that feed it. Each
 * handler captures the shared Updater and hands its blocking call to a detached thread, which
 * answers the page through the Reply once the call ends. Any std::exception raised there,
 * including a bad rid, becomes an error answer that carries its what() text.
 */
#include <cstdlib>
#include <exception>
#include <thread>

#include <lumora/settings.h>

#include "updater/update_error.h"
#include "updater/updater.h"
#include "updater/updater_commands.h"

namespace lumora::updater {

namespace {

// An unset variable leaves the value alone, while a variable set to the empty string still
// overrides it.
void override_from_env(std::string& value, const char* name) {
  if (const char* text = std::getenv(name); text != nullptr) value = text;
}

std::uint64_t rid_of(const bridge::Json& args) {
  const auto it = args.find("rid");
  // Only unsigned integer JSON is accepted, so {"rid": 3} works, but "3", -1, 2.5 or a missing key
  // throw.
  if (it == args.end() || !it->is_number_unsigned()) throw UpdateError("missing or invalid update handle (rid)");
  return it->get<std::uint64_t>();
}

// Runs `work` on its own thread and answers with its result or its error text.
template <typename Work>
void off_main_thread(bridge::Reply reply, Work work) {
  // The thread owns the reply and the work. After detach nothing joins it, so the captured shared
  // Updater keeps the updater alive until the reply is sent.
  std::thread([reply = std::move(reply), work = std::move(work)]() mutable {
    try {
      reply(bridge::Outcome::ok(work()));
    } catch (const std::exception& error) {
      reply(bridge::Outcome::error(error.what()));
    }
  }).detach();
}

}  // namespace

UpdaterSettings UpdaterSettings::from_build() {
  UpdaterSettings out;
  out.endpoint = settings::update_endpoint;
  out.pubkey_base64 = settings::update_pubkey;
  out.current_version = settings::version;
  // Release builds use only the compiled-in values, and there extra_ca_file stays empty.
  if constexpr (!settings::is_release) {
    out.extra_ca_file = settings::update_extra_ca_file;
    override_from_env(out.endpoint, "LUMORA_UPDATE_ENDPOINT");
    override_from_env(out.pubkey_base64, "LUMORA_UPDATE_PUBKEY");
    override_from_env(out.extra_ca_file, "LUMORA_UPDATE_CA_FILE");
  }
  return out;
}

std::vector<std::pair<std::string, bridge::Handler>> updater_handlers(const std::shared_ptr<Updater>& updater) {
  std::vector<std::pair<std::string, bridge::Handler>> handlers;
  handlers.emplace_back("plugin:updater|check", [updater](const bridge::Json&, const bridge::CallContext&, bridge::Reply reply) {
    // A nullopt from check, meaning no newer version, reaches the page as JSON null.
    off_main_thread(std::move(reply), [updater] { return updater->check().value_or(nullptr); });
  });
  handlers.emplace_back("plugin:updater|download", [updater](const bridge::Json& args, const bridge::CallContext&, bridge::Reply reply) {
    off_main_thread(std::move(reply), [updater, args] {
      updater->download(rid_of(args));
      // Success answers null; failure arrives through the thread's catch as error text.
      return bridge::Json(nullptr);
    });
  });
  handlers.emplace_back("plugin:updater|install", [updater](const bridge::Json& args, const bridge::CallContext&, bridge::Reply reply) {
    off_main_thread(std::move(reply), [updater, args] {
      updater->install(rid_of(args));
      return bridge::Json(nullptr);
    });
  });
  handlers.emplace_back("plugin:updater|download_and_install",
                        [updater](const bridge::Json& args, const bridge::CallContext&, bridge::Reply reply) {
                          off_main_thread(std::move(reply), [updater, args] {
                            updater->download_and_install(rid_of(args));
                            return bridge::Json(nullptr);
                          });
                        });
  return handlers;
}

}  // namespace lumora::updater
