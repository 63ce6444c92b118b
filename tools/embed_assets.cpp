// Build step: packs the front end's build folder into C++ source.
// Usage: embed_assets DIST_DIR OUTPUT_CPP
// The output is rewritten only when its text changes, so an unchanged front
// end costs no recompilation.
#include <cstdio>

#include "asset_packer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: embed_assets DIST_DIR OUTPUT_CPP\n");
    return 1;
  }
  auto packed = qv::tools::pack_assets(argv[1]);
  if (!packed) {
    std::fprintf(stderr, "embed_assets: %s\n", packed.error().c_str());
    return 1;
  }
  const qv::fw::Status written = qv::tools::write_if_changed(argv[2], qv::tools::emit_asset_source(packed.value()));
  if (!written) {
    std::fprintf(stderr, "embed_assets: %s\n", written.error().c_str());
    return 1;
  }
  return 0;
}
