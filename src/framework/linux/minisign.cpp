/*
 * Parses minisign public keys and signatures and checks data against them. The Base64 variants
 * unwrap a whole file that was encoded once more, then use the same parsers as plain text. Parsing
 * checks form only; verify does the cryptography, first over the data and then over the signature
 * together with its trusted comment, and succeeds only when both hold.
 */
#include "framework/linux/minisign.h"

#include <sodium.h>

#include <cstring>

#include "framework/text.h"

namespace qv::fw::minisign {
namespace {

// The space at the end of each prefix is part of the match.
constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";

// The file's lines without their line ends ("\n" or "\r\n").
std::vector<std::string_view> split_lines(std::string_view text) {
  // The views point into text, which must outlive them. A final line end adds no empty line:
  // "a\nb\n" gives two lines, "a\n\n" gives "a" and an empty one.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string_view text_of(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

Result<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
  // The fw:: is needed: without it the name would find this very function and recurse without end.
  auto bytes = fw::decode_base64(text);
  if (!bytes) return fail("not valid Base64");
  return bytes;
}

std::string key_id_hex(const KeyId& id) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Printed from the last byte to the first, as a little-endian number: bytes 01 02 03 04 05 06 07
  // 08 give 0807060504030201.
  for (auto it = id.rbegin(); it != id.rend(); ++it) {
    out += kHex[*it >> 4];
    out += kHex[*it & 0xF];
  }
  return out;
}

Result<PublicKey> parse_public_key(std::string_view file_text) {
  auto lines = split_lines(file_text);
  if (lines.size() < 2 || !lines[0].starts_with(kUntrusted))
    return fail("invalid public key: expected an \"untrusted comment: \" line followed by the key line");
  auto raw = decode_base64(lines[1]);
  if (!raw) return fail("invalid public key: the key line is " + raw.error());
  // The line decodes to 42 bytes: the algorithm in 0 to 1, the key id in 2 to 9 and the key in 10
  // to 41. The length test keeps the copies below in range.
  if (raw->size() != 2 + 8 + 32) return fail("invalid public key: the key line has the wrong length");
  if ((*raw)[0] != 'E' || (*raw)[1] != 'd') return fail("invalid public key: unsupported key algorithm");
  PublicKey key;
  std::memcpy(key.key_id.data(), raw->data() + 2, 8);
  std::memcpy(key.key.data(), raw->data() + 10, 32);
  return key;
}

Result<PublicKey> parse_public_key_base64(std::string_view base64) {
  auto file = decode_base64(base64);
  if (!file) return fail("invalid public key: " + file.error());
  // The view into the decoded bytes is valid during the call, and the parser copies what it keeps,
  // so nothing points into them afterwards.
  return parse_public_key(text_of(*file));
}

Result<Signature> parse_signature(std::string_view file_text) {
  auto lines = split_lines(file_text);
  if (lines.size() < 4) return fail("invalid signature: expected four lines");
  if (!lines[0].starts_with(kUntrusted))
    return fail("invalid signature: the first line must start with \"untrusted comment: \"");
  if (!lines[2].starts_with(kTrusted))
    return fail("invalid signature: the third line must start with \"trusted comment: \"");
  // Blank lines at the end are accepted, any other text there is not.
  for (std::size_t i = 4; i < lines.size(); ++i)
    if (!lines[i].empty()) return fail("invalid signature: unexpected text after the global signature");

  auto raw = decode_base64(lines[1]);
  if (!raw) return fail("invalid signature: the signature line is " + raw.error());
  if (raw->size() != 2 + 8 + 64) return fail("invalid signature: the signature line has the wrong length");
  Signature sig;
  // Case matters: "ED" signs a hash of the data, "Ed" the data itself. A public key carries "Ed"
  // for both.
  if ((*raw)[0] == 'E' && (*raw)[1] == 'D')
    sig.algorithm = Algorithm::Prehashed;
  else if ((*raw)[0] == 'E' && (*raw)[1] == 'd')
    sig.algorithm = Algorithm::Legacy;
  else
    return fail("invalid signature: unsupported signature algorithm");
  std::memcpy(sig.key_id.data(), raw->data() + 2, 8);
  std::memcpy(sig.signature.data(), raw->data() + 10, 64);
  // Kept byte for byte after the prefix, since the global signature covers exactly this text;
  // trimming it would break verify.
  sig.trusted_comment = std::string(lines[2].substr(kTrusted.size()));

  auto global = decode_base64(lines[3]);
  if (!global) return fail("invalid signature: the global signature is " + global.error());
  if (global->size() != 64) return fail("invalid signature: the global signature has the wrong length");
  std::memcpy(sig.global_signature.data(), global->data(), 64);
  return sig;
}

Result<Signature> parse_signature_base64(std::string_view base64) {
  auto file = decode_base64(base64);
  if (!file) return fail("invalid signature: " + file.error());
  return parse_signature(text_of(*file));
}

Status verify(const PublicKey& key, const Signature& sig, std::span<const std::uint8_t> data) {
  if (sodium_init() < 0) return fail("libsodium could not be initialised");
  // The ids are compared first to give a clear message for the wrong key; a match proves nothing
  // until the signature checks below.
  if (key.key_id != sig.key_id)
    return fail("signature verification failed: the signature was made with key " + key_id_hex(sig.key_id) +
                ", not with the trusted key " + key_id_hex(key.key_id));

  int bad;
  if (sig.algorithm == Algorithm::Prehashed) {
    // The prehashed form signs the unkeyed 64-byte BLAKE2b hash, so a shorter hash would fail
    // every valid signature.
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
    crypto_generichash(hash.data(), hash.size(), data.data(), data.size(), nullptr, 0);
    // Returns 0 for a valid signature, so any other value counts as bad.
    bad = crypto_sign_verify_detached(sig.signature.data(), hash.data(), hash.size(), key.key.data());
  } else {
    bad = crypto_sign_verify_detached(sig.signature.data(), data.data(), data.size(), key.key.data());
  }
  if (bad) return fail("signature verification failed: the data does not match its signature");

  // The global signature covers the 64 signature bytes and then the comment with nothing between:
  // a 20-byte comment makes 84 bytes. This ties the comment to this one signature, so one taken
  // from another file fails.
  std::vector<std::uint8_t> global(sig.signature.begin(), sig.signature.end());
  global.insert(global.end(), sig.trusted_comment.begin(), sig.trusted_comment.end());
  if (crypto_sign_verify_detached(sig.global_signature.data(), global.data(), global.size(), key.key.data()))
    return fail("signature verification failed: the trusted comment does not match its global signature");
  return {};
}

}  // namespace qv::fw::minisign
