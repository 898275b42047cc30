/*
 * Tests the credential commands against an in-memory vault. Addresses are normalised before use as
 * keys: trimmed and lower-cased, with blank input or input without an @ rejected. Store, read and
 * delete each check their arguments and answer vault errors as text.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/vault/credential_vault.h"
#include "dispatch_helper.h"

namespace lumora::vault {
namespace {

using bridge::Json;

// Answers each callback at once on the calling thread. Setting unavailable makes every operation
// report kUnavailable and leaves the map untouched.
class FakeVault : public CredentialVault {
 public:
  void store(const std::string& key, const std::string& secret, std::function<void(std::optional<std::string>)> done) override {
    if (unavailable) return done(std::string(kUnavailable));
    secrets[key] = secret;
    done(std::nullopt);
  }
  void read(const std::string& key, std::function<void(ReadResult)> done) override {
    if (unavailable) return done({std::nullopt, std::string(kUnavailable)});
    const auto it = secrets.find(key);
    done({it == secrets.end() ? std::nullopt : std::optional<std::string>(it->second), std::nullopt});
  }
  void remove(const std::string& key, std::function<void(std::optional<std::string>)> done) override {
    if (unavailable) return done(std::string(kUnavailable));
    secrets.erase(key);
    done(std::nullopt);
  }
  std::map<std::string, std::string> secrets;
  bool unavailable = false;
};

TEST(CredentialEmail, NormalisedKey) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"an@lumora.vn", "an@lumora.vn"}, {"  An.Nguyen@Lumora.VN\t", "an.nguyen@lumora.vn"}, {"", std::nullopt}, {"   ", std::nullopt},
      {"no-at-sign", std::nullopt}};
  for (const auto& [in, out] : cases) EXPECT_EQ(normalise_email(in), out) << in;
}

TEST(CredentialCommands, StoreReadDeleteByNormalisedAddress) {
  auto vault = std::make_shared<FakeVault>();
  bridge::CommandRegistry registry;
  register_credential_commands(registry, vault);
  using testing::call;
  using testing::value_of;

  // Reading an unknown address answers null rather than an error.
  EXPECT_EQ(value_of(call(registry, "credential_read", {{"email", "an@lumora.vn"}})), nullptr);
  // Stored under the normalised key, so a later read in different case finds the same non-ASCII
  // secret.
  ASSERT_TRUE(call(registry, "credential_store", {{"email", " AN@Lumora.vn "}, {"secret", "mật khẩu"}}).is_ok());
  EXPECT_EQ(vault->secrets.count("an@lumora.vn"), 1u);
  EXPECT_EQ(value_of(call(registry, "credential_read", {{"email", "an@LUMORA.vn"}})), "mật khẩu");
  ASSERT_TRUE(call(registry, "credential_delete", {{"email", "an@lumora.vn"}}).is_ok());
  EXPECT_EQ(value_of(call(registry, "credential_read", {{"email", "an@lumora.vn"}})), nullptr);
  // Deleting a missing entry still answers success.
  EXPECT_TRUE(call(registry, "credential_delete", {{"email", "an@lumora.vn"}}).is_ok()) << "deleting nothing is fine";
}

TEST(CredentialCommands, ErrorsAreAnswered) {
  auto vault = std::make_shared<FakeVault>();
  bridge::CommandRegistry registry;
  register_credential_commands(registry, vault);
  using testing::call;
  using testing::error_of;
  struct Case {
    const char* command;
    Json args;
    const char* error;
  };
  // Argument checks come first: a missing or non-string secret, and an address that does not
  // normalise, are refused with the command's name in the text.
  const Case cases[] = {
      {"credential_store", {{"email", "a@b.vn"}}, "invalid args for command credential_store: missing required argument `secret`"},
      {"credential_store", {{"email", "a@b.vn"}, {"secret", 42}}, "invalid args for command credential_store: argument `secret` must be a string"},
      {"credential_read", {{"email", "   "}}, "invalid args for command credential_read: argument `email` is not an e-mail address"},
      {"credential_delete", Json::object(), "invalid args for command credential_delete: missing required argument `email`"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(call(registry, c.command, c.args)), c.error) << c.command << " " << c.args.dump();
  // None of the refused calls may write to the vault.
  EXPECT_TRUE(vault->secrets.empty());

  vault->unavailable = true;
  for (const char* command : {"credential_store", "credential_read", "credential_delete"}) {
    // The vault's unavailable text reaches the page unchanged for all three commands.
    EXPECT_EQ(error_of(call(registry, command, {{"email", "a@b.vn"}, {"secret", "s"}})), kUnavailable) << command;
  }
}

}  // namespace
}  // namespace lumora::vault
