/*
 * Checks the tray pictures pixel by pixel: a shared 32 x 32 base image with rounded corners, and
 * the frames rendered from it with an opacity and an optional dot. The expected values are worked
 * out here, from a table of corner pixels, counts of dot pixels and rounded alpha values. Several
 * tests compare a render with the base, so they lean on the first test, which ties the base to the
 * shipped picture. render_tray_image_from() takes the picture as an argument, which allows small
 * sizes and chosen alpha values.
 */
#include "tray_image.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <span>
#include <utility>
#include <vector>

namespace qv {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

// Pixels lie row by row with four bytes each, so (2, 1) in a picture 32 wide starts at byte (32 +
// 2) * 4 = 136. Nothing checks the range: x and y must lie inside the picture and the buffer must
// be full.
Pixel pixel_at(const fw::Image& image, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

// A failed render is recorded without ending the test and gives an empty image, which is why
// callers assert the size before they index into the pixels.
fw::Image rendered(const fw::Result<fw::Image>& image) {
  if (!image.ok()) {
    ADD_FAILURE() << image.error();
    return {};
  }
  return image.value();
}

// If either side is 0, the picture has no pixel bytes at all.
fw::Image solid(std::uint32_t w, std::uint32_t h, Pixel colour) {
  fw::Image image{{}, w, h};
  for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i)
    image.rgba.insert(image.rgba.end(), colour.begin(), colour.end());
  return image;
}

// The transparent pixels of the rounded 32 x 32 picture: in the upper left
// corner, by row, the columns listed; the other three corners mirror it.
std::set<std::pair<std::uint32_t, std::uint32_t>> rounded_corner_pixels() {
  // One corner has 4 + 3 + 2 + 1 = 10 pixels, so the four have 40. Column 3 of row 0, for example,
  // also yields (28, 0), (3, 31) and (28, 31).
  const std::vector<std::vector<std::uint32_t>> upper_left = {{0, 1, 2, 3}, {0, 1, 2}, {0, 1}, {0}};
  std::set<std::pair<std::uint32_t, std::uint32_t>> pixels;
  for (std::uint32_t row = 0; row < upper_left.size(); ++row) {
    for (std::uint32_t col : upper_left[row]) {
      pixels.insert({col, row});
      pixels.insert({31 - col, row});
      pixels.insert({col, 31 - row});
      pixels.insert({31 - col, 31 - row});
    }
  }
  return pixels;
}

TEST(TrayBaseImage, OnlyTheFortyRoundedCornerPixelsAreTransparent) {
  // The shipped picture is opaque everywhere; only the rounding clears pixels.
  auto shipped = fw::image_from_png(std::span<const std::uint8_t>(TRAY_ICON_PNG, TRAY_ICON_PNG_SIZE));
  ASSERT_TRUE(shipped.ok()) << shipped.error();
  ASSERT_EQ(shipped->width, 32u);
  ASSERT_EQ(shipped->height, 32u);

  const fw::Image& base = load_tray_base_image();
  ASSERT_EQ(base.width, 32u);
  ASSERT_EQ(base.height, 32u);
  ASSERT_EQ(base.rgba.size(), 4096u);

  const auto corners = rounded_corner_pixels();
  ASSERT_EQ(corners.size(), 40u);
  for (std::uint32_t y = 0; y < 32; ++y) {
    for (std::uint32_t x = 0; x < 32; ++x) {
      SCOPED_TRACE(testing::Message() << "pixel (" << x << ", " << y << ")");
      if (corners.count({x, y})) {
        // A cleared pixel loses its colour as well as its alpha, unlike one rendered at opacity 0.
        EXPECT_EQ(pixel_at(base, x, y), (Pixel{0, 0, 0, 0}));
      } else {
        EXPECT_EQ(pixel_at(base, x, y), pixel_at(shipped.value(), x, y));
        EXPECT_EQ(pixel_at(base, x, y)[3], 255);
      }
    }
  }
  // (2, 2) lies just inside the curve, so a slightly larger rounding would fail here.
  EXPECT_EQ(pixel_at(base, 2, 2)[3], 255);
  // Repeated calls give the same object, so a caller that changed it would change the base for
  // everyone.
  EXPECT_EQ(&load_tray_base_image(), &base);
}

TEST(TrayRender, DotReplaces113PixelsInItsAreaAndLeavesTheRestAsTheBase) {
  const fw::Image& base = load_tray_base_image();
  const fw::Image dotted = rendered(render_tray_image(1.0f, true));
  const fw::Image plain = rendered(render_tray_image(1.0f, false));
  ASSERT_EQ(dotted.rgba.size(), base.rgba.size());
  EXPECT_EQ(plain.rgba, base.rgba);

  const auto corners = rounded_corner_pixels();
  int dot_pixels = 0;
  for (std::uint32_t y = 0; y < 32; ++y) {
    for (std::uint32_t x = 0; x < 32; ++x) {
      SCOPED_TRACE(testing::Message() << "pixel (" << x << ", " << y << ")");
      // Pixels are counted by colour alone, so a base pixel that happened to have the dot's colour
      // would be counted as well and upset the total.
      if (pixel_at(dotted, x, y) == BADGE_DOT_COLOR) {
        ++dot_pixels;
        // The dot's centre is column 32 - 8 = 24, row 8, and it reaches 6 pixels each way: columns
        // 18 to 30 and rows 2 to 14.
        EXPECT_TRUE(x >= 18 && x <= 30 && y >= 2 && y <= 14);
        EXPECT_EQ(corners.count({x, y}), 0u);
      } else {
        EXPECT_EQ(pixel_at(dotted, x, y), pixel_at(base, x, y));
      }
    }
  }
  EXPECT_EQ(dot_pixels, 113);

  auto badge = badge_tray_image(true);
  ASSERT_TRUE(badge.ok()) << badge.error();
  EXPECT_EQ(badge->rgba, dotted.rgba);
  auto no_badge = badge_tray_image(false);
  ASSERT_TRUE(no_badge.ok()) << no_badge.error();
  EXPECT_EQ(no_badge->rgba, base.rgba);
}

TEST(TrayRender, DimFlashFrameKeepsColoursAndScalesAlphaTo46) {
  const fw::Image& base = load_tray_base_image();
  auto dim = flash_tray_image(false);
  ASSERT_TRUE(dim.ok()) << dim.error();
  ASSERT_EQ(dim->rgba.size(), base.rgba.size());
  for (std::size_t i = 0; i < base.rgba.size(); i += 4) {
    SCOPED_TRACE(testing::Message() << "pixel " << i / 4);
    EXPECT_EQ(dim->rgba[i], base.rgba[i]);
    EXPECT_EQ(dim->rgba[i + 1], base.rgba[i + 1]);
    EXPECT_EQ(dim->rgba[i + 2], base.rgba[i + 2]);
    // The base holds just two alpha values, 255 and 0, so these two results cover the whole
    // picture.
    EXPECT_EQ(dim->rgba[i + 3], base.rgba[i + 3] == 255 ? 46 : 0);
  }
  EXPECT_EQ(rendered(render_tray_image(FLASH_DIM_OPACITY, false)).rgba, dim->rgba);

  auto bright = flash_tray_image(true);
  ASSERT_TRUE(bright.ok()) << bright.error();
  EXPECT_EQ(bright->rgba, base.rgba);
}

TEST(TrayRender, OpacityIsClampedToZeroThroughOne) {
  const fw::Image& base = load_tray_base_image();
  struct Case {
    float opacity;
    float same_as;
  };
  const Case cases[] = {{1.5f, 1.0f},
                        {1000.0f, 1.0f},
                        {std::numeric_limits<float>::infinity(), 1.0f},
                        {-0.5f, 0.0f},
                        {-std::numeric_limits<float>::infinity(), 0.0f}};
  // Comparing whole pictures, with and without the dot, shows that an opacity out of range acts
  // exactly like the nearest limit, even when it is infinite.
  for (const Case& c : cases) {
    for (bool with_dot : {false, true}) {
      SCOPED_TRACE(testing::Message() << "opacity " << c.opacity << " dot " << with_dot);
      auto clamped = render_tray_image(c.opacity, with_dot);
      auto expected = render_tray_image(c.same_as, with_dot);
      ASSERT_TRUE(clamped.ok() && expected.ok());
      EXPECT_EQ(clamped->rgba, expected->rgba);
    }
  }

  const fw::Image clear = rendered(render_tray_image(-1.0f, false));
  ASSERT_EQ(clear.rgba.size(), base.rgba.size());
  for (std::size_t i = 0; i < base.rgba.size(); i += 4) {
    EXPECT_EQ(clear.rgba[i + 3], 0);
    EXPECT_EQ(clear.rgba[i], base.rgba[i]);  // colours stay even when invisible
  }
}

TEST(TrayRender, AlphaRoundsHalvesAwayFromZero) {
  fw::Image base = solid(5, 1, {10, 20, 30, 0});
  // Halving the odd values gives results that end in .5, where rounding down or to the nearest
  // even number would differ: 2.5 would become 2 instead of 3.
  const std::uint8_t alphas[] = {5, 1, 255, 3, 0};
  for (std::size_t i = 0; i < 5; ++i) base.rgba[i * 4 + 3] = alphas[i];
  // 2.5 -> 3, 0.5 -> 1, 127.5 -> 128, 1.5 -> 2, 0 -> 0
  const fw::Image half = rendered(render_tray_image_from(base, 0.5f, false));
  ASSERT_EQ(half.rgba.size(), base.rgba.size());
  const std::uint8_t expected[] = {3, 1, 128, 2, 0};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(half.rgba[i * 4 + 3], expected[i]) << "pixel " << i;
}

TEST(TrayRender, RendersAreRepeatableAndNeverChangeTheBase) {
  // A copy, not a reference: the base is one shared object, and a reference would compare it with
  // itself at the end.
  const std::vector<std::uint8_t> before = load_tray_base_image().rgba;
  auto first = render_tray_image(1.0f, true);
  auto dim = render_tray_image(FLASH_DIM_OPACITY, true);
  auto second = render_tray_image(1.0f, true);
  ASSERT_TRUE(first.ok() && dim.ok() && second.ok());
  EXPECT_EQ(first->rgba, second->rgba);
  EXPECT_NE(first->rgba, dim->rgba);
  EXPECT_EQ(load_tray_base_image().rgba, before);
}

TEST(TrayRender, DotIsClippedToSmallPictures) {
  const Pixel green = {0, 200, 0, 255};
  struct Case {
    std::uint32_t w, h;
    int dot_pixels;  // the part of the dot's disc inside the picture
  };
  // The dot's centre is column w - min(w, 8), row 8.
  const Case cases[] = {{1, 1, 0}, {2, 2, 0}, {3, 5, 7}, {9, 9, 41}, {7, 3, 1}, {40, 16, 113}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    const fw::Image base = solid(c.w, c.h, green);
    const fw::Image dotted = rendered(render_tray_image_from(base, 1.0f, true));
    ASSERT_EQ(dotted.width, c.w);
    ASSERT_EQ(dotted.height, c.h);
    int dot_pixels = 0;
    for (std::uint32_t y = 0; y < c.h; ++y) {
      for (std::uint32_t x = 0; x < c.w; ++x) {
        const Pixel p = pixel_at(dotted, x, y);
        if (p == BADGE_DOT_COLOR) {
          ++dot_pixels;
        } else {
          // Pixels outside the disc must keep their colour, so a write that wrapped into a
          // neighbouring row would show up here or in the count.
          EXPECT_EQ(p, green) << "pixel (" << x << ", " << y << ")";
        }
      }
    }
    EXPECT_EQ(dot_pixels, c.dot_pixels);
  }
}

TEST(TrayRender, ShortPixelBufferIsAnError) {
  fw::Image base = solid(4, 4, {1, 2, 3, 255});
  // 4 x 4 pixels need 64 bytes; with 63 the render has to be refused as a whole, whether or not
  // the dot is drawn.
  base.rgba.pop_back();
  for (bool with_dot : {false, true}) {
    auto image = render_tray_image_from(base, 1.0f, with_dot);
    ASSERT_FALSE(image.ok());
    EXPECT_EQ(image.error(), "invalid tray icon buffer");
  }
}

TEST(RoundImageCorners, ClampsTheRadiusAndSkipsEmptyPictures) {
  struct Case {
    std::uint32_t w, h;
    float radius;
    int cleared;
  };
  // 12 x 4 with radius 10: the radius becomes 2 (half the shorter side), which
  // clears only each corner's outermost pixel.
  const Case cases[] = {{12, 4, 10.0f, 4}, {0, 5, 3.0f, 0}, {5, 0, 3.0f, 0}, {8, 8, 0.0f, 0}, {8, 8, -2.0f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " radius " << c.radius);
    fw::Image image = solid(c.w, c.h, {9, 9, 9, 255});
    // An empty picture gets 8 bytes that its size does not account for. The counting loop reads
    // them as two pixels with alpha 4 and 8, so neither counts as cleared.
    if (image.rgba.empty()) image.rgba = {1, 2, 3, 4, 5, 6, 7, 8};  // stray bytes stay untouched
    const std::vector<std::uint8_t> before = image.rgba;
    round_image_corners(image, c.radius);
    int cleared = 0;
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
      if (image.rgba[i + 3] == 0) {
        ++cleared;
        EXPECT_EQ(image.rgba[i], 0);
      }
    }
    EXPECT_EQ(cleared, c.cleared);
    // With no pixel to clear, the colour bytes have to stay the same too, which the alpha count
    // alone would not show.
    if (c.cleared == 0) {
      EXPECT_EQ(image.rgba, before);
    }
  }
  fw::Image wide = solid(12, 4, {9, 9, 9, 255});
  round_image_corners(wide, 10.0f);
  // The four outermost pixels of 12 x 4: the last column is 11 and the last row 3. The count above
  // says how many were cleared, this says which.
  for (auto [x, y] : {std::pair{0u, 0u}, std::pair{11u, 0u}, std::pair{0u, 3u}, std::pair{11u, 3u}}) {
    EXPECT_EQ(pixel_at(wide, x, y)[3], 0) << x << ", " << y;
  }
}

}  // namespace
}  // namespace qv
