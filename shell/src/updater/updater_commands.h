#pragma once
// Bridge commands of the updater: plugin:updater|check, |download, |install
// and |download_and_install.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/bridge/command_registry.h"

namespace lumora::updater {

class Updater;

struct UpdaterSettings {
  std::string endpoint;
  std::string pubkey_base64;
  std::string current_version;
  std::string target = "linux-x86_64";
  std::string installer_kind = "appimage";
  std::string extra_ca_file;
  std::uint64_t max_download_bytes = 512ull * 1024 * 1024;

  // Build settings; development builds also read LUMORA_UPDATE_ENDPOINT,
  // LUMORA_UPDATE_PUBKEY and LUMORA_UPDATE_CA_FILE from the environment.
  static UpdaterSettings from_build();
};

// Registers the four commands, each under the permission of the same name;
// the installer replaces the running application.
void register_updater_commands(bridge::CommandRegistry& registry, const UpdaterSettings& settings);

// The handlers behind those commands, by wire name. Each answers from a worker thread.
std::vector<std::pair<std::string, bridge::Handler>> updater_handlers(const std::shared_ptr<Updater>& updater);

}  // namespace lumora::updater
