#pragma once
// The page's files, compiled into the executable brotli-compressed by
// tools/embed_assets and served from memory under the app origin.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lumora::assets {

struct EmbeddedAsset {
  std::string_view path;          // request path, e.g. "/assets/index-abc.js"
  std::string_view content_type;  // from the extension, at build time
  const unsigned char* data;      // brotli stream
  std::size_t compressed_size;
  std::size_t original_size;
};

// Content type by file extension; application/octet-stream when unknown.
std::string_view content_type_for(std::string_view path);

class AssetTable {
 public:
  AssetTable() = default;
  explicit AssetTable(std::span<const EmbeddedAsset> assets) : assets_(assets) {}

  // "/" and "" mean "/index.html"; any query or fragment is ignored.
  [[nodiscard]] const EmbeddedAsset* find(std::string_view request_path) const;
  [[nodiscard]] std::size_t size() const { return assets_.size(); }
  [[nodiscard]] std::span<const EmbeddedAsset> all() const { return assets_; }

 private:
  std::span<const EmbeddedAsset> assets_;
};

// The original bytes; nothing when the stream is damaged or its size differs.
std::optional<std::string> decompress(const EmbeddedAsset& asset);

// Defined by the generated source linked into the executable.
std::span<const EmbeddedAsset> embedded_assets();

}  // namespace lumora::assets
