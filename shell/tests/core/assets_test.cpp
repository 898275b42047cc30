/*
 * Tests how assets are typed by extension, how request paths resolve in an AssetTable, and how
 * decompress accepts or rejects Brotli data. The brotli helper compresses strings in the test so
 * the tables point at real compressed bytes.
 */
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/assets/asset_table.h"

namespace lumora::assets {
namespace {

std::string brotli(const std::string& in) {
  // Sized for the worst-case output plus 16 spare bytes. The encoder writes the true size back
  // through size, and resize trims the buffer to it.
  std::string out(BrotliEncoderMaxCompressedSize(in.size()) + 16, '\0');
  std::size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(9, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, in.size(), reinterpret_cast<const std::uint8_t*>(in.data()),
                                    &size, reinterpret_cast<std::uint8_t*>(out.data())));
  out.resize(size);
  return out;
}

TEST(AssetContentType, ByExtension) {
  struct Case {
    const char* path;
    const char* type;
  };
  // The cases expect the extension match to ignore case (.PNG), to skip a dot inside a folder name
  // (/dir.v2/file) and to look only at the last extension (.tar.unknown).
  const Case cases[] = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/assets/index-Bx9.js", "text/javascript; charset=utf-8"},
      {"/assets/pdf.worker-3f.mjs", "text/javascript; charset=utf-8"},
      {"/assets/index-a1.css", "text/css; charset=utf-8"},
      {"/assets/inter-vietnamese-wght-normal-9a.woff2", "font/woff2"},
      {"/favicon.svg", "image/svg+xml"},
      {"/mau-import-noi-dung.zip", "application/zip"},
      {"/LOGO.PNG", "image/png"},
      {"/assets/data.json", "application/json"},
      {"/README", "application/octet-stream"},
      {"/dir.v2/file", "application/octet-stream"},
      {"/archive.tar.unknown", "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(content_type_for(c.path), c.type) << c.path;
}

TEST(AssetTable, FindsByRequestPathAndDecompresses) {
  const std::string index = "<!doctype html><div id=root></div>";
  std::string big;
  // Builds 228,890 bytes of text: 20,000 times the 7 fixed characters, plus 88,890 digits.
  for (int i = 0; i < 20000; ++i) big += "chunk " + std::to_string(i) + ";";
  const std::string packed_index = brotli(index);
  const std::string packed_big = brotli(big);
  const std::vector<EmbeddedAsset> assets = {
      {"/index.html", "text/html; charset=utf-8", reinterpret_cast<const unsigned char*>(packed_index.data()), packed_index.size(), index.size()},
      {"/assets/app.js", "text/javascript; charset=utf-8", reinterpret_cast<const unsigned char*>(packed_big.data()), packed_big.size(), big.size()},
  };
  const AssetTable table(assets);

  struct Case {
    const char* request;
    const char* found;  // null: not found
  };
  // The cases expect query and fragment to be dropped, extensionless routes like /login to fall
  // back to index.html, and missing files, folder paths, wrong case and ".." to find nothing.
  const Case cases[] = {{"/", "/index.html"},       {"", "/index.html"},          {"/index.html", "/index.html"},
                        {"/assets/app.js?v=2", "/assets/app.js"}, {"/assets/app.js#x", "/assets/app.js"}, {"/missing.js", nullptr},
                        {"/assets/", nullptr},      {"/login", "/index.html"}, {"/learn/c-1/lectures/l-2", "/index.html"},      {"/ASSETS/app.js", nullptr}, {"/../index.html", nullptr}};
  for (const auto& c : cases) {
    const EmbeddedAsset* asset = table.find(c.request);
    if (c.found == nullptr) {
      EXPECT_EQ(asset, nullptr) << c.request;
    } else {
      ASSERT_NE(asset, nullptr) << c.request;
      EXPECT_EQ(asset->path, c.found);
    }
  }
  EXPECT_EQ(decompress(*table.find("/")), index);
  EXPECT_EQ(decompress(*table.find("/assets/app.js")), big);
}

TEST(AssetTable, DamagedOrMislabelledStreamsAreRejected) {
  const std::string text = "hello hello hello";
  const std::string packed = brotli(text);
  const auto* bytes = reinterpret_cast<const unsigned char*>(packed.data());
  // decompress must match the recorded original size exactly in both directions, and must fail on
  // a stream cut in half.
  EXPECT_FALSE(decompress({"/a", "", bytes, packed.size(), text.size() + 1}));  // recorded size too large
  EXPECT_FALSE(decompress({"/a", "", bytes, packed.size(), text.size() - 1}));  // too small
  EXPECT_FALSE(decompress({"/a", "", bytes, packed.size() / 2, text.size()}));  // truncated stream
}

}  // namespace
}  // namespace lumora::assets
