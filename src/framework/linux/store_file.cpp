/*
 * Checks store file names, moves refused files aside, and seals or opens content with libsodium's
 * secretbox. seal writes magic, nonce and ciphertext into one buffer and unseal reads the same
 * layout back, so the two must change together. looks_protected tests just the magic, so sealed
 * bytes can be told from plain ones without a key.
 */
#include "framework/linux/store_file.h"

#include "framework/files.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace qv::fw {
namespace {

bool sodium_ready() {
  // The static runs sodium_init once even when several threads arrive together; its answer 1,
  // already initialised, counts as success like 0.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

Status check_store_name(std::string_view name) {
  auto refuse = [&](const char* why) {
    return Status(Error{"store: refused file name \"" + std::string(name) + "\": " + why});
  };
  if (name.empty()) return refuse("the name is empty");
  if (name.front() == '/') return refuse("absolute paths are not allowed");
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos)
    return refuse("path separators are not allowed");
  // Tested before the general dot rule, so that ".." gets the more exact message.
  if (name == "." || name == "..") return refuse("parent or current folder references are not allowed");
  if (name.front() == '.') return refuse("names beginning with a dot are not allowed");
  // As a signed char, a UTF-8 byte from 0x80 up would be negative and fall below 0x20, refusing
  // accented names.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f) return refuse("control characters are not allowed");
  if (name.size() > 255) return refuse("the name is too long");
  return {};
}

Result<std::filesystem::path> keep_aside(const std::filesystem::path& file) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  const std::string base = file.string() + ".refused-" + stamp;
  // link() refuses an existing target, unlike rename().
  for (int attempt = 1; attempt <= 100; ++attempt) {
    std::filesystem::path aside = attempt == 1 ? base : base + "-" + std::to_string(attempt);
    // The content keeps at least one name throughout: the new link exists before the old one is
    // removed. A second refusal within the same second gets "-2".
    if (::link(file.c_str(), aside.c_str()) == 0) {
      if (::unlink(file.c_str()) != 0) return fail("remove " + file.filename().string() + ": " + std::strerror(errno));
      return aside;
    }
    if (errno != EEXIST) return fail("keep " + file.filename().string() + " aside: " + std::strerror(errno));
  }
  return fail("keep " + file.filename().string() + " aside: too many refused copies");
}

bool looks_protected(std::string_view bytes) { return bytes.starts_with(kProtectedMagic); }

std::string seal(std::string_view plain, const StoreKeyBytes& key) {
  (void)sodium_ready();
  std::string out(kProtectedMagic.size() + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(),
                  '\0');
  auto* base = reinterpret_cast<unsigned char*>(out.data());
  std::memcpy(base, kProtectedMagic.data(), kProtectedMagic.size());
  unsigned char* nonce = base + kProtectedMagic.size();
  // Every call draws a fresh nonce; repeating one under the same key would expose how two contents
  // relate.
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                        plain.size(), nonce, key.data());
  return out;
}

Result<std::string> unseal(std::string_view sealed, const StoreKeyBytes& key) {
  if (!sodium_ready()) return fail("the crypto library could not be initialised");
  const std::size_t header = kProtectedMagic.size() + crypto_secretbox_NONCEBYTES;
  // The smallest accepted size is 4 + 24 + 16 = 44 bytes, sealed empty content. Anything shorter
  // would make the subtractions below wrap around.
  if (!looks_protected(sealed) || sealed.size() < header + crypto_secretbox_MACBYTES)
    return fail("not a protected file");
  const auto* base = reinterpret_cast<const unsigned char*>(sealed.data());
  const unsigned char* nonce = base + kProtectedMagic.size();
  const std::size_t cipher_len = sealed.size() - header;
  std::string plain(cipher_len - crypto_secretbox_MACBYTES, '\0');
  // The tag is verified first, so a wrong key and altered bytes both end in this one error.
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), base + header, cipher_len, nonce,
                                 key.data()) != 0)
    return fail("the content does not decrypt with this user's key");
  return plain;
}

}  // namespace qv::fw
