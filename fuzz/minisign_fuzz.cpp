// The updater's minisign key and signature parsers and the verification.
// The first byte chooses the parser; a signature that parses is verified
// against a fixed key over a fixed package.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

#include "framework/linux/minisign.h"

namespace {

namespace ms = qv::fw::minisign;

constexpr std::string_view kPublicKey =
    "untrusted comment: minisign public key E2C6F061D5A3E5EC\n"
    "RWTs5aPVYfDG4kzxyAsb5PwV7XBQdypWUOIRQmRocHN/zN+eVA7krVmJ\n";
constexpr std::string_view kPackage = "quorvel fuzz package\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const auto key = ms::parse_public_key(kPublicKey);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::span<const std::uint8_t> package(reinterpret_cast<const std::uint8_t*>(kPackage.data()), kPackage.size());
  switch (data[0] % 5) {
    case 0:
      (void)ms::parse_public_key(text);
      break;
    case 1:
      (void)ms::parse_public_key_base64(text);
      break;
    case 2:
    case 3: {
      auto sig = data[0] % 5 == 2 ? ms::parse_signature(text) : ms::parse_signature_base64(text);
      if (sig && key) (void)ms::verify(key.value(), *sig, package);
      break;
    }
    default:
      if (ms::decode_base64(text) &&
          text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=") !=
              std::string_view::npos) {
        std::fprintf(stderr, "Base64 outside the alphabet was accepted\n");
        std::abort();
      }
      break;
  }
  return 0;
}
