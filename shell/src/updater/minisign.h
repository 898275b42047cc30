#pragma once
// Verification of minisign signatures (Ed25519), both the legacy form that
// signs the file itself and the prehashed form that signs its BLAKE2b-512.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace lumora::updater {

struct MinisignPublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct MinisignSignature {
  bool prehashed = false;
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};
};

// Text of a public-key file (comment line, key line). Throws UpdateError.
MinisignPublicKey parse_public_key(std::string_view file_text);
// Base64 of a whole public-key file, as the build settings hold it.
MinisignPublicKey parse_public_key_base64(std::string_view base64);
// Text of a .minisig file. Throws UpdateError.
MinisignSignature parse_signature(std::string_view file_text);

// Throws UpdateError unless `file` carries a valid signature by `key`,
// trusted comment included.
void verify_file(const std::filesystem::path& file, const MinisignSignature& signature, const MinisignPublicKey& key);

std::string decode_base64(std::string_view base64);  // throws UpdateError

}  // namespace lumora::updater
