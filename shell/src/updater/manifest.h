#pragma once
// The release manifest served by the update server.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "updater/semver.h"

namespace lumora::updater {

inline constexpr std::string_view kInvalidManifest = "Could not fetch a valid release JSON from the remote";

struct PlatformEntry {
  std::string url;
  std::string signature;  // Base64 of the .minisig file
};

struct Manifest {
  std::string version;
  SemVer semver;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  std::map<std::string, PlatformEntry> platforms;
  nlohmann::json raw;
};

// Throws UpdateError(kInvalidManifest) for anything that is not a manifest.
Manifest parse_manifest(std::string_view body);

// "{target}-{installer_kind}" first, then "{target}"; throws UpdateError when neither exists.
const PlatformEntry& select_platform(const Manifest& manifest, std::string_view target, std::string_view installer_kind);

}  // namespace lumora::updater
