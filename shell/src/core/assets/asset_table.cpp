#include "core/assets/asset_table.h"

#include <brotli/decode.h>

namespace lumora::assets {

const EmbeddedAsset* AssetTable::find(std::string_view request_path) const {
  if (const auto cut = request_path.find_first_of("?#"); cut != std::string_view::npos) request_path = request_path.substr(0, cut);
  if (request_path.empty() || request_path == "/") request_path = "/index.html";
  for (const auto& asset : assets_) {
    if (asset.path == request_path) return &asset;
  }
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
