/*
 * Finds embedded page files by path and inflates them for serving. serve_asset() asks
 * resolve_asset() for an entry, which tries several spellings of the path through Assets::find(),
 * then inflates the entry and derives its content type. FrontendAssetTable answers find() with a
 * perfect hash whose displacements and slots were prepared beforehand, so a change to the hash
 * functions here requires regenerated tables. The table holds spans and does not own its data.
 * Nothing is cached: each request inflates its file again.
 */
#include "framework/assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <utility>

namespace qv::fw {
namespace {

std::uint64_t fnv1a64(std::string_view text) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  // Reading bytes as unsigned char keeps those from 0x80 up from being sign-extended, so the hash
  // does not depend on whether char is signed.
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

// A bijective 64-bit finaliser, so that every bit of the key reaches every
// part taken from it.
std::uint64_t mix64(std::uint64_t z) {
  // The addition, the xor-shifts and the multiplications by odd constants can each be undone
  // modulo 2^64, which is why different inputs give different results.
  z += 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

}  // namespace

AssetHash asset_hash(std::string_view path) { return asset_hash(path, 0); }

AssetHash asset_hash(std::string_view path, std::uint64_t key) {
  // One 64-bit hash of the path; the key re-randomises the parts taken from it.
  const std::uint64_t h = fnv1a64(path) ^ mix64(key);
  // f1 and f2 come from a second mix of h, so they are not simply pieces of the bucket value. f1
  // is the low half and f2 the high half.
  const std::uint64_t parts = mix64(h ^ 0x5851f42d4c957f2dull);
  return AssetHash{mix64(h), static_cast<std::uint32_t>(parts), static_cast<std::uint32_t>(parts >> 32)};
}

std::uint32_t asset_slot(const AssetHash& h, std::uint32_t d1, std::uint32_t d2, std::uint32_t n) {
  // Guards the modulo below against zero. With f1=5, f2=7, d1=3, d2=2 and n=10 the sum is
  // 15+7+2=24, which gives slot 4.
  if (n == 0) return 0;
  // Wrapping 32-bit arithmetic, the same in the generator and the lookup.
  return (h.f1 * d1 + h.f2 + d2) % n;
}

const AssetEntry* FrontendAssetTable::find(std::string_view path) const {
  const std::size_t n = index_.entries.size();
  const std::size_t buckets = index_.displacements.size() / 2;
  // An empty or inconsistent table finds nothing. These checks also prevent a modulo by zero and
  // keep the slot, which is below n, inside slots.
  if (n == 0 || buckets == 0 || index_.slots.size() != n) return nullptr;
  const AssetHash h = asset_hash(path, index_.key);
  const std::size_t b = h.bucket % buckets;
  const std::uint32_t slot =
      asset_slot(h, index_.displacements[2 * b], index_.displacements[2 * b + 1], static_cast<std::uint32_t>(n));
  const std::uint32_t i = index_.slots[slot];
  if (i >= n) return nullptr;
  const AssetEntry& entry = index_.entries[i];
  // The hash gives a slot for unknown paths too, so only this comparison tells a real match from a
  // miss.
  return entry.path == path ? &entry : nullptr;
}

std::vector<std::string> FrontendAssetTable::script_hashes(std::string_view /*page_path*/) const {
  // No page has hashes of its own; every page gets the scripts' hashes.
  return std::vector<std::string>(hashes_.begin(), hashes_.end());
}

Result<std::vector<std::uint8_t>> inflate_asset(std::span<const std::uint8_t> compressed, std::size_t size) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return fail("brotli decoder could not be created");

  // The buffer has its final size from the start and the decoder cannot write beyond it, which
  // bounds the output.
  std::vector<std::uint8_t> out(size);
  std::size_t available_in = compressed.size();
  const std::uint8_t* next_in = compressed.data();
  std::size_t available_out = out.size();
  std::uint8_t* next_out = out.data();
  // One call gets the whole input and the whole output buffer, so a result asking for more of
  // either is final and not a reason to loop. With 100 bytes recorded, a stream of 120 ends as
  // needing more output, and one of 80 succeeds with 20 left over and is refused below.
  const BrotliDecoderResult result =
      BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
  switch (result) {
    case BROTLI_DECODER_RESULT_SUCCESS:
      if (available_in != 0) return fail("brotli stream is followed by stray bytes");
      if (available_out != 0)
        return fail("brotli stream inflates to " + std::to_string(size - available_out) + " bytes, not the " +
                    std::to_string(size) + " recorded");
      return out;
    case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
      return fail("brotli stream inflates past the " + std::to_string(size) + " bytes recorded");
    case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
      return fail("brotli stream is truncated");
    case BROTLI_DECODER_RESULT_ERROR:
    default:
      return fail(std::string("brotli stream is corrupt: ") +
                  BrotliDecoderErrorString(BrotliDecoderGetErrorCode(decoder.get())));
  }
}

std::string content_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> TYPES = {{
      {"html", "text/html; charset=utf-8"},
      {"js", "text/javascript; charset=utf-8"},
      {"mjs", "text/javascript; charset=utf-8"},
      {"css", "text/css; charset=utf-8"},
      {"png", "image/png"},
      {"webp", "image/webp"},
      {"svg", "image/svg+xml"},
      {"json", "application/json"},
      {"webmanifest", "application/manifest+json"},
      {"ico", "image/x-icon"},
      {"woff2", "font/woff2"},
      {"txt", "text/plain; charset=utf-8"},
  }};
  const std::size_t slash = path.rfind('/');
  // Only the last path segment counts, so the dot in "/v1.2/readme" is not taken for an extension.
  // The last dot decides: "app.min.js" is js.
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  std::string ext(name.substr(dot + 1));
  // The table's keys are lower case, so "LOGO.PNG" matches png. tolower() needs a value in the
  // unsigned char range.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const auto& [known, type] : TYPES) {
    if (ext == known) return std::string(type);
  }
  return "application/octet-stream";
}

const AssetEntry* resolve_asset(const Assets& assets, std::string_view request_path) {
  std::string path(request_path.substr(0, request_path.find_first_of("?#")));
  // The empty test guards front(), and afterwards the path has at least one character, so back()
  // is valid on the next line.
  if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
  if (path.back() == '/') path.pop_back();  // "/" becomes "", found as "/index.html"

  // For "/about" the order is "/about", "/about.html", "/about/index.html", "/index.html". A
  // missing image therefore also yields the page document, and nullptr is returned only when
  // "/index.html" itself is absent.
  if (const AssetEntry* e = assets.find(path)) return e;
  if (const AssetEntry* e = assets.find(path + ".html")) return e;
  if (const AssetEntry* e = assets.find(path + "/index.html")) return e;
  // Every route of the single-page application loads the page document.
  return assets.find("/index.html");
}

std::optional<Result<ServedAsset>> serve_asset(const Assets& assets, std::string_view request_path) {
  const AssetEntry* entry = resolve_asset(assets, request_path);
  // No entry and a broken stream stay distinct for the caller: nullopt here, an error Result
  // below.
  if (!entry) return std::nullopt;
  auto bytes = inflate_asset(entry->compressed, entry->size);
  if (!bytes) return Result<ServedAsset>(fail(std::string(entry->path) + ": " + bytes.error()));
  // The type follows the file actually served, not the path asked for.
  return Result<ServedAsset>(ServedAsset{std::move(bytes).value(), content_type_for(entry->path)});
}

}  // namespace qv::fw
