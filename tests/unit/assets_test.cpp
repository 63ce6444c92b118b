#include "framework/assets.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "asset_packer.h"

namespace qv::fw {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes incompressible(std::size_t size) {
  std::mt19937 random(42);
  Bytes bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// A small build folder with the shapes the real one has: the page document,
// scripts under assets/, a style sheet, an incompressible texture, a nested
// page and a page reached without its ".html".
class PackedFrontEnd : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dist_ = new fs::path(fs::temp_directory_path() / ("qv-assets-" + std::to_string(::getpid())));
    files_ = new std::map<std::string, Bytes>{
        {"/index.html",
         bytes_of("<!doctype html><title>start</title><script type=\"module\" src=\"/assets/a.js\"></script>")},
        {"/assets/a.js", bytes_of("abc")},  // digests of "abc" and of nothing are well known
        {"/assets/b.js", {}},
        {"/style.css", bytes_of("body { margin: 0; } body { margin: 0; } body { margin: 0; }")},
        {"/textures/x.webp", incompressible(4096)},
        {"/nested/index.html", bytes_of("<!doctype html><title>nested</title>")},
        {"/page.html", bytes_of("<!doctype html><title>page</title>")},
    };
    for (const auto& [path, bytes] : *files_) {
      const fs::path file = *dist_ / path.substr(1);
      fs::create_directories(file.parent_path());
      std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    auto packed = tools::pack_assets(*dist_);
    ASSERT_TRUE(packed.ok()) << packed.error();
    table_ = new tools::InMemoryAssetTable(std::move(packed).value());
  }

  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(*dist_, ec);
    delete table_;
    delete files_;
    delete dist_;
  }

  const FrontendAssetTable& table() const { return table_->table(); }
  const Bytes& original(const std::string& path) const { return files_->at(path); }

  static fs::path* dist_;
  static std::map<std::string, Bytes>* files_;
  static tools::InMemoryAssetTable* table_;
};

fs::path* PackedFrontEnd::dist_ = nullptr;
std::map<std::string, Bytes>* PackedFrontEnd::files_ = nullptr;
tools::InMemoryAssetTable* PackedFrontEnd::table_ = nullptr;

TEST_F(PackedFrontEnd, RequestPathsResolveToFilesWithTheServedFilesType) {
  struct Case {
    std::string request;
    std::string served;
    std::string content_type;
  };
  const Case cases[] = {
      {"/", "/index.html", "text/html; charset=utf-8"},
      {"/index.html", "/index.html", "text/html; charset=utf-8"},
      // Routes of the single-page application load the page document.
      {"/app/home", "/index.html", "text/html; charset=utf-8"},
      {"/app/monitors/", "/index.html", "text/html; charset=utf-8"},
      {"/login?from=%2Fapp", "/index.html", "text/html; charset=utf-8"},
      {"/page", "/page.html", "text/html; charset=utf-8"},
      {"/page/", "/page.html", "text/html; charset=utf-8"},
      {"/nested", "/nested/index.html", "text/html; charset=utf-8"},
      {"/nested/?tab=2", "/nested/index.html", "text/html; charset=utf-8"},
      {"/assets/a.js#x", "/assets/a.js", "text/javascript; charset=utf-8"},
      {"/assets/b.js?v=2#top", "/assets/b.js", "text/javascript; charset=utf-8"},
      {"/style.css", "/style.css", "text/css; charset=utf-8"},
      {"/textures/x.webp", "/textures/x.webp", "image/webp"},
      // The last fallback applies to every path, so a missing file is answered
      // with the page document, typed as what is served.
      {"/missing.png", "/index.html", "text/html; charset=utf-8"},
      {"/assets/gone.js", "/index.html", "text/html; charset=utf-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    const AssetEntry* entry = resolve_asset(table(), c.request);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->path, c.served);
    auto served = serve_asset(table(), c.request);
    ASSERT_TRUE(served.has_value());
    ASSERT_TRUE(served->ok()) << served->error();
    EXPECT_EQ(served->value().content_type, c.content_type);
    EXPECT_EQ(served->value().bytes, original(c.served));
  }
}

TEST_F(PackedFrontEnd, EveryFileIsStoredCompressedAndFoundByItsExactPath) {
  const auto entries = table().entries();
  ASSERT_EQ(entries.size(), 7u);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(std::string(entries[i].path));
    if (i > 0) {
      EXPECT_LT(entries[i - 1].path, entries[i].path);
    }
    EXPECT_EQ(table().find(entries[i].path), &entries[i]);
    auto inflated = inflate_asset(entries[i].compressed, entries[i].size);
    ASSERT_TRUE(inflated.ok()) << inflated.error();
    EXPECT_EQ(inflated.value(), original(std::string(entries[i].path)));
  }
  for (std::string_view near_miss :
       {"", "/", "index.html", "/index.htm", "/INDEX.HTML", "/index.html/", "/assets/a.j", "/assets", "//index.html"}) {
    EXPECT_EQ(table().find(near_miss), nullptr) << near_miss;
  }

  // Every file is compressed, also the one that grows by it.
  const AssetEntry* texture = table().find("/textures/x.webp");
  ASSERT_NE(texture, nullptr);
  EXPECT_GT(texture->compressed.size(), original("/textures/x.webp").size());
  const AssetEntry* css = table().find("/style.css");
  ASSERT_NE(css, nullptr);
  EXPECT_LT(css->compressed.size(), original("/style.css").size());
}

TEST_F(PackedFrontEnd, ScriptHashesAreTheScriptsDigestsInPathOrder) {
  const std::vector<std::string> expected = {
      "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='",  // "/assets/a.js"
      "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='",  // "/assets/b.js"
  };
  for (std::string_view page : {"/index.html", "/nested/index.html", "/unknown"}) {
    EXPECT_EQ(table().script_hashes(page), expected) << page;
  }
  for (const std::string& hash : expected) EXPECT_EQ(hash.size(), 53u);
}

TEST(InflateAsset, DamagedStreamsAreErrorsNotCrashes) {
  Bytes text;
  for (int i = 0; i < 2000; ++i) text.push_back(static_cast<std::uint8_t>("lorem ipsum dolor "[i % 18]));
  auto good = tools::compress_asset(text);
  ASSERT_TRUE(good.ok()) << good.error();
  const Bytes& stream = good.value();

  Bytes trailing = stream;
  trailing.push_back(0);
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"truncated", Bytes(stream.begin(), stream.begin() + stream.size() / 2)},
      {"last byte missing", Bytes(stream.begin(), stream.end() - 1)},
      {"not brotli", Bytes(64, 0xff)},
      {"stray bytes after the stream", trailing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto inflated = inflate_asset(c.bytes, text.size());
    ASSERT_FALSE(inflated.ok());
    EXPECT_FALSE(inflated.error().empty());
  }
  auto inflated = inflate_asset(stream, text.size());
  ASSERT_TRUE(inflated.ok()) << inflated.error();
  EXPECT_EQ(inflated.value(), text);
}

TEST(ServeAsset, StreamThatFailsToInflateAnswersAnError) {
  std::vector<std::string> paths = {"/index.html"};
  auto index = tools::build_perfect_hash(paths);
  ASSERT_TRUE(index.ok()) << index.error();
  auto stream = tools::compress_asset(bytes_of("<!doctype html><title>cut short</title>"));
  ASSERT_TRUE(stream.ok()) << stream.error();
  stream->resize(stream->size() / 2);
  tools::PackedAssets packed;
  packed.files.push_back({"/index.html", stream.value(), 0});
  packed.index = index.value();
  const tools::InMemoryAssetTable broken(std::move(packed));

  auto served = serve_asset(broken.table(), "/app/home");
  ASSERT_TRUE(served.has_value());
  ASSERT_FALSE(served->ok());
  EXPECT_NE(served->error().find("/index.html"), std::string::npos) << served->error();

  // A table without the page document has nothing to serve.
  tools::PackedAssets empty;
  const tools::InMemoryAssetTable nothing(std::move(empty));
  EXPECT_FALSE(serve_asset(nothing.table(), "/").has_value());
}

TEST(AssetIndex, PerfectHashFindsEveryPathForManySizes) {
  for (std::size_t n : {1u, 2u, 5u, 6u, 31u, 100u, 1000u}) {
    SCOPED_TRACE(testing::Message() << n << " paths");
    tools::PackedAssets packed;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < n; ++i) paths.push_back("/assets/chunk-" + std::to_string(i * 7919) + ".js");
    std::sort(paths.begin(), paths.end());
    auto index = tools::build_perfect_hash(paths);
    ASSERT_TRUE(index.ok()) << index.error();
    EXPECT_EQ(index->displacements.size(), 2 * ((n + 4) / 5));
    for (const std::string& p : paths) packed.files.push_back({p, {}, 0});
    packed.index = index.value();
    const tools::InMemoryAssetTable table(std::move(packed));
    const auto entries = table.table().entries();
    for (std::size_t i = 0; i < n; ++i) {
      ASSERT_EQ(table.table().find(paths[i]), &entries[i]) << paths[i];
      EXPECT_EQ(table.table().find(paths[i] + "x"), nullptr);
    }
  }
  std::vector<std::string> twice = {"/a.js", "/a.js"};
  EXPECT_FALSE(tools::build_perfect_hash(twice).ok());
}

TEST(ContentType, FollowsTheFileExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/assets/index.js", "text/javascript; charset=utf-8"},
      {"/worker.mjs", "text/javascript; charset=utf-8"},
      {"/assets/index.css", "text/css; charset=utf-8"},
      {"/favicon.png", "image/png"},
      {"/ICON.PNG", "image/png"},
      {"/textures/paper.webp", "image/webp"},
      {"/mark.svg", "image/svg+xml"},
      {"/textures/provenance.json", "application/json"},
      {"/site.webmanifest", "application/manifest+json"},
      {"/favicon.ico", "image/x-icon"},
      {"/fonts/a.woff2", "font/woff2"},
      {"/robots.txt", "text/plain; charset=utf-8"},
      {"/LICENSE", "application/octet-stream"},
      {"/v1.2/data", "application/octet-stream"},
      {"/archive.bin", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(content_type_for(path), type) << path;
}

class PackerFiles : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qv-packer-" + std::to_string(::getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  static void write(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  static std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::path dir_;
};

TEST_F(PackerFiles, BuildFolderWithoutThePageDocumentIsRefused) {
  EXPECT_FALSE(tools::pack_assets(dir_ / "absent").ok());
  EXPECT_FALSE(tools::pack_assets(dir_).ok());  // empty
  write(dir_ / "nested" / "index.html", "<p>");
  auto packed = tools::pack_assets(dir_);
  ASSERT_FALSE(packed.ok());
  EXPECT_NE(packed.error().find("index.html"), std::string::npos) << packed.error();
}

TEST_F(PackerFiles, OutputIsRewrittenOnlyWhenItsTextChanges) {
  write(dir_ / "dist" / "index.html", "<!doctype html>");
  auto packed = tools::pack_assets(dir_ / "dist");
  ASSERT_TRUE(packed.ok()) << packed.error();
  const std::string source = tools::emit_asset_source(packed.value());
  EXPECT_NE(source.find("frontend_asset_table()"), std::string::npos);

  const fs::path out = dir_ / "generated" / "frontend_assets.cpp";
  ASSERT_TRUE(tools::write_if_changed(out, source).ok());
  EXPECT_EQ(read(out), source);

  // An unchanged text leaves the file alone, so the build does not recompile it.
  const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(24);
  fs::last_write_time(out, old_time);
  ASSERT_TRUE(tools::write_if_changed(out, source).ok());
  EXPECT_EQ(fs::last_write_time(out), old_time);

  ASSERT_TRUE(tools::write_if_changed(out, source + "// changed\n").ok());
  EXPECT_EQ(read(out), source + "// changed\n");
  EXPECT_NE(fs::last_write_time(out), old_time);
}

}  // namespace
}  // namespace qv::fw
