// Files of the key-value store and their helpers: bounded reads, atomic
// writes, the page-supplied file name check and the protected file format.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "framework/files.h"
#include "framework/result.h"

namespace qv::fw {

// A store file name as the page sends it: one plain name inside the
// per-user folder. Refuses empty and absolute names, separators, parent
// references, hidden names (the folder's own key and temporary files begin
// with a dot) and control characters.
Status check_store_name(std::string_view name);

// Moves a store file whose content was refused out of the way, to
// "<name>.refused-<UTC time>" beside it (with "-2", "-3"... when that is
// taken), so that the next save starts a new file and the old content
// stays for the user. Never replaces an existing file; answers the new path.
Result<std::filesystem::path> keep_aside(const std::filesystem::path& file);

using StoreKeyBytes = std::array<std::uint8_t, 32>;

// Protected files: "QVP1", a random 24-byte nonce, then the authenticated
// ciphertext (XSalsa20-Poly1305) of the plain content.
inline constexpr std::string_view kProtectedMagic = "QVP1";
bool looks_protected(std::string_view bytes);
std::string seal(std::string_view plain, const StoreKeyBytes& key);
Result<std::string> unseal(std::string_view sealed, const StoreKeyBytes& key);

}  // namespace qv::fw
