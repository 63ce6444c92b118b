// Writes the page's files exactly as the shell embeds them into a folder, so
// the bare web view loads the very same bytes the shell serves.
//
// Usage: bench_dump_assets <folder>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "context/frontend_assets.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  qv::fw::FrontendAssetTable table = qv::context::frontend_asset_table();
  for (const qv::fw::AssetEntry& entry : table.entries()) {
    auto bytes = qv::fw::inflate_asset(entry.compressed, entry.size);
    if (!bytes) {
      std::fprintf(stderr, "[dump_assets] %.*s: %s\n", int(entry.path.size()), entry.path.data(),
                   bytes.error().c_str());
      return 1;
    }
    std::filesystem::path file = folder / std::filesystem::path(entry.path).relative_path();
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
    if (!out) {
      std::fprintf(stderr, "[dump_assets] cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
