// minisign signatures, checked with libsodium: the updater accepts a
// downloaded package only when its signature verifies against the built-in
// public key.
//
// A public-key file is two lines: "untrusted comment: ..." and the Base64 of
// "Ed" + 8-byte key id + 32-byte Ed25519 key. A signature file is four:
// "untrusted comment: ...", the Base64 of the algorithm ("ED": the signature
// covers the BLAKE2b-512 hash of the data; legacy "Ed": the data itself) +
// key id + 64-byte signature, "trusted comment: <text>", and the Base64 of
// the global signature over signature || text. Base64 is the standard
// alphabet with its padding; text that lacks its closing "=" is refused.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/result.h"

namespace qv::fw::minisign {

using KeyId = std::array<std::uint8_t, 8>;

struct PublicKey {
  KeyId key_id{};
  std::array<std::uint8_t, 32> key{};
};

enum class Algorithm { Prehashed, Legacy };

struct Signature {
  Algorithm algorithm = Algorithm::Prehashed;
  KeyId key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;  // the text after "trusted comment: "
  std::array<std::uint8_t, 64> global_signature{};
};

// Strict Base64 (standard alphabet, padding required, nothing else allowed).
Result<std::vector<std::uint8_t>> decode_base64(std::string_view text);

// The key id as 16 upper-case hex digits, most significant first (minisign
// prints the same number without leading zeros).
std::string key_id_hex(const KeyId& id);

Result<PublicKey> parse_public_key(std::string_view file_text);
// The form the updater setting carries: the whole public-key file in Base64.
Result<PublicKey> parse_public_key_base64(std::string_view base64);

Result<Signature> parse_signature(std::string_view file_text);
// The form an update manifest carries: the whole signature file in Base64.
Result<Signature> parse_signature_base64(std::string_view base64);

// Key id match, the signature over the (hashed) data, then the global
// signature that binds the trusted comment.
Status verify(const PublicKey& key, const Signature& signature, std::span<const std::uint8_t> data);

}  // namespace qv::fw::minisign
