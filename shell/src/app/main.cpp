// The Lumora desktop shell: one window hosting the page, with the store,
// media, updater, process, capture-protection and credential facilities.

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <lumora/settings.h>

#include "core/app/window_table.h"
#include "core/assets/asset_table.h"
#include "core/bridge/command_registry.h"
#include "core/capture/capture_protection.h"
#include "core/process/process_commands.h"
#include "core/process/relaunch.h"
#include "core/runtime/task_runner.h"
#include "core/store/store.h"
#include "core/store/store_commands.h"
#include "core/vault/credential_vault.h"
#include "platform/gtk/gtk_engine.h"

#ifdef LUMORA_HAVE_MEDIA
#include "media/media_scheme.h"
#include "media/stream_command.h"
#endif
#ifdef LUMORA_HAVE_UPDATER
#include "updater/updater_commands.h"
#endif

namespace {

namespace settings = lumora::settings;

// Development builds only: release builds never read the environment.
std::string dev_env(const char* name) {
  if constexpr (settings::is_release) {
    (void)name;
    return {};
  } else {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
  }
}

// The start-up bench's timing probe (LUMORA_BENCH_PROBE names its file); development builds only.
std::string bench_probe() {
  const std::string path = dev_env("LUMORA_BENCH_PROBE");
  if (path.empty()) return {};
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  if (!file) std::fprintf(stderr, "lumora: the bench probe %s is unreadable\n", path.c_str());
  return file ? text.str() : std::string();
}

std::filesystem::path cache_dir() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg) / settings::application_id;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : "/tmp") / ".cache" / settings::application_id;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace lumora;
  const std::vector<std::string> args(argv, argv + argc);
  // Before anything can replace it: a restart after an update runs the new file.
  std::filesystem::path application;
  try {
    application = process::running_application();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lumora: the running executable is unknown, restarts will fail: %s\n", e.what());
  }
  bool automation = false;
  for (std::size_t i = 1; i < args.size(); ++i) automation = automation || args[i] == "--automation";

  // Software rendering keeps about a third of the memory off the table when
  // there is no GPU; the user's own renderer choice wins.
  const bool software = dev_env("LUMORA_RENDERING") != "default";
  if (software) {
    setenv("GSK_RENDERER", "cairo", 0);
    // GTK would still open a GL display at start-up only to pick a visual: a Mesa driver
    // and its LLVM loaded into the window process for nothing (about 8 MiB at idle).
    setenv("GDK_DEBUG", "gl-disable", 0);
  }
  std::signal(SIGPIPE, SIG_IGN);

  const std::string dev_server = dev_env("LUMORA_DEV_SERVER_URL");
  const auto data_dir = store::default_data_dir(settings::application_id);

  runtime::TaskRunner runner(2);
  bridge::CommandRegistry registry;
  platform::gtk::GtkEngine engine(
      platform::gtk::EngineOptions{std::string(settings::application_id), std::string(settings::product_name), data_dir, cache_dir(),
                                   automation, software, !dev_env("LUMORA_REPORT_LOAD").empty(), bench_probe()},
      registry);

  // 1. Store facility.
  store::register_store_commands(registry, std::make_shared<store::StoreManager>(data_dir, runner));
  // 2. The media scheme's asynchronous handler.
#ifdef LUMORA_HAVE_MEDIA
  media::register_media_scheme(engine.web_context(), media::ProxySettings::from_build());
  // The loopback endpoint for plain video files, which the media element cannot load from the scheme.
  media::register_media_stream_command(registry, media::ProxySettings::from_build());
#endif
  // 3. Once the application object exists: updater, then process facility.
  engine.on_setup([&registry, &engine] {
#ifdef LUMORA_HAVE_UPDATER
    updater::register_updater_commands(registry, updater::UpdaterSettings::from_build());
#endif
    process::register_process_commands(registry, engine.process_control());
  });
  // 4. The shell's own commands.
  capture::register_capture_protection(
      registry, [&engine](const std::string& label) { return engine.native_window(label); }, engine.display_affinity());
  vault::register_credential_commands(registry, engine.credential_vault());

  // 5. Application context on a thread with an 8 MiB stack.
  app::Context context;
  try {
    app::run_on_thread_with_stack(app::kContextStackBytes, [&] {
      context = app::build_context(registry, assets::AssetTable(assets::embedded_assets()), dev_server);
    });
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lumora: %s\n", e.what());
    return 1;
  }

  // 6. Run.
  int status = 0;
  try {
    status = engine.run(context);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lumora: running the application failed: %s\n", e.what());
    return 1;
  }
  if (engine.restart_requested()) {
    std::fprintf(stderr, "lumora: restart failed: %s\n", process::exec_application(application, args).c_str());
    return 1;
  }
  return status;
}
