// A request path of the app scheme against a small packed front end: the
// lookup, its fallbacks and serving.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "asset_packer.h"
#include "framework/assets.h"

namespace {

// The lambda runs once, on the first call, and the table it allocates is kept for the whole
// process, so later inputs pay only for the lookup.
const qv::tools::InMemoryAssetTable& table() {
  static const qv::tools::InMemoryAssetTable* t = [] {
    const std::pair<std::string, std::string> files[] = {
        {"/index.html", "<!doctype html><title>Quorvel</title><script src=\"/assets/a.js\"></script>"},
        {"/assets/a.js", "console.log('a')"},
        {"/app/help.html", "<p>help</p>"},
        {"/docs/index.html", "<p>docs</p>"},
        {"/favicon.ico", std::string(64, '\x01')},
    };
    qv::tools::PackedAssets packed;
    std::vector<std::string> paths;
    for (const auto& [path, text] : files) {
      const std::vector<std::uint8_t> bytes(text.begin(), text.end());
      auto compressed = qv::tools::compress_asset(bytes);
      if (!compressed) std::abort();
      // The size stored beside the stream is the one before compression, 64 for the icon, because
      // inflating is checked against it.
      packed.files.push_back({path, *compressed, bytes.size()});
    }
    // Sorting has to come before the paths are collected: the index is built from their order, so
    // path i must be file i. Here "/index.html" moves from position 0 to 4.
    std::sort(packed.files.begin(), packed.files.end(), [](auto& a, auto& b) { return a.path < b.path; });
    for (const auto& f : packed.files) paths.push_back(f.path);
    auto index = qv::tools::build_perfect_hash(paths);
    if (!index) std::abort();
    packed.index = *index;
    return new qv::tools::InMemoryAssetTable(std::move(packed));
  }();
  return *t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  const auto& assets = table().table();
  // A perfect hash can send an unknown path to an occupied slot, so a hit counts only if the
  // stored path equals the request; no hit is fine.
  if (const auto* exact = assets.find(path); exact && exact->path != path) std::abort();
  auto served = qv::fw::serve_asset(assets, path);
  // Every path falls back to the page document, which always inflates.
  if (!served || !served->ok()) {
    std::fprintf(stderr, "a request path was not served\n");
    std::abort();
  }
  return 0;
}
