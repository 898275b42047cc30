#pragma once
// The windows the shell opens at start, and the application context built
// before the event loop runs.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/assets/asset_table.h"
#include "core/bridge/command_registry.h"

namespace lumora::app {

// Handed unchanged to the engine layer as one string; a WebView2 back end
// passes it to the browser, WebKitGTK has no use for it.
inline constexpr std::string_view kBrowserArguments =
    "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
    "--enable-features=OverlayScrollbar,msOverlayScrollbarWinStyle:scrollbar_mode/full_mode,"
    "msOverlayScrollbarWinStyleAnimation";

struct WindowConfig {
  std::string label;
  std::string title;
  double width = 0;
  double height = 0;
  std::string url;  // "index.html" of the embedded assets, or the dev server
  std::string browser_arguments;
};

// Exactly one window, "main".
std::vector<WindowConfig> window_table(std::string_view start_url);

// Permissions each window label holds.
struct WindowPermissions {
  std::string label;
  std::vector<std::string> permissions;
};
std::vector<WindowPermissions> permission_table();

struct Context {
  std::vector<WindowConfig> windows;
  assets::AssetTable assets;
  std::vector<WindowPermissions> permissions;
  std::string app_origin;  // "app://localhost"
  std::string dev_origin;  // origin of the development server when one is in use
};

// Builds the context: window table, asset table (checked to hold index.html)
// and permissions, which are granted on `registry`. Throws std::runtime_error.
Context build_context(bridge::CommandRegistry& registry, assets::AssetTable assets, std::string_view dev_server_url);

// Origin ("scheme://host[:port]") of a URL; empty when it has none.
std::string origin_of(std::string_view url);

// Runs `work` on a new thread with a `stack_bytes` stack and waits for it.
// Throws std::runtime_error("unable to create thread with 8MiB stack") when
// the thread cannot be created; rethrows what `work` throws.
inline constexpr std::size_t kContextStackBytes = 0x800000;
void run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& work);

}  // namespace lumora::app
