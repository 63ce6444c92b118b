#include "asset_packer.h"

#include <brotli/encode.h>
#include <sodium.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>
#include <numeric>
#include <sstream>
#include <system_error>
#include <utility>

namespace qv::tools {
namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t KEYS_PER_BUCKET = 5;
constexpr std::uint32_t NO_SLOT = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t MAX_KEYS = 1000;

fw::Result<std::vector<std::uint8_t>> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return fw::fail("cannot open " + path.string());
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return fw::fail("cannot read " + path.string());
  return bytes;
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// A C++ string literal holding text exactly.
std::string cpp_literal(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
      out += static_cast<char>(c);
    } else {
      const char octal[] = {'\\', static_cast<char>('0' + (c >> 6)), static_cast<char>('0' + ((c >> 3) & 7)),
                            static_cast<char>('0' + (c & 7))};
      out.append(octal, sizeof octal);
    }
  }
  return out + "\"";
}

void append_numbers(std::string& out, std::span<const std::uint8_t> bytes) {
  char buf[8];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % 24 == 0) out += "\n   ";
    out += ' ';
    const auto end = std::to_chars(buf, buf + sizeof buf, bytes[i]).ptr;
    out.append(buf, end);
    out += ',';
  }
  out += '\n';
}

void append_numbers(std::string& out, std::span<const std::uint32_t> values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i % 12 == 0) out += "\n   ";
    out += ' ' + std::to_string(values[i]) + "u,";
  }
  out += '\n';
}

}  // namespace

namespace {

// One attempt under one hash key; false when some bucket finds no pair.
bool place_buckets(std::span<const std::string> paths, std::uint64_t key, PerfectHash& result) {
  const std::size_t n = paths.size();
  const auto count = static_cast<std::uint32_t>(n);
  std::vector<fw::AssetHash> hashes(n);
  for (std::size_t i = 0; i < n; ++i) hashes[i] = fw::asset_hash(paths[i], key);

  const std::size_t buckets = (n + KEYS_PER_BUCKET - 1) / KEYS_PER_BUCKET;
  std::vector<std::vector<std::uint32_t>> members(buckets);
  for (std::uint32_t i = 0; i < count; ++i) members[hashes[i].bucket % buckets].push_back(i);
  // The fullest buckets are placed first, while most slots are still free.
  std::vector<std::uint32_t> order(buckets);
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) { return members[a].size() > members[b].size(); });

  result.key = key;
  result.displacements.assign(2 * buckets, 0);
  result.slots.assign(n, NO_SLOT);
  std::vector<std::uint32_t> trial;
  for (std::uint32_t b : order) {
    const auto& keys = members[b];
    if (keys.empty()) continue;
    bool placed = false;
    for (std::uint32_t d1 = 0; d1 < count && !placed; ++d1) {
      for (std::uint32_t d2 = 0; d2 < count && !placed; ++d2) {
        trial.clear();
        bool fits = true;
        for (std::uint32_t i : keys) {
          const std::uint32_t slot = fw::asset_slot(hashes[i], d1, d2, count);
          if (result.slots[slot] != NO_SLOT || std::find(trial.begin(), trial.end(), slot) != trial.end()) {
            fits = false;
            break;
          }
          trial.push_back(slot);
        }
        if (!fits) continue;
        for (std::size_t k = 0; k < keys.size(); ++k) result.slots[trial[k]] = keys[k];
        result.displacements[2 * b] = d1;
        result.displacements[2 * b + 1] = d2;
        placed = true;
      }
    }
    if (!placed) return false;
  }
  return true;
}

}  // namespace

fw::Result<PerfectHash> build_perfect_hash(std::span<const std::string> paths) {
  PerfectHash result;
  const std::size_t n = paths.size();
  if (n == 0) return result;
  if (n >= NO_SLOT) return fw::fail("too many files for the asset index");

  // Paths with one 64-bit hash can never be told apart under any key.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> by_hash(n);
  for (std::uint32_t i = 0; i < n; ++i) by_hash[i] = {fw::asset_hash(paths[i]).bucket, i};
  std::sort(by_hash.begin(), by_hash.end());
  for (std::size_t i = 1; i < n; ++i) {
    if (by_hash[i - 1].first == by_hash[i].first) {
      return fw::fail("asset index: \"" + paths[by_hash[i - 1].second] + "\" and \"" + paths[by_hash[i].second] +
                      "\" hash alike (are they the same path?)");
    }
  }

  for (std::uint64_t key = 0; key < MAX_KEYS; ++key) {
    if (place_buckets(paths, key, result)) return result;
  }
  return fw::fail("asset index: no hash key places every path");
}

fw::Result<std::vector<std::uint8_t>> compress_asset(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> out(std::max<std::size_t>(BrotliEncoderMaxCompressedSize(bytes.size()), 64));
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_MAX_WINDOW_BITS, BROTLI_MODE_GENERIC, bytes.size(),
                             bytes.data(), &size, out.data())) {
    return fw::fail("brotli compression failed");
  }
  out.resize(size);
  return out;
}

std::string script_hash(std::span<const std::uint8_t> bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, bytes.data(), bytes.size());
  char base64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(base64, sizeof base64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  return std::string("'sha256-") + base64 + "'";
}

fw::Result<PackedAssets> pack_assets(const fs::path& dist_dir) {
  if (sodium_init() < 0) return fw::fail("libsodium could not be initialised");
  std::error_code ec;
  if (!fs::is_directory(dist_dir, ec)) return fw::fail("front-end build folder not found: " + dist_dir.string());

  std::vector<std::pair<std::string, fs::path>> found;
  fs::recursive_directory_iterator it(dist_dir, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const fs::path relative = it->path().lexically_relative(dist_dir);
    found.emplace_back("/" + relative.generic_string(), it->path());
  }
  if (ec) return fw::fail("cannot list " + dist_dir.string() + ": " + ec.message());
  std::sort(found.begin(), found.end());
  if (!std::binary_search(found.begin(), found.end(), std::pair<std::string, fs::path>("/index.html", {}),
                          [](const auto& a, const auto& b) { return a.first < b.first; })) {
    return fw::fail("the page document index.html is missing from " + dist_dir.string());
  }

  PackedAssets packed;
  std::vector<std::string> paths;
  for (const auto& [path, file] : found) {
    auto bytes = read_file(file);
    if (!bytes) return fw::fail(bytes.error());
    auto compressed = compress_asset(bytes.value());
    if (!compressed) return fw::fail(path + ": " + compressed.error());
    if (ends_with(path, ".js")) packed.script_hashes.push_back(script_hash(bytes.value()));
    packed.files.push_back(PackedFile{path, std::move(compressed).value(), bytes->size()});
    paths.push_back(path);
  }
  auto index = build_perfect_hash(paths);
  if (!index) return fw::fail(index.error());
  packed.index = std::move(index).value();
  return packed;
}

std::string emit_asset_source(const PackedAssets& packed) {
  std::string out =
      "// Generated by embed_assets from the front end's build folder; do not edit.\n"
      "#include <cstdint>\n"
      "#include <string_view>\n\n"
      "#include \"context/frontend_assets.h\"\n\n"
      "namespace {\n\n";
  for (std::size_t i = 0; i < packed.files.size(); ++i) {
    const PackedFile& f = packed.files[i];
    out += "// " + cpp_literal(f.path) + ": " + std::to_string(f.size) + " bytes, " +
           std::to_string(f.compressed.size()) + " stored\n";
    out += "constexpr std::uint8_t ASSET_" + std::to_string(i) + "[] = {";
    append_numbers(out, f.compressed);
    out += "};\n\n";
  }

  out += "constexpr qv::fw::AssetEntry ENTRIES[] = {\n";
  for (std::size_t i = 0; i < packed.files.size(); ++i) {
    out += "    {" + cpp_literal(packed.files[i].path) + ", ASSET_" + std::to_string(i) + ", " +
           std::to_string(packed.files[i].size) + "u},\n";
  }
  out += "};\n\n";
  out += "constexpr std::uint32_t DISPLACEMENTS[] = {";
  append_numbers(out, packed.index.displacements);
  out += "};\n\nconstexpr std::uint32_t SLOTS[] = {";
  append_numbers(out, packed.index.slots);
  out += "};\n\nconstexpr std::uint64_t KEY = " + std::to_string(packed.index.key) + "u;\n\n";
  if (packed.script_hashes.empty()) {
    out += "constexpr std::span<const std::string_view> SCRIPT_HASHES;\n\n";
  } else {
    out += "constexpr std::string_view SCRIPT_HASHES[] = {\n";
    for (const std::string& h : packed.script_hashes) out += "    " + cpp_literal(h) + ",\n";
    out += "};\n\n";
  }
  out +=
      "}  // namespace\n\n"
      "namespace qv::context {\n\n"
      "fw::FrontendAssetTable frontend_asset_table() {\n"
      "  return fw::FrontendAssetTable(fw::AssetIndex{ENTRIES, DISPLACEMENTS, SLOTS, KEY}, SCRIPT_HASHES);\n"
      "}\n\n"
      "}  // namespace qv::context\n";
  return out;
}

fw::Status write_if_changed(const fs::path& path, const std::string& text) {
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::ostringstream current;
      current << in.rdbuf();
      if (current.str() == text) return fw::Status::success();
    }
  }
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  if (ec) return fw::fail("cannot create " + path.parent_path().string() + ": " + ec.message());
  fs::path temp = path;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) return fw::fail("cannot write " + temp.string());
  }
  fs::rename(temp, path, ec);
  if (ec) return fw::fail("cannot replace " + path.string() + ": " + ec.message());
  return fw::Status::success();
}

namespace {

std::vector<fw::AssetEntry> entries_of(const PackedAssets& packed) {
  std::vector<fw::AssetEntry> entries;
  entries.reserve(packed.files.size());
  for (const PackedFile& f : packed.files) entries.push_back(fw::AssetEntry{f.path, f.compressed, f.size});
  return entries;
}

std::vector<std::string_view> hashes_of(const PackedAssets& packed) {
  return std::vector<std::string_view>(packed.script_hashes.begin(), packed.script_hashes.end());
}

}  // namespace

InMemoryAssetTable::InMemoryAssetTable(PackedAssets packed)
    : packed_(std::move(packed)),
      entries_(entries_of(packed_)),
      hashes_(hashes_of(packed_)),
      table_(fw::AssetIndex{entries_, packed_.index.displacements, packed_.index.slots, packed_.index.key}, hashes_) {}

}  // namespace qv::tools
