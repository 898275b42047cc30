// Signature checks against keys and signatures made by the minisign tool.
#include <gtest/gtest.h>

#include <sodium.h>

#include <fstream>

#include <lumora/settings.h>

#include "minisign_fixture.h"
#include "updater/minisign.h"
#include "updater/update_error.h"

namespace lumora::updater {
namespace {

class Minisign : public ::testing::Test {
 protected:
  // Keys are made once for the whole suite because each generation runs an external command.
  static void SetUpTestSuite() { keys_ = new testing::MinisignKeys(); }
  static void TearDownTestSuite() { delete keys_; }

  // Verifies `signature_text` for a file holding `content`; the error text, or "" when valid.
  static std::string verdict(const std::string& content, const std::string& signature_text, const std::string& key = "trusted") {
    // Each call overwrites the same checked.bin.
    const auto file = keys_->dir() / "checked.bin";
    std::ofstream(file, std::ios::binary) << content;
    try {
      // Parsing runs inside the try, so an UpdateError from parsing is reported the same way as a
      // failed check.
      verify_file(file, parse_signature(signature_text), parse_public_key(keys_->public_key_file(key)));
      return "";
    } catch (const UpdateError& error) {
      return error.what();
    }
  }

  static inline testing::MinisignKeys* keys_ = nullptr;
};

TEST_F(Minisign, AcceptsBothSignatureFormsOfTheTrustedKey) {
  // Covers a larger file and an empty one as well as both signature forms.
  const std::string payload(300000, 'x');
  EXPECT_EQ(verdict(payload, keys_->sign("prehashed.bin", payload)), "");
  EXPECT_EQ(verdict(payload, keys_->sign("legacy.bin", payload, "trusted", true)), "");
  EXPECT_EQ(verdict("", keys_->sign("empty.bin", "")), "");
}

TEST_F(Minisign, RefusesEverythingElse) {
  const std::string payload = "release bytes";
  const std::string good = keys_->sign("good.bin", payload);
  const std::string legacy = keys_->sign("good-legacy.bin", payload, "trusted", true);
  std::string tampered_comment = good;
  // 14 is the length of "lumora release"; one character changes and the length stays the same.
  tampered_comment.replace(tampered_comment.find("lumora release"), 14, "lumora relea5e");
  std::string swapped_algorithm = legacy;  // a legacy signature presented as prehashed
  {
    // The second line of the signature file holds the base64 signature.
    const auto second_line = swapped_algorithm.find('\n') + 1;
    const auto end = swapped_algorithm.find('\n', second_line);
    std::string raw = decode_base64(swapped_algorithm.substr(second_line, end - second_line));
    // Overwrites the second decoded byte and re-encodes it, so the line still parses and has to
    // fail on content instead.
    raw[1] = 'D';
    // The encoded length includes a terminating NUL, which the resize below cuts off.
    std::string encoded(sodium_base64_ENCODED_LEN(raw.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(encoded.data(), encoded.size(), reinterpret_cast<const unsigned char*>(raw.data()), raw.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    encoded.resize(encoded.find('\0'));
    swapped_algorithm.replace(second_line, end - second_line, encoded);
  }

  struct Case {
    const char* name;
    std::string content;
    std::string signature;
    const char* key;
    const char* error;
  };
  const Case cases[] = {
      {"tampered file", payload + "!", good, "trusted", "does not match"},
      {"tampered file, legacy", "Release bytes", legacy, "trusted", "does not match"},
      {"other key", payload, keys_->sign("other.bin", payload, "other"), "trusted", "signed with key"},
      {"checked with other key", payload, good, "other", "signed with key"},
      {"trusted comment changed", payload, tampered_comment, "trusted", "trusted comment"},
      {"algorithm byte changed", payload, swapped_algorithm, "trusted", "does not match"},
      {"truncated", payload, good.substr(0, good.size() / 2), "trusted", "malformed"},
      {"signature line cut short", payload, good.substr(0, good.find('\n') + 20) + good.substr(good.find("\ntrusted")), "trusted",
       "malformed"},
      {"garbage", payload, "not a signature at all", "trusted", "malformed"},
      {"empty", payload, "", "trusted", "malformed"},
  };
  for (const Case& c : cases) {
    // Matches a fragment of the error text; the case name is printed on failure.
    const std::string error = verdict(c.content, c.signature, c.key);
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": got \"" << error << '"';
  }
}

TEST_F(Minisign, ReadsTheKeyFromTheBase64OfItsFile) {
  const std::string text = keys_->public_key_file("trusted");
  const auto direct = parse_public_key(text);
  std::string base64(sodium_base64_ENCODED_LEN(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(base64.data(), base64.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  base64.resize(base64.find('\0'));
  const auto decoded = parse_public_key_base64(base64);
  // Reading the key directly and reading it from the base64 of its file must give the same key and
  // id.
  EXPECT_EQ(decoded.key, direct.key);
  EXPECT_EQ(decoded.key_id, direct.key_id);
  // The key the build ships with must be readable, or no update could ever be verified.
  EXPECT_NO_THROW(parse_public_key_base64(settings::update_pubkey));
  // An empty input, non-base64 text and well-formed base64 that is not a key file must each throw
  // UpdateError.
  for (const char* bad : {"", "%%%", "dW50cnVzdGVkIGNvbW1lbnQ6IG9ubHkgYSBjb21tZW50Cg=="}) {
    EXPECT_THROW(parse_public_key_base64(bad), UpdateError) << bad;
  }
}

}  // namespace
}  // namespace lumora::updater
