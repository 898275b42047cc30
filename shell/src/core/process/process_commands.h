#pragma once

#include <memory>

#include "core/bridge/command_registry.h"

namespace lumora::process {

// What the window layer does for `plugin:process|exit` and `|restart`.
class ProcessControl {
 public:
  virtual ~ProcessControl() = default;
  virtual void exit(int code) = 0;
  virtual void restart() = 0;  // after the window closes, start the same executable with the same arguments
};

void register_process_commands(bridge::CommandRegistry& registry, const std::shared_ptr<ProcessControl>& control);

}  // namespace lumora::process
