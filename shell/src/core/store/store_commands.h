#pragma once

#include <memory>

#include "core/bridge/command_registry.h"
#include "core/store/store.h"

namespace lumora::store {

// Registers the `plugin:store|…` commands, each guarded by the permission of
// the same name. File work runs on the manager's task runner.
void register_store_commands(bridge::CommandRegistry& registry, std::shared_ptr<StoreManager> manager);

}  // namespace lumora::store
