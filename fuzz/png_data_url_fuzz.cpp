// A share card's data URL: strict Base64, then the PNG decoder.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/image.h"
#include "framework/text.h"
#include "share_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string url(reinterpret_cast<const char*>(data), size);
  auto bytes = qv::decode_png_data_url(url);
  // Refusing the input is a valid outcome; the checks below bind only accepted text.
  if (!bytes) return 0;
  // Accepted text is Base64 of the standard alphabet, nothing else.
  const std::string_view text = qv::fw::trim_whitespace(std::string_view(url).substr(url.find(',') + 1));
  // Without a comma, npos + 1 wraps to 0 and the whole text is checked.
  if (text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=") !=
      std::string_view::npos) {
    std::fprintf(stderr, "a data URL outside the Base64 alphabet was accepted\n");
    std::abort();
  }
  auto dims = qv::fw::png_dimensions(*bytes);
  auto image = qv::fw::image_from_png(*bytes);
  // Decoding may fail, but a decoded picture needs readable dimensions that agree with it and four
  // bytes per pixel: 3 x 2 takes 24. The cast comes first so the product is computed in size_t.
  if (image && (!dims || image->width != dims->first || image->height != dims->second ||
                image->rgba.size() != std::size_t(image->width) * image->height * 4)) {
    std::fprintf(stderr, "the decoded picture does not match its header\n");
    std::abort();
  }
  return 0;
}
