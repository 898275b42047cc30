/*
 * Implements the credential vault on libsecret's asynchronous password calls. Each operation
 * heap-allocates a Call holding the caller's completion callback and passes its address as the
 * user-data pointer. The capture-less lambda given as the ready callback takes that pointer back
 * into a unique_ptr, so the Call is freed right after done runs. Secrets are filed under one
 * schema with a single string attribute whose value is the caller's key. Every failure reaches
 * done as the vault's kUnavailable text.
 */
#include "platform/gtk/secret_vault.h"

#include <libsecret/secret.h>

#include <string>

namespace lumora::platform::gtk {

namespace {

// Built once by the immediately invoked lambda; returning the address of the function-local static
// keeps the pointer valid for every later libsecret call.
const SecretSchema* schema() {
  static const SecretSchema value = [] {
    SecretSchema s{};
    s.name = "vn.lumora.desktop.Credential";
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0].name = "email";
    s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
    return s;
  }();
  return &value;
}

// libsecret's messages describe the service, never the secret.
std::string unavailable(GError* error) {
  // Takes ownership of error: it is freed here, so the caller must not touch it after this call.
  g_warning("credential storage: %s", error != nullptr ? error->message : "unknown error");
  if (error != nullptr) g_error_free(error);
  return std::string(vault::kUnavailable);
}

// Carries the completion callback across the asynchronous call; its address is the only state the
// C callback receives.
template <typename T>
struct Call {
  T done;
};

class SecretServiceVault final : public vault::CredentialVault {
 public:
  void store(const std::string& key, const std::string& secret, std::function<void(std::optional<std::string>)> done) override {
    // The label is only the item's visible name; lookups and clears match on the attribute passed
    // last, which carries the key.
    const std::string label = "Lumora: " + key;
    secret_password_store(
        schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
          std::unique_ptr<Call<std::function<void(std::optional<std::string>)>>> call(
              static_cast<Call<std::function<void(std::optional<std::string>)>>*>(data));
          GError* error = nullptr;
          if (!secret_password_store_finish(result, &error)) {
            call->done(unavailable(error));
          } else {
            call->done(std::nullopt);
          }
        },
        new Call<std::function<void(std::optional<std::string>)>>{std::move(done)}, "email", key.c_str(), nullptr);
  }

  void read(const std::string& key, std::function<void(vault::ReadResult)> done) override {
    secret_password_lookup(
        schema(), nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
          std::unique_ptr<Call<std::function<void(vault::ReadResult)>>> call(static_cast<Call<std::function<void(vault::ReadResult)>>*>(data));
          GError* error = nullptr;
          gchar* secret = secret_password_lookup_finish(result, &error);
          vault::ReadResult out;
          // Three outcomes: an error sets only out.error, a found item sets only out.secret, and
          // no match without an error leaves both empty.
          if (error != nullptr) {
            out.error = unavailable(error);
          } else if (secret != nullptr) {
            out.secret = std::string(secret);
            // The returned string belongs to libsecret, so it is copied first and then released
            // with secret_password_free.
            secret_password_free(secret);
          }
          call->done(std::move(out));
        },
        new Call<std::function<void(vault::ReadResult)>>{std::move(done)}, "email", key.c_str(), nullptr);
  }

  void remove(const std::string& key, std::function<void(std::optional<std::string>)> done) override {
    secret_password_clear(
        schema(), nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
          std::unique_ptr<Call<std::function<void(std::optional<std::string>)>>> call(
              static_cast<Call<std::function<void(std::optional<std::string>)>>*>(data));
          GError* error = nullptr;
          // FALSE without an error only means nothing was stored: deleting is idempotent.
          secret_password_clear_finish(result, &error);
          if (error != nullptr) {
            call->done(unavailable(error));
          } else {
            call->done(std::nullopt);
          }
        },
        new Call<std::function<void(std::optional<std::string>)>>{std::move(done)}, "email", key.c_str(), nullptr);
  }
};

}  // namespace

std::shared_ptr<vault::CredentialVault> make_secret_service_vault() { return std::make_shared<SecretServiceVault>(); }

}  // namespace lumora::platform::gtk
