// The page's files, compiled into the program and served over the app scheme.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/result.h"

namespace qv::fw {

struct AssetEntry {
  std::string_view path;                     // "/index.html": leading "/", "/" between folders
  std::span<const std::uint8_t> compressed;  // one Brotli stream
  std::size_t size = 0;                      // bytes once inflated
};

// A constant-time exact-path table generated at build time.
struct AssetIndex {
  std::span<const AssetEntry> entries;  // sorted by path
  // Displacement pairs of the perfect hash; see asset_slot().
  std::span<const std::uint32_t> displacements;  // 2 per bucket
  // The perfect hash's slot -> index into entries (one per entry).
  std::span<const std::uint32_t> slots;
  // The hash key the generator settled on; see asset_hash().
  std::uint64_t key = 0;
};

// What the framework reads: a lookup by exact path, iteration and the script
// hashes ('sha256-...' sources, one per ".js" file in path order).
class Assets {
 public:
  virtual ~Assets() = default;
  virtual const AssetEntry* find(std::string_view path) const = 0;
  virtual std::span<const AssetEntry> entries() const = 0;
  virtual std::vector<std::string> script_hashes(std::string_view page_path) const = 0;
};

class FrontendAssetTable final : public Assets {
 public:
  FrontendAssetTable(AssetIndex index, std::span<const std::string_view> script_hashes)
      : index_(index), hashes_(script_hashes) {}

  const AssetEntry* find(std::string_view path) const override;
  std::span<const AssetEntry> entries() const override { return index_.entries; }
  std::vector<std::string> script_hashes(std::string_view page_path) const override;

 private:
  AssetIndex index_;
  std::span<const std::string_view> hashes_;
};

// The perfect hash shared by the generator and the lookup.
struct AssetHash {
  std::uint64_t bucket;  // chooses the displacement pair
  std::uint32_t f1, f2;
};
AssetHash asset_hash(std::string_view path);
// The same under another key: the generator tries keys until every bucket
// finds a displacement pair.
AssetHash asset_hash(std::string_view path, std::uint64_t key);
std::uint32_t asset_slot(const AssetHash& h, std::uint32_t d1, std::uint32_t d2, std::uint32_t n);

// A served file: its inflated bytes and content type.
struct ServedAsset {
  std::vector<std::uint8_t> bytes;
  std::string content_type;
};

// Inflates one stored stream into exactly `size` bytes (what the table
// records); a stream that gives more or fewer is an error, so a damaged
// stream never takes more memory than its file. An error names what went
// wrong.
Result<std::vector<std::uint8_t>> inflate_asset(std::span<const std::uint8_t> compressed, std::size_t size);

// The content type for a served file name.
std::string content_type_for(std::string_view path);

// Resolves a request path of the app scheme: query and fragment dropped, a
// trailing "/" dropped, then the path, path + ".html", path + "/index.html",
// "/index.html". Returns the entry that will be served, or nullptr.
const AssetEntry* resolve_asset(const Assets& assets, std::string_view request_path);

// The whole serving step: resolve, inflate, type. Absent → nullopt;
// a stream that fails to inflate → an error (logged by the caller).
std::optional<Result<ServedAsset>> serve_asset(const Assets& assets, std::string_view request_path);

}  // namespace qv::fw
