#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "framework/result.h"

namespace qv::fw {

// 8-bit RGBA pixels, rows from the top, alpha not premultiplied.
struct Image {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// A picture made from PNG bytes (what the tray and the window take).
Result<Image> image_from_png(std::span<const std::uint8_t> png);
Result<std::vector<std::uint8_t>> encode_png(const Image& image);

}  // namespace qv::fw
