/*
 * Builds the media proxy settings from the compile-time build settings. Only non-release builds
 * also take the connect-to address and the CA file, and let three environment variables replace
 * them and the CDN host.
 */
#include "media/proxy_settings.h"

#include <cstdlib>

#include <lumora/settings.h>

namespace lumora::media {

namespace {
void override_from_env(std::string& value, const char* name) {
  // An unset variable keeps the build value. A variable that is set but empty replaces it with an
  // empty string.
  if (const char* text = std::getenv(name); text != nullptr) value = text;
}
}  // namespace

ProxySettings ProxySettings::from_build() {
  ProxySettings out;
  out.cdn_host = settings::media_cdn_host;
  out.web_origin = settings::web_origin;
  if constexpr (!settings::is_release) {
    out.connect_to = settings::media_cdn_connect_to;
    out.extra_ca_file = settings::media_extra_ca_file;
    override_from_env(out.cdn_host, "LUMORA_MEDIA_CDN_HOST");
    override_from_env(out.connect_to, "LUMORA_MEDIA_CDN_CONNECT_TO");
    override_from_env(out.extra_ca_file, "LUMORA_MEDIA_CA_FILE");
  }
  return out;
}

}  // namespace lumora::media
