#pragma once
// The updater: release check against the manifest, signed download, install.
// Calls block; the bridge commands run them off the main thread.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "updater/installer.h"
#include "updater/manifest.h"
#include "updater/minisign.h"

namespace lumora::updater {

inline constexpr char kLogDomain[] = "app_lib::updater";

struct UpdaterConfig {
  std::string endpoint;
  std::string pubkey_base64;
  std::string current_version;
  std::string target;
  std::string installer_kind;
  std::string extra_ca_file;
  std::uint64_t max_download_bytes = 0;
};

class Updater {
 public:
  Updater(UpdaterConfig config, std::shared_ptr<Installer> installer);
  ~Updater();
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  // The record for the page ({rid, currentVersion, version, date, body, rawJson})
  // or nullopt when the running version is current. Throws UpdateError.
  std::optional<nlohmann::json> check();

  // Downloads the update `rid` and verifies its signature. Throws UpdateError.
  void download(std::uint64_t rid);
  // Runs the installer on a downloaded, verified update. Throws UpdateError.
  void install(std::uint64_t rid);
  void download_and_install(std::uint64_t rid);

 private:
  struct Pending;
  std::shared_ptr<Pending> find(std::uint64_t rid);
  void download_locked(Pending& pending);

  UpdaterConfig config_;
  std::shared_ptr<Installer> installer_;
  std::mutex mutex_;
  std::uint64_t next_rid_ = 1;
  std::map<std::uint64_t, std::shared_ptr<Pending>> pending_;
};

}  // namespace lumora::updater
