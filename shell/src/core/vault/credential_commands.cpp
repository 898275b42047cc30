/*
 * Bridges the three credential commands to a CredentialVault. Each handler turns the `email`
 * argument into the vault key through normalise_email, reads any other argument, and passes the
 * request on. The vault's callback, which may run on any thread, becomes the single reply. Bad
 * arguments are answered at once and never reach the vault.
 */
#include "core/vault/credential_vault.h"

#include <algorithm>

#include "core/bridge/args.h"

namespace lumora::vault {

std::optional<std::string> normalise_email(std::string_view email) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!email.empty() && blank(email.front())) email.remove_prefix(1);
  while (!email.empty() && blank(email.back())) email.remove_suffix(1);
  if (email.empty() || email.find('@') == std::string_view::npos) return std::nullopt;
  std::string out(email);
  std::transform(out.begin(), out.end(), out.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return out;
}

namespace {

// All three commands share this one check and key spelling, because a refused address becomes an
// ArgumentError that each handler turns into its error reply.
std::string email_key(const bridge::Json& args) {
  auto key = normalise_email(bridge::string_arg(args, "email"));
  if (!key) throw bridge::ArgumentError("argument `email` is not an e-mail address");
  return *key;
}

// An empty optional from the vault means success with no value; any text becomes the error reply.
bridge::Outcome done_outcome(const std::optional<std::string>& error) {
  return error ? bridge::Outcome::error(*error) : bridge::Outcome::ok();
}

}  // namespace

void register_credential_commands(bridge::CommandRegistry& registry, const std::shared_ptr<CredentialVault>& vault) {
  registry.add("credential_store", "", [vault](const bridge::Json& args, const bridge::CallContext&, const bridge::Reply& reply) {
    std::string key, secret;
    try {
      key = email_key(args);
      secret = bridge::string_arg(args, "secret");
    } catch (const bridge::ArgumentError& e) {
      reply(bridge::Outcome::error(std::string("invalid args for command credential_store: ") + e.what()));
      return;
    }
    vault->store(key, secret, [reply](const std::optional<std::string>& error) { reply(done_outcome(error)); });
  });
  registry.add("credential_read", "", [vault](const bridge::Json& args, const bridge::CallContext&, const bridge::Reply& reply) {
    std::string key;
    try {
      key = email_key(args);
    } catch (const bridge::ArgumentError& e) {
      reply(bridge::Outcome::error(std::string("invalid args for command credential_read: ") + e.what()));
      return;
    }
    // A vault error takes precedence; otherwise a stored secret is returned as a JSON string and
    // an absent one as JSON null.
    vault->read(key, [reply](ReadResult result) {
      if (result.error) {
        reply(bridge::Outcome::error(*result.error));
      } else {
        reply(bridge::Outcome::ok(result.secret ? bridge::Json(*result.secret) : bridge::Json(nullptr)));
      }
    });
  });
  registry.add("credential_delete", "", [vault](const bridge::Json& args, const bridge::CallContext&, const bridge::Reply& reply) {
    std::string key;
    try {
      key = email_key(args);
    } catch (const bridge::ArgumentError& e) {
      reply(bridge::Outcome::error(std::string("invalid args for command credential_delete: ") + e.what()));
      return;
    }
    vault->remove(key, [reply](const std::optional<std::string>& error) { reply(done_outcome(error)); });
  });
}

}  // namespace lumora::vault
