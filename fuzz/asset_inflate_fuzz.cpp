// One stored asset stream: the first two bytes are the size the table
// records, the rest the Brotli stream.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "framework/assets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t recorded = std::size_t(data[0]) << 8 | data[1];
  auto bytes = qv::fw::inflate_asset(std::span(data + 2, size - 2), recorded);
  if (bytes && bytes->size() != recorded) {
    std::fprintf(stderr, "an inflated asset differs from its recorded size\n");
    std::abort();
  }
  return 0;
}
