/*
 * Makes the tray pictures as rows of four-byte RGBA pixels. The embedded PNG is decoded and its
 * corners rounded once into a shared base. Each render copies that base, draws the dot if asked
 * and then scales alpha, so the base stays unchanged. The badge and flash functions only choose
 * the opacity and the dot for render_tray_image.
 */
#include "tray_image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <utility>

namespace qv {

const fw::Image& load_tray_base_image() {
  // A function-local static: built once, other threads wait for it.
  static const fw::Image base = [] {
    auto decoded = fw::image_from_png(std::span<const std::uint8_t>(TRAY_ICON_PNG, TRAY_ICON_PNG_SIZE));
    if (!decoded) {
      std::fprintf(stderr, "tray icon decode: %s\n", decoded.error().c_str());
      std::exit(101);
    }
    fw::Image image = std::move(decoded).value();
    const float radius = static_cast<float>(std::min(image.width, image.height)) * TRAY_CORNER_RADIUS_FACTOR;
    round_image_corners(image, radius);
    return image;
  }();
  return base;
}

void round_image_corners(fw::Image& image, float radius) {
  const std::uint32_t w = image.width;
  const std::uint32_t h = image.height;
  if (w == 0 || h == 0) return;
  // Dividing avoids the overflow that w * h * 4 could bring, and it rounds down: at 32 x 32, 4096
  // bytes give 32 rows and pass, 4095 give 31 and are refused.
  if (image.rgba.size() / 4 / w < h) return;  // not a whole picture; nothing to round

  const float fw = static_cast<float>(w);
  const float fh = static_cast<float>(h);
  // Capped at half the shorter side so that opposite corners cannot overlap: a radius of 20 on a
  // 32 x 32 picture becomes 16.
  const float r = std::min(radius, std::min(fw, fh) * 0.5f);
  for (std::uint32_t y = 0; y < h; ++y) {
    const float cy = static_cast<float>(y) + 0.5f;
    const bool top = cy < r;
    const bool bottom = cy > fh - r;
    if (!top && !bottom) continue;
    const float oy = top ? r : fh - r;
    for (std::uint32_t x = 0; x < w; ++x) {
      const float cx = static_cast<float>(x) + 0.5f;
      const bool left = cx < r;
      const bool right = cx > fw - r;
      if (!left && !right) continue;
      const float ox = left ? r : fw - r;
      const float dx = cx - ox;
      const float dy = cy - oy;
      // Distances run from pixel centres. With r = 7.04, pixel (0, 0) lies 6.54 from the circle's
      // centre on both axes; 85.5 exceeds 49.6, so it is cleared. Pixel (2, 2) lies 4.54 away, and
      // 41.2 keeps it.
      if (dx * dx + dy * dy > r * r) {
        std::uint8_t* px = image.rgba.data() + (static_cast<std::size_t>(y) * w + x) * 4;
        std::fill(px, px + 4, std::uint8_t{0});
      }
    }
  }
}

fw::Result<fw::Image> render_tray_image_from(const fw::Image& base, float opacity, bool with_dot) {
  // Signed, because cx - r, dx and dy can fall below zero.
  const std::int64_t w = base.width;
  const std::int64_t h = base.height;
  // Checked before any pixel is written, so a short buffer is never overrun.
  if (w > 0 && h > 0 && base.rgba.size() / 4 / static_cast<std::uint64_t>(w) < static_cast<std::uint64_t>(h)) {
    return fw::fail("invalid tray icon buffer");
  }
  fw::Image image = base;

  if (with_dot && w > 0 && h > 0) {
    // The dot is clipped to the picture, whatever its size.
    const std::int64_t cx = w - std::min<std::int64_t>(w, BADGE_DOT_INSET);
    const std::int64_t cy = BADGE_DOT_INSET;
    const std::int64_t r = BADGE_DOT_RADIUS;
    // At 32 x 32 the centre is (24, 8), so rows 2 to 14 and columns 18 to 30 are visited. A
    // picture 5 wide puts the centre in column 0 and visits columns 0 to 4.
    for (std::int64_t y = std::max<std::int64_t>(0, cy - r); y <= std::min(h - 1, cy + r); ++y) {
      for (std::int64_t x = std::max<std::int64_t>(0, cx - r); x <= std::min(w - 1, cx + r); ++x) {
        const std::int64_t dx = x - cx;
        const std::int64_t dy = y - cy;
        if (dx * dx + dy * dy > r * r) continue;
        std::copy(BADGE_DOT_COLOR.begin(), BADGE_DOT_COLOR.end(),
                  image.rgba.begin() + static_cast<std::ptrdiff_t>((y * w + x) * 4));
      }
    }
  }

  // NaN counts as 0, like any opacity below 0.
  const float g = opacity >= 1.0f ? 1.0f : (opacity > 0.0f ? opacity : 0.0f);
  // Follows the dot, so a dot is dimmed with the rest. Only alpha changes: at opacity 0.18, 255
  // becomes round(45.9) = 46.
  if (g < 1.0f) {
    const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    for (std::size_t i = 0; i < pixels; ++i) {
      std::uint8_t& alpha = image.rgba[i * 4 + 3];
      const float scaled = std::round(static_cast<float>(alpha) * g);
      alpha = static_cast<std::uint8_t>(std::clamp(scaled, 0.0f, 255.0f));
    }
  }

  return image;
}

fw::Result<fw::Image> render_tray_image(float opacity, bool with_dot) {
  return render_tray_image_from(load_tray_base_image(), opacity, with_dot);
}

fw::Result<fw::Image> badge_tray_image(bool with_dot) { return render_tray_image(1.0f, with_dot); }

fw::Result<fw::Image> flash_tray_image(bool bright) {
  return render_tray_image(bright ? 1.0f : FLASH_DIM_OPACITY, false);
}

}  // namespace qv
