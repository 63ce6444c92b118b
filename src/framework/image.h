#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "framework/result.h"

namespace qv::fw {

// 8-bit RGBA pixels, rows from the top, alpha not premultiplied.
struct Image {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Pictures larger than this are refused before any pixel memory is taken.
inline constexpr std::uint32_t kMaxPictureSide = 16384;
inline constexpr std::uint64_t kMaxPicturePixels = 40ull * 1000 * 1000;

// Width and height from the PNG signature and header alone, refusing
// anything that is not a PNG or is larger than the limits above.
Result<std::pair<std::uint32_t, std::uint32_t>> png_dimensions(std::span<const std::uint8_t> png);

// A picture made from PNG bytes (what the tray and the window take).
Result<Image> image_from_png(std::span<const std::uint8_t> png);
Result<std::vector<std::uint8_t>> encode_png(const Image& image);

}  // namespace qv::fw
