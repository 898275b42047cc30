#pragma once

#include <webkit/webkit.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/bridge/command_registry.h"
#include "platform/seam.h"

namespace lumora::platform::gtk {

struct EngineOptions {
  std::string application_id;
  std::string product_name;
  std::filesystem::path data_dir;   // web view storage goes to <data_dir>/webview
  std::filesystem::path cache_dir;
  bool automation = false;          // started by WebKitWebDriver
  bool software_rendering = true;   // hardware acceleration policy NEVER
  bool report_load = false;         // print a line when the page has loaded (benchmarks)
  std::string probe_script;         // development builds: a timing probe the start-up bench injects
};

class GtkEngine final : public Engine {
 public:
  GtkEngine(EngineOptions options, bridge::CommandRegistry& registry);
  ~GtkEngine() override;
  GtkEngine(const GtkEngine&) = delete;
  GtkEngine& operator=(const GtkEngine&) = delete;

  // Custom schemes are registered here before the first view exists.
  [[nodiscard]] WebKitWebContext* web_context() const { return context_; }

  void on_setup(std::function<void()> step) override;
  int run(const app::Context& context) override;
  [[nodiscard]] bool restart_requested() const override { return restart_; }
  capture::NativeWindow* native_window(const std::string& label) override;
  capture::DisplayAffinity* display_affinity() override { return nullptr; }
  std::shared_ptr<vault::CredentialVault> credential_vault() override;
  std::shared_ptr<process::ProcessControl> process_control() override;

  // Used by the automation and window callbacks.
  WebKitWebView* create_view(const std::string& label, bool controlled);
  GtkWindow* open_window(const app::WindowConfig& config, WebKitWebView* view);
  void quit(int code, bool restart);

  struct Window;

 private:
  EngineOptions options_;
  bridge::CommandRegistry& registry_;
  WebKitWebContext* context_ = nullptr;
  WebKitNetworkSession* session_ = nullptr;
  GtkApplication* app_ = nullptr;
  const app::Context* app_context_ = nullptr;
  std::vector<std::function<void()>> setup_;
  std::map<std::string, std::unique_ptr<Window>> windows_;
  int exit_code_ = 0;
  bool restart_ = false;
  bool setup_failed_ = false;
  bool held_ = false;

  friend struct EngineCallbacks;
};

}  // namespace lumora::platform::gtk
