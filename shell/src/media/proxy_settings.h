#pragma once
// Settings of the media proxy. Kept free of WebKit so the proxy core, its
// tests and its benchmark can use them without a web view.

#include <string>

namespace lumora::media {

struct ProxySettings {
  std::string cdn_host;
  std::string web_origin;
  std::string user_agent = "Lumora-Desktop/0.1.0";
  // "host:port" dialled instead of cdn_host:443 while the URL (and the host
  // check) keep the CDN's name. Honoured in development builds only.
  std::string connect_to;
  // PEM bundle that replaces the system trust store. Development builds only.
  std::string extra_ca_file;

  // Build settings; development builds also read LUMORA_MEDIA_CDN_HOST,
  // LUMORA_MEDIA_CDN_CONNECT_TO and LUMORA_MEDIA_CA_FILE from the environment.
  static ProxySettings from_build();
};

}  // namespace lumora::media
