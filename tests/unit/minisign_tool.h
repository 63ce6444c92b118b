// Keys and signatures made by the real minisign program, for the tests of
// the updater's signature checks.
#pragma once

#include <sodium.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace qv::test {

inline bool minisign_available() { return std::system("minisign -v >/dev/null 2>&1") == 0; }

inline std::string read_file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void write_file_text(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string base64(const std::string& bytes) {
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

struct MinisignKey {
  std::filesystem::path pub, sec;
  std::string pub_file;  // the public-key file's text
};

// A new unencrypted key pair in `dir` named `name`; empty pub_file on failure.
inline MinisignKey make_minisign_key(const std::filesystem::path& dir, const std::string& name) {
  MinisignKey key{dir / (name + ".pub"), dir / (name + ".key"), {}};
  std::string cmd = "minisign -G -W -p '" + key.pub.string() + "' -s '" + key.sec.string() + "' >/dev/null 2>&1";
  if (std::system(cmd.c_str()) == 0) key.pub_file = read_file_text(key.pub);
  return key;
}

// Signs `file` (prehashed, or the legacy format) and answers the signature
// file's text; empty on failure.
inline std::string minisign_sign(const MinisignKey& key, const std::filesystem::path& file, bool legacy,
                                 const std::string& trusted_comment = "timestamp:1700000000\tfile:package") {
  auto sig = file.string() + (legacy ? ".legacy" : "") + ".minisig";
  std::string cmd = std::string("minisign -S") + (legacy ? " -l" : "") + " -s '" + key.sec.string() + "' -m '" +
                    file.string() + "' -x '" + sig + "' -t '" + trusted_comment + "' >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return {};
  return read_file_text(sig);
}

// minisign's own verdict on a signature file.
inline bool minisign_verifies(const MinisignKey& key, const std::filesystem::path& file,
                              const std::filesystem::path& sig) {
  std::string cmd = "minisign -V -q -p '" + key.pub.string() + "' -m '" + file.string() + "' -x '" + sig.string() +
                    "' >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

}  // namespace qv::test
