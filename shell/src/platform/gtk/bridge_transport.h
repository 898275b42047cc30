#pragma once

#include <webkit/webkit.h>

#include <string>
#include <vector>

#include "core/bridge/command_registry.h"

namespace lumora::platform::gtk {

struct BridgeOptions {
  bridge::CommandRegistry* registry = nullptr;
  std::string window_label;
  std::vector<std::string> allowed_origins;  // app origin, and the dev server's when in use
};

// A content manager that defines window.__LUMORA_BRIDGE__.invoke(cmd, args)
// in the top frame only. Calls travel through an isolated script world, so
// frames and scripts of other origins cannot reach the message handler.
WebKitUserContentManager* create_bridge_content_manager();

// Starts answering bridge calls for `view`, whose content manager came from
// create_bridge_content_manager(). Calls are accepted only while the view's
// page is on one of the allowed origins.
void attach_bridge(WebKitWebView* view, BridgeOptions options);

}  // namespace lumora::platform::gtk
