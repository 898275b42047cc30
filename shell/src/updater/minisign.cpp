/*
 * Parses minisign key and signature files and checks a downloaded file against them with
 * libsodium's Ed25519. Text is split by lines_of, decoded by decode_base64 and cut into fixed-size
 * fields. verify_file then matches key ids and checks the file signature, over the raw bytes in
 * the legacy form or over a BLAKE2b-512 digest in the prehashed form. It finally checks the global
 * signature over the signature plus the trusted comment.
 */
#include "updater/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

#include "updater/update_error.h"

namespace lumora::updater {

namespace {

constexpr std::string_view kUntrusted = "untrusted comment:";
constexpr std::string_view kTrusted = "trusted comment: ";
constexpr size_t kReadBlock = 1 << 16;

void ensure_sodium() {
  if (sodium_init() < 0) throw UpdateError("the signature library could not start");
}

// Splits on newlines, strips one trailing carriage return per line and drops trailing empty lines;
// empty lines in the middle are kept, so parse_signature's count of four rejects them.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    auto line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// Bytes are printed from last to first: id bytes 01 02 … 08 print as 0807060504030201.
std::string hex(const std::array<std::uint8_t, 8>& id) {
  // minisign prints key ids as the little-endian 64-bit number.
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = id.size(); i-- > 0;) {
    out.push_back(kDigits[id[i] >> 4]);
    out.push_back(kDigits[id[i] & 0xF]);
  }
  return out;
}

}  // namespace

std::string decode_base64(std::string_view base64) {
  ensure_sodium();
  // Decoded data is never longer than its base64 text, so the input size is a sufficient buffer;
  // it is then trimmed to the decoded length.
  std::string out(base64.size(), '\0');
  size_t length = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), base64.data(), base64.size(),
                        nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
    throw UpdateError("invalid base64 text");
  }
  out.resize(length);
  return out;
}

MinisignPublicKey parse_public_key(std::string_view file_text) {
  const auto lines = lines_of(file_text);
  std::string_view key_line;
  for (const auto line : lines) {
    // The key is the first non-empty line that is not an untrusted comment; with none, key_line
    // stays empty, decodes to nothing and fails the size check.
    if (!line.empty() && !line.starts_with(kUntrusted)) {
      key_line = line;
      break;
    }
  }
  std::string raw;
  try {
    raw = decode_base64(key_line);
  } catch (const UpdateError&) {
    throw UpdateError("the update public key is malformed");
  }
  // A key decodes to 42 bytes: a two-byte algorithm tag, an 8-byte key id and the 32-byte Ed25519
  // public key.
  if (raw.size() != 2 + 8 + 32 || raw.compare(0, 2, "Ed") != 0) throw UpdateError("the update public key is malformed");
  MinisignPublicKey key;
  std::memcpy(key.key_id.data(), raw.data() + 2, 8);
  std::memcpy(key.key.data(), raw.data() + 10, 32);
  return key;
}

MinisignPublicKey parse_public_key_base64(std::string_view base64) {
  std::string text;
  try {
    text = decode_base64(base64);
  } catch (const UpdateError&) {
    throw UpdateError("the update public key is malformed");
  }
  return parse_public_key(text);
}

MinisignSignature parse_signature(std::string_view file_text) {
  const auto lines = lines_of(file_text);
  // Exactly four lines: untrusted comment, signature, trusted comment, global signature.
  if (lines.size() != 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted)) {
    throw UpdateError("the update signature is malformed");
  }
  std::string sig;
  std::string global;
  try {
    sig = decode_base64(lines[1]);
    global = decode_base64(lines[3]);
  } catch (const UpdateError&) {
    throw UpdateError("the update signature is malformed");
  }
  // The signature line decodes to 74 bytes (tag, key id, 64-byte signature); the global signature
  // is the bare 64 bytes.
  if (sig.size() != 2 + 8 + 64 || global.size() != 64) throw UpdateError("the update signature is malformed");
  MinisignSignature out;
  // Tag "ED" marks the prehashed form and "Ed" the legacy one; any other tag is refused.
  if (sig.compare(0, 2, "ED") == 0) {
    out.prehashed = true;
  } else if (sig.compare(0, 2, "Ed") != 0) {
    throw UpdateError("the update signature uses an unsupported algorithm");
  }
  std::memcpy(out.key_id.data(), sig.data() + 2, 8);
  std::memcpy(out.signature.data(), sig.data() + 10, 64);
  out.trusted_comment = std::string(lines[2].substr(kTrusted.size()));
  std::memcpy(out.global_signature.data(), global.data(), 64);
  return out;
}

void verify_file(const std::filesystem::path& file, const MinisignSignature& signature, const MinisignPublicKey& key) {
  ensure_sodium();
  // Checked first so that a file signed by another key gets a message naming both ids instead of a
  // bare mismatch.
  if (signature.key_id != key.key_id) {
    throw UpdateError("the update was signed with key " + hex(signature.key_id) + ", not with the trusted key " +
                      hex(key.key_id));
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) throw UpdateError("the downloaded update could not be read");

  int verdict = -1;
  if (signature.prehashed) {
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    std::vector<char> block(kReadBlock);
    // The last read fails at end of file yet leaves gcount at the partial block size, so the tail
    // is still hashed; the next attempt reads nothing and ends the loop.
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
      crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(block.data()),
                                static_cast<unsigned long long>(in.gcount()));
    }
    std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
    crypto_generichash_final(&state, digest.data(), digest.size());
    verdict = crypto_sign_verify_detached(signature.signature.data(), digest.data(), digest.size(), key.key.data());
  } else {
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    verdict = crypto_sign_verify_detached(signature.signature.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                          bytes.size(), key.key.data());
  }
  // End of file sets only failbit and eofbit; badbit means a real read error, which must not pass
  // as a verdict.
  if (in.bad()) throw UpdateError("the downloaded update could not be read");
  if (verdict != 0) throw UpdateError("the update's signature does not match the downloaded file");

  // The global signature covers the file signature followed by the trusted comment text, so
  // neither can be swapped without this check failing.
  std::vector<unsigned char> signed_comment(signature.signature.begin(), signature.signature.end());
  signed_comment.insert(signed_comment.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
  if (crypto_sign_verify_detached(signature.global_signature.data(), signed_comment.data(), signed_comment.size(),
                                  key.key.data()) != 0) {
    throw UpdateError("the update signature's trusted comment is not authentic");
  }
}

}  // namespace lumora::updater
