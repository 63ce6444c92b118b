// Draws the brand mark into the shell's icons: the tray picture, the bundle
// icons and the 16 x 16 default window icon (written as C++ constant data).
// Run through make-icons.sh; the outputs are committed.
//
// The mark is drawn in its own 64 x 64 coordinate space: a dark brown disc of
// radius 20 at the centre carrying a cream glyph (a small triangle on a stem,
// a horizontal bar and an upturned arc below), all with round line ends.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "framework/image.h"

namespace {

struct Rgb {
  float r, g, b;
};
constexpr Rgb BROWN = {0x3a, 0x24, 0x16};
constexpr Rgb CREAM = {0xf1, 0xe7, 0xcf};

struct Pt {
  float x, y;
};

float segment_distance(Pt p, Pt a, Pt b) {
  const float vx = b.x - a.x, vy = b.y - a.y;
  const float len2 = vx * vx + vy * vy;
  float t = len2 > 0 ? ((p.x - a.x) * vx + (p.y - a.y) * vy) / len2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  const float dx = p.x - (a.x + t * vx), dy = p.y - (a.y + t * vy);
  return std::sqrt(dx * dx + dy * dy);
}

float edge_side(Pt p, Pt a, Pt b) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// The glyph; `weight` thickens the strokes for very small pictures.
bool in_glyph(Pt p, float weight) {
  const Pt apex{32, 18}, base_l{24, 25.5f}, base_r{40, 25.5f};
  const float s1 = edge_side(p, apex, base_l), s2 = edge_side(p, base_l, base_r), s3 = edge_side(p, base_r, apex);
  const bool inside = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
  const float round_edge = 0.6f * weight;
  if (inside || segment_distance(p, apex, base_l) <= round_edge || segment_distance(p, base_l, base_r) <= round_edge ||
      segment_distance(p, base_r, apex) <= round_edge) {
    return true;
  }
  if (segment_distance(p, {32, 18}, {32, 34.5f}) <= 1.1f * weight) return true;     // stem
  if (segment_distance(p, {21, 34.5f}, {43, 34.5f}) <= 1.0f * weight) return true;  // bar
  // Upturned arc: a quadratic curve from (18, 38.5) to (46, 38.5), lowest at y 47.5.
  const Pt a0{18, 38.5f}, c{32, 56.5f}, a1{46, 38.5f};
  constexpr int STEPS = 64;
  Pt prev = a0;
  for (int i = 1; i <= STEPS; ++i) {
    const float t = static_cast<float>(i) / STEPS, u = 1 - t;
    const Pt cur{u * u * a0.x + 2 * u * t * c.x + t * t * a1.x, u * u * a0.y + 2 * u * t * c.y + t * t * a1.y};
    if (segment_distance(p, prev, cur) <= 1.2f * weight) return true;
    prev = cur;
  }
  return false;
}

bool in_disc(Pt p) { return std::hypot(p.x - 32, p.y - 32) <= 20; }

// Which part of the mark a picture shows: the square of mark space with its
// corner at (x0, y0) and side `side`.
struct View {
  float x0, y0, side;
};

enum class Style {
  GlyphOnBrown,       // cream glyph on a brown square (tray and bundle icons)
  DiscOnCreamSquare,  // brown disc with the glyph on a cream square (window icon)
};

constexpr int SAMPLES = 16;  // per axis, per pixel

std::uint8_t channel(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))); }

qv::fw::Image draw(std::uint32_t size, View view, Style style, float weight) {
  qv::fw::Image image;
  image.width = image.height = size;
  image.rgba.resize(static_cast<std::size_t>(size) * size * 4);
  for (std::uint32_t y = 0; y < size; ++y) {
    for (std::uint32_t x = 0; x < size; ++x) {
      float r = 0, g = 0, b = 0;
      for (int sy = 0; sy < SAMPLES; ++sy) {
        for (int sx = 0; sx < SAMPLES; ++sx) {
          const Pt p{view.x0 + (x + (sx + 0.5f) / SAMPLES) * view.side / size,
                     view.y0 + (y + (sy + 0.5f) / SAMPLES) * view.side / size};
          Rgb c;
          if (style == Style::GlyphOnBrown) {
            c = in_glyph(p, weight) ? CREAM : BROWN;
          } else {
            c = in_disc(p) ? (in_glyph(p, weight) ? CREAM : BROWN) : CREAM;
          }
          r += c.r, g += c.g, b += c.b;
        }
      }
      constexpr float n = SAMPLES * SAMPLES;
      std::uint8_t* px = image.rgba.data() + (static_cast<std::size_t>(y) * size + x) * 4;
      px[0] = channel(r / n), px[1] = channel(g / n), px[2] = channel(b / n), px[3] = 255;
    }
  }
  return image;
}

// The window icon's transparent corners: per corner, the number of clear
// pixels in its first rows (a quarter-round, symmetric about the diagonal).
constexpr std::array<int, 6> WINDOW_ICON_CORNER = {6, 4, 2, 2, 1, 1};

int clear_window_icon_corners(qv::fw::Image& image) {
  int cleared = 0;
  for (std::uint32_t y = 0; y < image.height; ++y) {
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const std::uint32_t dy = std::min(y, image.height - 1 - y), dx = std::min(x, image.width - 1 - x);
      if (dy < WINDOW_ICON_CORNER.size() && static_cast<int>(dx) < WINDOW_ICON_CORNER[dy]) {
        std::uint8_t* px = image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
        std::fill(px, px + 4, std::uint8_t{0});
        ++cleared;
      }
    }
  }
  return cleared;
}

bool write_png(const std::string& path, const qv::fw::Image& image) {
  auto png = qv::fw::encode_png(image);
  if (!png) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), png.error().c_str());
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
  return static_cast<bool>(out);
}

bool write_window_icon_source(const std::string& path, const qv::fw::Image& icon) {
  std::string text =
      "// Generated by icons/make-icons.sh; do not edit.\n"
      "// The default window icon: the brand mark in miniature, 16 x 16 RGBA.\n"
      "#include \"context/window_icon.h\"\n\n"
      "namespace qv::context {\n\n"
      "const std::uint8_t DEFAULT_WINDOW_ICON[DEFAULT_WINDOW_ICON_WIDTH * DEFAULT_WINDOW_ICON_HEIGHT * 4] = {\n";
  char buf[8];
  for (std::uint32_t y = 0; y < icon.height; ++y) {
    for (int half = 0; half < 2; ++half) {
      text += "   ";
      for (std::uint32_t x = half * icon.width / 2; x < (half + 1) * icon.width / 2; ++x) {
        for (int c = 0; c < 4; ++c) {
          std::snprintf(buf, sizeof buf, " 0x%02x,", icon.rgba[(y * icon.width + x) * 4 + c]);
          text += buf;
        }
      }
      text += "\n";
    }
  }
  text += "};\n\n}  // namespace qv::context\n";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: make_icons ICONS_DIR WINDOW_ICON_CPP [WINDOW_ICON_PREVIEW_PNG]\n");
    return 1;
  }
  const std::string dir = argv[1];
  // The glyph fills the square with a margin; its centre is near (32, 33).
  const View glyph_view{12, 13, 40};
  bool ok = write_png(dir + "/tray.png", draw(32, glyph_view, Style::GlyphOnBrown, 1.0f)) &&
            write_png(dir + "/32x32.png", draw(32, glyph_view, Style::GlyphOnBrown, 1.0f)) &&
            write_png(dir + "/128x128.png", draw(128, glyph_view, Style::GlyphOnBrown, 1.0f)) &&
            write_png(dir + "/128x128@2x.png", draw(256, glyph_view, Style::GlyphOnBrown, 1.0f));

  qv::fw::Image window_icon = draw(16, View{8, 8, 48}, Style::DiscOnCreamSquare, 1.5f);
  const int cleared = clear_window_icon_corners(window_icon);
  if (cleared != 64) {
    std::fprintf(stderr, "window icon: %d transparent pixels, expected 64\n", cleared);
    return 1;
  }
  ok = ok && write_window_icon_source(argv[2], window_icon);
  if (argc == 4) ok = ok && write_png(argv[3], window_icon);
  return ok ? 0 : 1;
}
