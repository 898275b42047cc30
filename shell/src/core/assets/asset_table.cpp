#include "core/assets/asset_table.h"

#include <brotli/decode.h>

namespace lumora::assets {

const EmbeddedAsset* AssetTable::find(std::string_view request_path) const {
  if (const auto cut = request_path.find_first_of("?#"); cut != std::string_view::npos) request_path = request_path.substr(0, cut);
  if (request_path.empty() || request_path == "/") request_path = "/index.html";
  for (const auto& asset : assets_) {
    if (asset.path == request_path) return &asset;
  }
  // The page routes in the browser's history (/login, /learn/…): a reload or a
  // restart on such a path must get the page, not a 404. Files (a dot in the
  // last segment) and the build's asset folder never fall back.
  const auto last = request_path.substr(request_path.rfind('/') + 1);
  const bool route_like = !request_path.starts_with("/assets/") && last.find('.') == std::string_view::npos;
  if (route_like && request_path != "/index.html") return find("/index.html");
  return nullptr;
}

std::optional<std::string> decompress(const EmbeddedAsset& asset) {
  std::string out(asset.original_size, '\0');
  std::size_t size = out.size();
  const auto result = BrotliDecoderDecompress(asset.compressed_size, asset.data, &size, reinterpret_cast<std::uint8_t*>(out.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || size != asset.original_size) return std::nullopt;
  return out;
}

}  // namespace lumora::assets
