/*
 * Chooses a content type from a path's extension, matched case-insensitively against a fixed table
 * of 24 entries.
 */
#include <array>
#include <utility>

#include "core/assets/asset_table.h"

namespace lumora::assets {

std::string_view content_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 24> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".htm", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".wasm", "application/wasm"},
      {".zip", "application/zip"},
      {".pdf", "application/pdf"},
      {".txt", "text/plain; charset=utf-8"},
      {".csv", "text/csv; charset=utf-8"},
  }};
  // Only the last segment is examined, so a dot in a folder name is ignored: "/v1.2/readme" has no
  // extension.
  const auto slash = path.rfind('/');
  const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  // The extension keeps its dot and starts at the last dot: "clip.tar.gz" gives ".gz", which is
  // not listed.
  const auto ext = name.substr(dot);
  for (const auto& [known, type] : kTypes) {
    // Lengths must match first, so ".js" never matches a prefix of ".json".
    if (ext.size() != known.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < ext.size() && same; ++i) {
      // Lowercases ASCII letters of the path only; the table keys are already lowercase, so ".PNG"
      // gives image/png.
      const char c = ext[i] >= 'A' && ext[i] <= 'Z' ? static_cast<char>(ext[i] - 'A' + 'a') : ext[i];
      same = c == known[i];
    }
    if (same) return type;
  }
  return "application/octet-stream";
}

}  // namespace lumora::assets
