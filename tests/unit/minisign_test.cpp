/*
 * Checks the parser and verifier for minisign keys and signatures against files made by the real
 * minisign program. The Minisign fixture makes two keys and three signatures once for the whole
 * suite; each test copies those texts, changes the copy and sends it through parse_public_key,
 * parse_signature and verify, comparing the exact error text. Where a signature should verify,
 * minisign itself is asked as well. The MinisignKeys tests use fixed key text and Base64 strings
 * instead, so they also run where minisign is not installed.
 */
#include "framework/linux/minisign.h"

#include <gtest/gtest.h>

#include <functional>

#include "minisign_tool.h"
#include "shell_fixture.h"

namespace qv::fw::minisign {
namespace {

using test::base64;

// getline drops the line ends and yields no extra entry for the newline that closes the text, so a
// four-line file gives exactly four entries. join_lines puts a newline after each one, which
// restores such a file unchanged.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string join_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// Answers an empty string when the text does not decode.
std::string decoded(const std::string& b64) {
  auto bytes = decode_base64(b64);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// The span only borrows the string's bytes, so the string has to outlive every use of it.
std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Goes through key, signature and data in that order and answers the first error, so a bad key is
// reported even when the signature is bad too.
Status check(const std::string& pub_file, const std::string& sig_file, const std::string& data) {
  auto key = parse_public_key(pub_file);
  if (!key) return fail(key.error());
  auto sig = parse_signature(sig_file);
  if (!sig) return fail(sig.error());
  return verify(*key, *sig, bytes_of(data));
}

class Minisign : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. Without minisign it leaves everything empty, and
  // SetUp then skips each test.
  static void SetUpTestSuite() {
    if (!test::minisign_available()) return;
    dir_ = test::make_temp_dir("qv-minisign");
    data_ = "the package\n\x01\x02\xff bytes of an installer";
    test::write_file_text(dir_ / "package", data_);
    a_ = test::make_minisign_key(dir_, "a");
    b_ = test::make_minisign_key(dir_, "b");
    a_prehashed_ = test::minisign_sign(a_, dir_ / "package", false);
    a_legacy_ = test::minisign_sign(a_, dir_ / "package", true);
    // This writes package.minisig again, the same path as key A's prehashed signature. That does
    // no harm because minisign_sign has already read the earlier text into a_prehashed_.
    b_prehashed_ = test::minisign_sign(b_, dir_ / "package", false);
  }
  static void TearDownTestSuite() {
    // The error_code form keeps a failed removal from throwing out of the teardown.
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  void SetUp() override {
    if (!test::minisign_available()) GTEST_SKIP() << "minisign is not installed";
    // The helpers report failure only by an empty text, so a failed key or signature is caught
    // here, before a test could parse it.
    ASSERT_FALSE(a_.pub_file.empty() || b_.pub_file.empty() || a_prehashed_.empty() || a_legacy_.empty() ||
                 b_prehashed_.empty())
        << "minisign could not make the test keys and signatures";
  }

  // Shared by all tests of the suite and filled only once, so a test has to work on copies.
  static inline std::filesystem::path dir_;
  static inline std::string data_;
  static inline test::MinisignKey a_, b_;
  static inline std::string a_prehashed_, a_legacy_, b_prehashed_;
};

TEST_F(Minisign, SignaturesMadeByMinisign) {
  // Each case starts from a genuine signature by key A over the package and
  // changes one thing; an empty expectation means it verifies.
  struct Case {
    const char* name;
    std::string signature;
    std::function<void(std::vector<std::string>& sig_lines, std::string& data)> change;
    std::string error;
  };
  const std::string a_id = key_id_hex(parse_public_key(a_.pub_file)->key_id);
  const std::string b_id = key_id_hex(parse_public_key(b_.pub_file)->key_id);
  auto none = [](std::vector<std::string>&, std::string&) {};
  const std::vector<Case> cases = {
      {"prehashed", a_prehashed_, none, ""},
      {"legacy", a_legacy_, none, ""},
      {"prehashed, one byte of the data changed", a_prehashed_, [](auto&, std::string& d) { d[0] ^= 1; },
       "signature verification failed: the data does not match its signature"},
      {"legacy, data cut short", a_legacy_, [](auto&, std::string& d) { d.pop_back(); },
       "signature verification failed: the data does not match its signature"},
      {"signed by another key", b_prehashed_, none,
       "signature verification failed: the signature was made with key " + b_id + ", not with the trusted key " + a_id},
      {"another key's signature carrying the trusted key id", b_prehashed_,
       [&](std::vector<std::string>& l, std::string&) {
         // The raw signature line starts with two algorithm bytes and eight key id bytes, and so
         // does the key line. Copying bytes 2 to 9 from key A gets key B's signature past the id
         // comparison, so only the check of the signature itself can refuse it.
         std::string raw = decoded(l[1]);
         std::string a_raw = decoded(lines_of(a_.pub_file)[1]);
         raw.replace(2, 8, a_raw.substr(2, 8));
         l[1] = base64(raw);
       },
       "signature verification failed: the data does not match its signature"},
      {"trusted comment changed", a_prehashed_,
       [](std::vector<std::string>& l, std::string&) { l[2] = "trusted comment: timestamp:1700000001\tfile:package"; },
       "signature verification failed: the trusted comment does not match its global signature"},
      {"legacy, trusted comment changed", a_legacy_,
       [](std::vector<std::string>& l, std::string&) { l[2] += " (copy)"; },
       "signature verification failed: the trusted comment does not match its global signature"},
      {"signature line without its closing =", a_prehashed_,
       [](std::vector<std::string>& l, std::string&) {
         // The line decodes to 2 + 8 + 64 = 74 bytes, which is 24 groups of three and two bytes
         // over, hence one =. The global signature of 64 bytes leaves one byte over and ends in
         // two. A failed ASSERT here leaves only the lambda, not the test.
         ASSERT_EQ(l[1].back(), '=');
         l[1].pop_back();
       },
       "invalid signature: the signature line is not valid Base64"},
      {"global signature without its closing ==", a_prehashed_,
       [](std::vector<std::string>& l, std::string&) { l[3].resize(l[3].size() - 2); },
       "invalid signature: the global signature is not valid Base64"},
      {"unknown algorithm", a_prehashed_,
       [](std::vector<std::string>& l, std::string&) {
         std::string raw = decoded(l[1]);
         // Spoils the second algorithm byte and leaves the length as it was, so the algorithm is
         // the only thing left to complain about.
         raw[1] = 'X';
         l[1] = base64(raw);
       },
       "invalid signature: unsupported signature algorithm"},
      {"trusted comment line missing its prefix", a_prehashed_,
       [](std::vector<std::string>& l, std::string&) { l[2] = "comment: timestamp:1700000000"; },
       "invalid signature: the third line must start with \"trusted comment: \""},
      {"global signature missing", a_prehashed_, [](std::vector<std::string>& l, std::string&) { l.pop_back(); },
       "invalid signature: expected four lines"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto lines = lines_of(c.signature);
    // The changes index up to l[3], so the line count has to be certain before they run.
    ASSERT_EQ(lines.size(), 4u);
    std::string data = data_;
    c.change(lines, data);
    Status st = check(a_.pub_file, join_lines(lines), data);
    if (c.error.empty()) {
      EXPECT_TRUE(st.ok()) << st.error();
      // minisign agrees.
      test::write_file_text(dir_ / "case.minisig", join_lines(lines));
      // The package on disk is the unchanged one, so this holds only for cases that leave the data
      // alone; a verifying case that edited it would need its own file.
      EXPECT_TRUE(test::minisign_verifies(a_, dir_ / "package", dir_ / "case.minisig"));
    } else {
      EXPECT_FALSE(st.ok());
      EXPECT_EQ(st.error(), c.error);
    }
  }
}

TEST_F(Minisign, AlgorithmsAndTheManifestForm) {
  auto pre = parse_signature(a_prehashed_);
  auto legacy = parse_signature(a_legacy_);
  ASSERT_TRUE(pre.ok() && legacy.ok());
  EXPECT_EQ(pre->algorithm, Algorithm::Prehashed);
  EXPECT_EQ(legacy->algorithm, Algorithm::Legacy);
  EXPECT_EQ(pre->trusted_comment, "timestamp:1700000000\tfile:package");

  // The manifest and the updater setting carry the whole files in Base64;
  // Windows line ends are accepted.
  std::string crlf = a_prehashed_;
  // After the insert the newline sits at i + 1, so the search goes on at i + 2: "a\nb" becomes
  // "a\r\nb" and i moves from 1 to 3. A smaller step would find the same newline again and never
  // end.
  for (std::size_t i = 0; (i = crlf.find('\n', i)) != std::string::npos; i += 2) crlf.insert(i, "\r");
  auto key = parse_public_key_base64(base64(a_.pub_file));
  auto sig = parse_signature_base64(base64(crlf));
  ASSERT_TRUE(key.ok()) << key.error();
  ASSERT_TRUE(sig.ok()) << sig.error();
  EXPECT_TRUE(verify(*key, *sig, bytes_of(data_)).ok());

  // The key id is the one in the key's comment, where minisign leaves out
  // leading zeros.
  std::string id = key_id_hex(key->key_id);
  ASSERT_EQ(id.size(), 16u);
  // Cuts the leading zeros but at most 15 of the 16 digits: an id starting with 00 loses two, and
  // one of zeros alone keeps a single 0, because npos is capped at 15.
  id.erase(0, std::min(id.find_first_not_of('0'), std::size_t(15)));
  // The words before the id and the newline after it make this a match of the whole id, not of a
  // part.
  EXPECT_NE(a_.pub_file.find("public key " + id + "\n"), std::string::npos) << a_.pub_file;
}

TEST(MinisignKeys, PublicKeyFiles) {
  // The key the application is built with.
  const std::string dev = test::read_file_text(std::filesystem::path(QV_SOURCE_DIR) / "keys/updater-dev.pub");
  auto dev_key = parse_public_key_base64(base64(dev));
  ASSERT_TRUE(dev_key.ok()) << dev_key.error();
  EXPECT_EQ(key_id_hex(dev_key->key_id), "B6AD14377EB0F1D0");

  const std::string key_line = "RWTQ8bB+NxSttqa5NYdsMxWNkMxl+yu2Bk/amhIOSLu7WARuAJRN0ZMq";
  std::string unpadded = base64("untrusted comment: k\n" + key_line);
  ASSERT_EQ(unpadded.back(), '=');
  unpadded.pop_back();
  struct Case {
    const char* name;
    std::string base64_setting;
    std::string error;
  };
  // Each case passes the checks before the one it aims at. Cutting the key line to 52 characters
  // keeps 13 whole groups, valid Base64 of 39 bytes instead of 42; replacing only the last
  // character by ! keeps the length at 56.
  const std::vector<Case> cases = {
      {"only the key line", base64(key_line + "\n"),
       "invalid public key: expected an \"untrusted comment: \" line followed by the key line"},
      {"setting lacking its closing =", unpadded, "invalid public key: not valid Base64"},
      {"key line cut short", base64("untrusted comment: k\n" + key_line.substr(0, 52) + "\n"),
       "invalid public key: the key line has the wrong length"},
      {"key line not Base64", base64("untrusted comment: k\n" + key_line.substr(0, 55) + "!\n"),
       "invalid public key: the key line is not valid Base64"},
      {"a signature algorithm as the key's", base64("untrusted comment: k\nRUTQ" + key_line.substr(4) + "\n"),
       "invalid public key: unsupported key algorithm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto key = parse_public_key_base64(c.base64_setting);
    ASSERT_FALSE(key.ok());
    EXPECT_EQ(key.error(), c.error);
  }
}

// Two bytes fill 16 of the 18 bits in three characters, and the two spare bits must be zero. That
// is why aGk= decodes and aGl=, which differs only in the last spare bit, is refused.
TEST(MinisignKeys, Base64IsStrict) {
  struct Case {
    const char* text;
    bool ok;
  };
  for (const auto& c : std::vector<Case>{{"aGk=", true},
                                         {"aGk", false},
                                         {"aGk=\n", false},
                                         {" aGk=", false},
                                         {"aG k=", false},
                                         {"aGl=", false},  // bits after the last byte
                                         {"aGk-", false},  // URL-safe alphabet
                                         {"aGk==", false},
                                         {"", true}}) {
    SCOPED_TRACE(c.text);
    auto out = decode_base64(c.text);
    EXPECT_EQ(out.ok(), c.ok);
    // The empty text decodes successfully to nothing, so there is no "hi" to compare.
    if (c.ok && *c.text) {
      EXPECT_EQ(std::string(out->begin(), out->end()), "hi");
    }
  }
}

}  // namespace
}  // namespace qv::fw::minisign
