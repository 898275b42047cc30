#pragma once
// Plain HTTPS GETs for the updater: TLS verified, https only (redirects too),
// bodies capped in size.

#include <cstdint>
#include <filesystem>
#include <string>

namespace lumora::updater {

struct FetchOptions {
  std::string user_agent;
  std::string ca_file;  // replaces the system trust store when set (development builds)
  std::uint64_t max_bytes = 0;
};

// Throws UpdateError on transport failure, a status >= 400, or a body over the cap.
std::string https_get(const std::string& url, const FetchOptions& options);
void https_download(const std::string& url, const std::filesystem::path& to, const FetchOptions& options);

}  // namespace lumora::updater
