#pragma once
// What the start-up code needs from a window back end. Only the GTK/WebKitGTK
// back end is built; a WebView2 one would implement the same interfaces.

#include <functional>
#include <memory>
#include <string>

#include "core/app/window_table.h"
#include "core/capture/capture_protection.h"
#include "core/process/process_commands.h"
#include "core/vault/credential_vault.h"

namespace lumora::platform {

class Engine {
 public:
  virtual ~Engine() = default;

  // Runs once the application object exists, before any window opens;
  // throwing stops start-up.
  virtual void on_setup(std::function<void()> step) = 0;

  // Opens the windows of the context's window table and runs the event loop
  // until the last window closes. Returns the process exit status.
  virtual int run(const app::Context& context) = 0;

  // True when the page asked for a restart; the caller re-executes itself.
  [[nodiscard]] virtual bool restart_requested() const = 0;

  virtual capture::NativeWindow* native_window(const std::string& label) = 0;
  virtual capture::DisplayAffinity* display_affinity() = 0;  // null where there is none
  virtual std::shared_ptr<vault::CredentialVault> credential_vault() = 0;
  virtual std::shared_ptr<process::ProcessControl> process_control() = 0;
};

}  // namespace lumora::platform
