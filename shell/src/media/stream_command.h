#pragma once
// The native command `media_stream_base`: tells the page where the loopback
// stream endpoint listens ({"base": "http://127.0.0.1:{port}/{secret}"}), so
// the video player can hand plain video files to the media element.

#include "core/bridge/command_registry.h"
#include "media/proxy_settings.h"

namespace lumora::media {

// The endpoint starts at the first call and lives as long as the process. When
// it cannot start, the command answers an error and the page keeps its own way.
void register_media_stream_command(bridge::CommandRegistry& registry, ProxySettings settings);

}  // namespace lumora::media
