#pragma once

#include <webkit/webkit.h>

#include "core/assets/asset_table.h"

namespace lumora::platform::gtk {

// Serves `assets` under app://localhost/ from memory, decompressing on each
// request. `assets` must outlive the context.
void register_app_scheme(WebKitWebContext* context, const assets::AssetTable* assets);

}  // namespace lumora::platform::gtk
