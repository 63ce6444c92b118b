// Packs the front end's build folder into the asset table the shell serves:
// every file as one Brotli stream, a perfect-hash index over the paths and
// the scripts' hashes. The packed data is emitted as C++ source by
// embed_assets, or served straight from memory (InMemoryAssetTable).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/assets.h"
#include "framework/result.h"

namespace qv::tools {

struct PackedFile {
  std::string path;                      // "/assets/index.js"
  std::vector<std::uint8_t> compressed;  // one Brotli stream
  std::size_t size = 0;                  // bytes before compression
};

struct PerfectHash {
  std::uint64_t key = 0;                     // the hash key of fw::asset_hash
  std::vector<std::uint32_t> displacements;  // two per bucket
  std::vector<std::uint32_t> slots;          // slot -> index into the paths
};

struct PackedAssets {
  std::vector<PackedFile> files;  // sorted by path
  PerfectHash index;
  std::vector<std::string> script_hashes;  // one per ".js" file, in path order
};

// The displacement pairs and slot map for these distinct paths, found with
// the hash that the lookup uses (fw::asset_hash / fw::asset_slot).
fw::Result<PerfectHash> build_perfect_hash(std::span<const std::string> paths);

// The whole file as one Brotli stream, at the highest quality; files that do
// not shrink are compressed all the same.
fw::Result<std::vector<std::uint8_t>> compress_asset(std::span<const std::uint8_t> bytes);

// "'sha256-" + standard Base64 of the SHA-256 digest + "'".
std::string script_hash(std::span<const std::uint8_t> bytes);

// Every regular file under dist_dir, keyed by "/" + its relative path.
fw::Result<PackedAssets> pack_assets(const std::filesystem::path& dist_dir);

// C++ source defining qv::context::frontend_asset_table() over the data.
std::string emit_asset_source(const PackedAssets& packed);

// Writes text to path unless the file already holds exactly that text.
fw::Status write_if_changed(const std::filesystem::path& path, const std::string& text);

// The packed data served from memory, through the same table type the
// generated source builds. Not copyable or movable: the table points into it.
class InMemoryAssetTable {
 public:
  explicit InMemoryAssetTable(PackedAssets packed);
  InMemoryAssetTable(const InMemoryAssetTable&) = delete;
  InMemoryAssetTable& operator=(const InMemoryAssetTable&) = delete;

  const fw::FrontendAssetTable& table() const { return table_; }
  const PackedAssets& packed() const { return packed_; }

 private:
  PackedAssets packed_;
  std::vector<fw::AssetEntry> entries_;
  std::vector<std::string_view> hashes_;
  fw::FrontendAssetTable table_;
};

}  // namespace qv::tools
