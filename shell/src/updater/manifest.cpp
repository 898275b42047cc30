/*
 * Turns the update server's JSON into a Manifest and picks the download for this platform. Every
 * shape error throws the single kInvalidManifest error, and the parsed document is also kept in
 * raw.
 */
#include "updater/manifest.h"

#include "updater/update_error.h"

namespace lumora::updater {

namespace {
[[noreturn]] void invalid() { throw UpdateError(std::string(kInvalidManifest)); }

std::optional<std::string> optional_text(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  // A missing key and an explicit null both read as absent; any other non-string value rejects the
  // whole manifest.
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) invalid();
  return it->get<std::string>();
}
}  // namespace

Manifest parse_manifest(std::string_view body) {
  Manifest out;
  // With exceptions disabled, malformed text yields a discarded value, checked on the next line.
  out.raw = nlohmann::json::parse(body, nullptr, false);
  if (out.raw.is_discarded() || !out.raw.is_object()) invalid();

  const auto version = out.raw.find("version");
  if (version == out.raw.end() || !version->is_string()) invalid();
  out.version = version->get<std::string>();
  auto parsed = SemVer::parse(out.version);
  if (!parsed) invalid();
  out.semver = std::move(*parsed);
  out.notes = optional_text(out.raw, "notes");
  out.pub_date = optional_text(out.raw, "pub_date");

  const auto platforms = out.raw.find("platforms");
  if (platforms == out.raw.end() || !platforms->is_object()) invalid();
  for (const auto& [key, entry] : platforms->items()) {
    // Each entry needs string url and signature values; other keys in an entry are ignored.
    if (!entry.is_object()) invalid();
    const auto url = entry.find("url");
    const auto signature = entry.find("signature");
    if (url == entry.end() || !url->is_string() || signature == entry.end() || !signature->is_string()) invalid();
    out.platforms.emplace(key, PlatformEntry{url->get<std::string>(), signature->get<std::string>()});
  }
  return out;
}

const PlatformEntry& select_platform(const Manifest& manifest, std::string_view target, std::string_view installer_kind) {
  // Example: target "linux-x86_64" with kind "appimage" tries "linux-x86_64-appimage" first, then
  // "linux-x86_64". The returned reference is valid only while manifest lives.
  const std::string with_kind = std::string(target) + "-" + std::string(installer_kind);
  if (const auto it = manifest.platforms.find(with_kind); it != manifest.platforms.end()) return it->second;
  if (const auto it = manifest.platforms.find(std::string(target)); it != manifest.platforms.end()) return it->second;
  throw UpdateError("the release " + manifest.version + " has no download for " + with_kind + " or " + std::string(target));
}

}  // namespace lumora::updater
