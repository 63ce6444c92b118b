/*
 * Tests PNG decoding and encoding on small pictures whose pixels are written out in the test. For
 * decoding, pictures are produced by libpng directly from a description, so a mistake in the
 * project's own encoder cannot hide one in its decoder. Damaged inputs are made by altering bytes
 * of a good file, with its checksum recomputed where the damage must lie elsewhere. The last test
 * sends pixels through encoder and decoder together and checks what the encoder refuses.
 */
#include "framework/image.h"

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <string>
#include <vector>

namespace qv::fw {
namespace {

// Writes a PNG of any colour type with libpng itself, so the decoder is fed
// the formats other tools produce.
struct PngSpec {
  // The test cases fill these fields by position, so their order matters. At most one kind of
  // transparency is written: trns_alpha wins when it is not empty, and trns_value counts only with
  // trns_colour set.
  std::uint32_t width, height;
  int color_type, bit_depth;
  std::vector<std::vector<std::uint8_t>> rows;  // packed as the format stores them
  std::vector<png_color> palette = {};
  std::vector<std::uint8_t> trns_alpha = {};  // palette pictures
  bool trns_colour = false;                   // grey / RGB pictures
  png_color_16 trns_value = {};
  bool interlaced = false;
};

// libpng calls this for each piece of output; the pointer registered with png_set_write_fn comes
// back through png_get_io_ptr and is the output vector.
void append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

std::vector<std::uint8_t> write_png(const PngSpec& spec) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here, so this point has to be set before any call that
  // writes.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "test PNG could not be written";
    return {};
  }
  png_set_write_fn(png, &out, append, nullptr);
  png_set_IHDR(png, info, spec.width, spec.height, spec.bit_depth, spec.color_type,
               spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!spec.palette.empty()) png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
  // For a palette picture, tRNS holds one alpha per entry, and entries past its end are opaque.
  // For grey and RGB it names a single colour that becomes transparent.
  if (!spec.trns_alpha.empty()) {
    png_set_tRNS(png, info, spec.trns_alpha.data(), static_cast<int>(spec.trns_alpha.size()), nullptr);
  } else if (spec.trns_colour) {
    png_set_tRNS(png, info, nullptr, 0, &spec.trns_value);
  }
  // Writes the chunks that come before the pixel data, so the palette and transparency must
  // already be set.
  png_write_info(png, info);
  std::vector<png_bytep> rows;
  for (const auto& row : spec.rows) rows.push_back(const_cast<png_bytep>(row.data()));
  // Takes the whole picture at once and makes the seven passes itself when it is interlaced, so
  // the rows are always given in plain order.
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

TEST(ImageFromPng, ConvertsEveryFormatTo8BitRgba) {
  png_color_16 grey_key = {};
  grey_key.gray = 7;
  png_color_16 rgb_key = {};
  rgb_key.red = 1, rgb_key.green = 2, rgb_key.blue = 3;
  struct Case {
    const char* name;
    PngSpec spec;
    std::vector<std::uint8_t> rgba;
  };
  // Expected pixels follow from the packed rows. In the 2-bit palette case 0b00011000 reads as
  // indexes 0, 1 and 2, and the last two bits are padding because the row has three pixels. In the
  // first case the alpha list has one entry, so index 0 is transparent and index 1 stays opaque.
  const std::vector<Case> cases = {
      {"palette with transparency",
       {2, 1, PNG_COLOR_TYPE_PALETTE, 8, {{0, 1}}, {{255, 0, 0}, {0, 255, 0}}, {0}},
       {255, 0, 0, 0, 0, 255, 0, 255}},
      {"palette, 2 bits",
       {3, 1, PNG_COLOR_TYPE_PALETTE, 2, {{0b00011000}}, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}},
       {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255}},
      {"grey, 1 bit", {2, 1, PNG_COLOR_TYPE_GRAY, 1, {{0b01000000}}}, {0, 0, 0, 255, 255, 255, 255, 255}},
      {"grey, 16 bits",
       {2, 1, PNG_COLOR_TYPE_GRAY, 16, {{0xff, 0xff, 0x80, 0x80}}},
       {255, 255, 255, 255, 128, 128, 128, 255}},
      {"grey with a transparent value",
       {2, 1, PNG_COLOR_TYPE_GRAY, 8, {{7, 8}}, {}, {}, true, grey_key},
       {7, 7, 7, 0, 8, 8, 8, 255}},
      {"grey and alpha", {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{10, 20}}}, {10, 10, 10, 20}},
      {"RGB, 16 bits", {1, 1, PNG_COLOR_TYPE_RGB, 16, {{0xff, 0xff, 0, 0, 0x01, 0x01}}}, {255, 0, 1, 255}},
      {"RGB with a transparent colour",
       {2, 1, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3, 1, 2, 4}}, {}, {}, true, rgb_key},
       {1, 2, 3, 0, 1, 2, 4, 255}},
      {"RGBA, 16 bits",
       {1, 1, PNG_COLOR_TYPE_RGBA, 16, {{0, 0, 0xff, 0xff, 0x12, 0x12, 0x80, 0x80}}},
       {0, 255, 18, 128}},
      {"RGBA, interlaced",
       {3,
        2,
        PNG_COLOR_TYPE_RGBA,
        8,
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
        {},
        {},
        false,
        {},
        true},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = image_from_png(write_png(c.spec));
    ASSERT_TRUE(image.ok()) << image.error();
    EXPECT_EQ(image->width, c.spec.width);
    EXPECT_EQ(image->height, c.spec.height);
    EXPECT_EQ(image->rgba, c.rgba);
  }
}

// Lets a test alter a chunk and still give it a matching CRC; the range passed in has to start at
// the chunk type, not at its length.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xffffffffu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xffffffffu;
}

TEST(ImageFromPng, DamagedInputIsAnErrorNotACrash) {
  const Image picture{{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160}, 2, 2};
  auto png = encode_png(picture);
  ASSERT_TRUE(png.ok()) << png.error();
  const std::vector<std::uint8_t> good = png.value();

  std::vector<std::uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
  std::vector<std::uint8_t> bad_crc = good;
  // Offset 29: 8 bytes of signature, 8 of length and type, 13 of data.
  bad_crc[8 + 8 + 13] ^= 0xff;  // the IHDR chunk's CRC
  // A well-formed header claiming 2,130,706,434 x 2 pixels: refused before
  // any pixel memory is taken.
  std::vector<std::uint8_t> huge = good;
  // Byte 16 is the top byte of the width, so the width 2 becomes 0x7f000002.
  huge[16] = 0x7f;
  // Covers the type at offset 12 and the 13 data bytes. Without the new CRC this case would fail
  // just as the bad CRC one does and never reach the size check.
  const std::uint32_t crc = crc32(huge.data() + 12, 4 + 13);
  for (int k = 0; k < 4; ++k) huge[29 + k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
  std::vector<std::uint8_t> not_png = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0};
  const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
      {"empty", {}},
      {"not a PNG", not_png},
      {"signature only", {good.begin(), good.begin() + 8}},
      {"truncated", truncated},
      {"bad CRC", bad_crc},
      {"huge", huge}};
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    auto image = image_from_png(bytes);
    ASSERT_FALSE(image.ok());
    EXPECT_FALSE(image.error().empty());
  }
}

TEST(EncodePng, RoundTripsPixelsAndRefusesWhatItCannotWrite) {
  Image picture{{}, 7, 3};
  // Values wrap at 256, so byte 7 is 259 - 256 = 3. As 37 is odd, all 84 bytes differ, and swapped
  // channels or pixels would show.
  for (int i = 0; i < 7 * 3 * 4; ++i) picture.rgba.push_back(static_cast<std::uint8_t>(i * 37));
  auto png = encode_png(picture);
  ASSERT_TRUE(png.ok()) << png.error();
  auto back = image_from_png(png.value());
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back->width, 7u);
  EXPECT_EQ(back->height, 3u);
  EXPECT_EQ(back->rgba, picture.rgba);

  // An empty picture is refused by the encoder itself, with its own text.
  auto empty = encode_png(Image{});
  ASSERT_FALSE(empty.ok());
  EXPECT_FALSE(empty.error().empty());

  // Leaves 83 bytes where 7 x 3 pixels need 84; the encoder has to notice the mismatch instead of
  // reading past the end.
  picture.rgba.pop_back();
  EXPECT_FALSE(encode_png(picture).ok());
}

}  // namespace
}  // namespace qv::fw
