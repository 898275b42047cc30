/*
 * Builds one Updater from the settings with an AppImage installer for the running application and
 * registers each of its handlers with the bridge registry.
 */
#include "updater/updater_commands.h"

#include "updater/updater.h"

namespace lumora::updater {

void register_updater_commands(bridge::CommandRegistry& registry, const UpdaterSettings& settings) {
  auto updater = std::make_shared<Updater>(
      UpdaterConfig{settings.endpoint, settings.pubkey_base64, settings.current_version, settings.target,
                    settings.installer_kind, settings.extra_ca_file, settings.max_download_bytes},
      std::make_shared<AppImageInstaller>(AppImageInstaller::running_application()));
  for (auto& [name, handler] : updater_handlers(updater)) {
    // Each command is guarded by a permission whose name equals the command name.
    std::string permission = name;
    registry.add(std::move(name), std::move(permission), std::move(handler));
  }
}

}  // namespace lumora::updater
