// The tray icon's pictures, all made at run time from one small embedded PNG:
// the plain picture, the same with a red unread dot in its upper right area,
// and a dimmed copy that is the dark frame of the tray flash.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/image.h"
#include "framework/result.h"

namespace qv {

// icons/tray.png, compiled into the program.
extern const std::uint8_t TRAY_ICON_PNG[];
extern const std::size_t TRAY_ICON_PNG_SIZE;

// Corner radius = factor x min(width, height): 7.04 for the 32 x 32 picture.
inline constexpr float TRAY_CORNER_RADIUS_FACTOR = 0.22f;
// The unread dot: its four bytes replace the pixel's (no blending).
inline constexpr std::array<std::uint8_t, 4> BADGE_DOT_COLOR = {0xEF, 0x44, 0x44, 0xFF};
// A pixel belongs to the dot when dx*dx + dy*dy <= radius*radius.
inline constexpr int BADGE_DOT_RADIUS = 6;
// The dot's centre: column width - min(width, inset), row inset.
inline constexpr int BADGE_DOT_INSET = 8;
inline constexpr float FLASH_DIM_OPACITY = 0.18f;

// The decoded, corner-rounded tray picture. Built once, on first use, from
// any thread; read-only afterwards. An undecodable embedded picture ends the
// process ("tray icon decode", exit status 101).
const fw::Image& load_tray_base_image();

// Makes the pixels outside the rounded corners transparent black, in place.
void round_image_corners(fw::Image& image, float radius);

// The base picture at the given opacity (clamped to 0..1), with or without
// the unread dot. The tray takes pictures, so nothing here makes PNG bytes.
fw::Result<fw::Image> render_tray_image(float opacity, bool with_dot);
// The same rendering from any base picture; the dot is clipped to it.
fw::Result<fw::Image> render_tray_image_from(const fw::Image& base, float opacity, bool with_dot);

// The plain (or dotted) picture the tray icon shows.
fw::Result<fw::Image> badge_tray_image(bool with_dot);
// The two frames of the tray flash; they never carry the dot.
fw::Result<fw::Image> flash_tray_image(bool bright);

}  // namespace qv
