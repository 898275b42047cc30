#include <gtest/gtest.h>

#include <set>

#include "core/assets/asset_table.h"

namespace lumora::assets {
namespace {

// The table the executable carries: whatever the generator read must come
// back byte-complete, typed by its extension and reachable by its path.
TEST(EmbeddedAssets, EveryFileRoundTripsAndIsReachable) {
  const AssetTable table(embedded_assets());
  ASSERT_NE(table.find("/"), nullptr);
  EXPECT_EQ(table.find("/")->path, "/index.html");
  std::set<std::string_view> paths;
  for (const auto& asset : table.all()) {
    SCOPED_TRACE(std::string(asset.path));
    EXPECT_TRUE(paths.insert(asset.path).second) << "duplicate path";
    EXPECT_EQ(asset.path.front(), '/');
    EXPECT_EQ(asset.path.find('\\'), std::string_view::npos);
    EXPECT_EQ(asset.content_type, content_type_for(asset.path));
    EXPECT_EQ(table.find(asset.path), &asset);
    const auto body = decompress(asset);
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(body->size(), asset.original_size);
  }
  const auto index = decompress(*table.find("/index.html"));
  ASSERT_TRUE(index);
  EXPECT_NE(index->find("<html"), std::string::npos);
}

}  // namespace
}  // namespace lumora::assets
