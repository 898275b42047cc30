#pragma once
// The `media` URI scheme: forwards GET/HEAD requests for media://localhost/...
// to the media CDN and streams the answer back with cross-origin headers.

#include <webkit/webkit.h>

#include "media/proxy_settings.h"

namespace lumora::media {

// Registers the scheme on `context`. Call once, on the main thread, before
// the first page loads. Ignores SIGPIPE process-wide: a page that drops a
// stream must surface as EPIPE, not kill the process.
void register_media_scheme(WebKitWebContext* context, const ProxySettings& settings);

}  // namespace lumora::media
