#include "framework/image.h"
#include <algorithm>

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <limits>
#include <new>

namespace qv::fw {
namespace {

// libpng reports errors through a callback and then longjmps back to the
// setjmp point. Everything the callbacks and the longjmp path touch lives in
// one job record reached through a pointer that never changes after setjmp,
// so no automatic variable of the setjmp frame is modified between the two.
struct PngJob {
  // Input (decode) or output (encode).
  const std::uint8_t* in = nullptr;
  std::size_t in_size = 0;
  std::size_t in_pos = 0;
  std::vector<std::uint8_t>* out = nullptr;
  // The first error message libpng gave; fixed storage, no allocation on the
  // error path.
  char message[256] = {};
};

void record_error(png_structp png, png_const_charp message) {
  auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
  if (job && job->message[0] == '\0') {
    std::strncpy(job->message, message ? message : "PNG error", sizeof job->message - 1);
  }
  // Jump back to the setjmp point ourselves: if this handler returned,
  // libpng would print the message to stderr before jumping.
  png_longjmp(png, 1);
}

void ignore_warning(png_structp, png_const_charp) {}

void read_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
  if (length > job->in_size - job->in_pos) png_error(png, "unexpected end of PNG data");
  std::memcpy(data, job->in + job->in_pos, length);
  job->in_pos += length;
}

void write_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
  // An exception must not unwind through libpng's C frames, and the jump
  // must not leave from inside a handler.
  bool allocated = true;
  try {
    job->out->insert(job->out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    allocated = false;
  }
  if (!allocated) png_error(png, "out of memory");
}

void flush_nothing(png_structp) {}

std::string job_error(const PngJob& job, const char* fallback) {
  return job.message[0] != '\0' ? std::string(job.message) : std::string(fallback);
}

constexpr std::uint32_t MAX_SIDE = kMaxPictureSide;
// The largest single allocation libpng may make for a chunk or for text it
// inflates, and how many ancillary chunks it keeps.
constexpr png_alloc_size_t kMaxChunkBytes = 1u << 20;
constexpr png_uint_32 kMaxCachedChunks = 64;
// Ancillary chunks that say nothing about the pixels (text, palette
// suggestions, colour profiles, metadata), each name ending in a NUL.
constexpr png_byte kSkippedChunks[] =
    "iCCP\0sPLT\0tEXt\0zTXt\0iTXt\0eXIf\0hIST\0tIME\0pHYs\0sCAL\0pCAL\0oFFs\0sBIT\0bKGD";
constexpr int kSkippedChunkCount = sizeof kSkippedChunks / 5;

// Decodes into image; returns false with job->message set on failure.
bool decode(PngJob* job, Image* image, std::vector<png_bytep>* rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job, record_error, ignore_warning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, job, read_bytes);
  png_set_user_limits(png, MAX_SIDE, MAX_SIDE);
  // A chunk's declared length is taken at its word before its data is
  // read: without these caps a tiny file can ask for a gigabyte. Only the
  // pixels matter here, so every chunk the decoder does not need is skipped
  // unread, whatever it claims.
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_set_chunk_cache_max(png, kMaxCachedChunks);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, kSkippedChunkCount);
  png_read_info(png, info);

  const png_byte color_type = png_get_color_type(png, info);
  const png_byte bit_depth = png_get_bit_depth(png, info);
  const bool has_trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;

  if (color_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (color_type == PNG_COLOR_TYPE_GRAY && bit_depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (has_trns) png_set_tRNS_to_alpha(png);
  if (bit_depth == 16) png_set_scale_16(png);
  if (color_type == PNG_COLOR_TYPE_GRAY || color_type == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  if (!(color_type & PNG_COLOR_MASK_ALPHA) && !has_trns) png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (png_get_bit_depth(png, info) != 8 || png_get_channels(png, info) != 4 ||
      png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) {
    png_error(png, "PNG could not be converted to 8-bit RGBA");
  }

  image->width = width;
  image->height = height;
  bool allocated = true;
  try {
    image->rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    rows->resize(height);
  } catch (const std::bad_alloc&) {
    allocated = false;
  }
  if (!allocated) png_error(png, "out of memory");
  for (png_uint_32 y = 0; y < height; ++y) {
    (*rows)[y] = image->rgba.data() + static_cast<std::size_t>(y) * width * 4;
  }
  png_read_image(png, rows->data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

bool encode(PngJob* job, const Image* image, std::vector<png_bytep>* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, job, record_error, ignore_warning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, job, write_bytes, flush_nothing);
  png_set_IHDR(png, info, image->width, image->height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows->data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

Result<std::pair<std::uint32_t, std::uint32_t>> png_dimensions(std::span<const std::uint8_t> png) {
  if (png.size() < 8 || png_sig_cmp(png.data(), 0, 8) != 0) return fail("not a PNG file");
  // The first chunk is IHDR: length 13, type, width and height big-endian.
  static constexpr std::uint8_t kIhdr[] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  if (png.size() < 24 || !std::equal(std::begin(kIhdr), std::end(kIhdr), png.begin() + 8))
    return fail("PNG header is missing");
  auto be32 = [&](std::size_t at) {
    return std::uint32_t(png[at]) << 24 | std::uint32_t(png[at + 1]) << 16 | std::uint32_t(png[at + 2]) << 8 |
           std::uint32_t(png[at + 3]);
  };
  const std::uint32_t width = be32(16), height = be32(20);
  if (width == 0 || height == 0) return fail("PNG picture has no pixels");
  if (width > kMaxPictureSide || height > kMaxPictureSide || std::uint64_t(width) * height > kMaxPicturePixels)
    return fail("PNG picture is too large (" + std::to_string(width) + "x" + std::to_string(height) + ")");
  return std::make_pair(width, height);
}

Result<Image> image_from_png(std::span<const std::uint8_t> png) {
  if (auto size = png_dimensions(png); !size) return fail(size.error());
  PngJob job;
  job.in = png.data();
  job.in_size = png.size();
  Image image;
  std::vector<png_bytep> rows;
  if (!decode(&job, &image, &rows)) return fail(job_error(job, "PNG decoder could not start"));
  return image;
}

Result<std::vector<std::uint8_t>> encode_png(const Image& image) {
  const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
  if (image.height != 0 && stride > std::numeric_limits<std::size_t>::max() / image.height) {
    return fail("image is too large");
  }
  if (image.rgba.size() < stride * image.height) return fail("image buffer is shorter than width x height x 4");
  std::vector<png_bytep> rows(image.height);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    // libpng only reads through these pointers when writing.
    rows[y] = const_cast<png_bytep>(image.rgba.data() + y * stride);
  }
  PngJob job;
  std::vector<std::uint8_t> out;
  job.out = &out;
  if (!encode(&job, &image, &rows)) return fail(job_error(job, "PNG encoder could not start"));
  return out;
}

}  // namespace qv::fw
