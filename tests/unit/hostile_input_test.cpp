// Hostile input at the shell's doors: each case below once crashed, froze or
// lost data; its reproducer is kept under fuzz/regressions/ as well.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "framework/image.h"
#include "framework/ipc.h"
#include "framework/json.h"
#include "framework/linux/minisign.h"
#include "framework/linux/store_file.h"
#include "framework/single_instance.h"
#include "framework/text.h"
#include "plugin_call.h"
#include "share_image.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using fw::Json;
using test::call_and_wait;
using test::ShellApp;
using test::slurp;

// A missing file is recorded as a failure but does not stop the caller, because the fatal gtest
// assertions cannot be used in a function that returns a value.
std::string reproducer(const std::string& target, const std::string& name) {
  const fs::path path = fs::path(QV_SOURCE_DIR) / "fuzz" / "regressions" / target / name;
  EXPECT_TRUE(fs::exists(path)) << path;
  return slurp(path);
}

// Balanced arrays: nested(2) is "[[]]", which is two levels deep.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// ---------------------------------------------------------------- UTF-8

TEST(Utf8, RefusesWhatTheEncodingForbids) {
  // Accepted and refused sequences sit on both sides of each boundary: E0 A0 80 passes while E0 9F
  // BF, one code point lower, is refused because U+07FF fits in two bytes. The lead byte alone
  // does not decide; for E0, ED, F0 and F4 the second byte has a narrower range.
  const std::pair<const char*, bool> cases[] = {
      {"plain", true},
      {"\xc3\xa9 \xe8\xae\xbe \xf0\x9f\x98\x80", true},  // two, three and four bytes
      {"\xe0\xa0\x80", true},                            // U+0800, the first three-byte form
      {"\xed\x9f\xbf", true},                            // U+D7FF, just below the surrogates
      {"\xee\x80\x80", true},                            // U+E000, just above them
      {"\xf4\x8f\xbf\xbf", true},                        // U+10FFFF
      {"\xc0\x80", false},                               // overlong NUL, two bytes
      {"\xe0\x80\x80", false},                           // overlong NUL, three bytes
      {"\xe0\x9f\xbf", false},                           // overlong U+07FF
      {"\xf0\x8f\xbf\xbf", false},                       // overlong U+FFFF
      {"\xed\xa0\x80", false},                           // U+D800, a surrogate
      {"\xed\xbf\xbf", false},                           // U+DFFF
      {"\xf4\x90\x80\x80", false},                       // U+110000
      {"\xf5\x80\x80\x80", false},
      {"\xe8\xae", false},  // cut short
      {"\x80", false},
  };
  // The text is printed escaped, since several cases are not valid UTF-8 and would garble the test
  // output.
  for (const auto& [text, valid] : cases) EXPECT_EQ(fw::is_valid_utf8(text), valid) << testing::PrintToString(text);
}

TEST(DeviceInfo, AnIdThatIsNotUtf8IsReplacedAndTheCallAnswers) {
  for (const char* name : {"overlong-nul-e0-80-80", "surrogate-ed-a0-80", "past-10ffff-f4-90-80-80"}) {
    SCOPED_TRACE(name);
    ShellApp shell;
    const fs::path file = shell.home / "config" / shell.app->context().config.identifier / "device-id.txt";
    fs::create_directories(file.parent_path());
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the shell is asked for the id.
    std::ofstream(file, std::ios::binary) << reproducer("device_id", name);
    auto a = call_and_wait(shell, "get_desktop_device_info");
    ASSERT_TRUE(a.ok) << a.error;
    const std::string id = a.value["deviceId"];
    // 36 characters is the length of a UUID in its hyphenated text form. Comparing the file with
    // the answer then shows that the replacement was also stored, so the bad id does not come back
    // on the next read.
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(slurp(file), id);
  }
}

// ---------------------------------------------------------------- answers

TEST(Ipc, AnswersThatCannotBeWrittenAndThrowingBodiesBecomeErrors) {
  // Records every answer the responder gives, so each step can check both that there was exactly
  // one and what it said.
  std::vector<std::pair<bool, std::string>> answers;
  auto sink = [&](bool ok, std::string json) { answers.emplace_back(ok, std::move(json)); };
  // The three bytes are not valid UTF-8, so this value cannot be written as JSON. The call asked
  // for a success, yet the page has to receive an error in its place.
  fw::Responder(sink).resolve(Json{{"deviceId", "\xe0\x80\x80"}});
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_FALSE(answers[0].first);
  // The error text is itself sent as a JSON string, so it is parsed before its beginning is
  // compared.
  EXPECT_TRUE(Json::parse(answers[0].second).get<std::string>().starts_with("the answer could not be written as JSON"))
      << answers[0].second;

  answers.clear();
  fw::Responder(sink).reject("no such file: \xe0\x80\x80");
  ASSERT_EQ(answers.size(), 1u);
  // A rejection keeps its readable part. E0 may not be followed by 80 and a lone 80 starts
  // nothing, so each of the three bytes becomes its own replacement character.
  EXPECT_EQ(answers[0], std::make_pair(false, Json("no such file: \ufffd\ufffd\ufffd").dump()));

  answers.clear();
  fw::Responder responder(sink);
  // A false result means the body threw; by then the responder has already been given the
  // rejection, so the caller has nothing left to answer.
  EXPECT_FALSE(fw::answer_exception(responder, [] { throw std::runtime_error("disk on fire"); }));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], std::make_pair(false, Json("the command failed: disk on fire").dump()));
}

// ---------------------------------------------------------------- PNG

std::vector<std::uint8_t> png_of(const std::string& data_url) {
  // On failure this records the error and returns an empty picture, so the caller's own checks
  // still run.
  auto bytes = decode_png_data_url(data_url);
  EXPECT_TRUE(bytes.ok()) << bytes.error();
  return bytes.ok() ? *bytes : std::vector<std::uint8_t>{};
}

TEST(ImageFromPng, ChunksClaimingHugeLengthsAreErrors) {
  for (const char* chunk : {"sPLT", "tEXt", "zTXt"}) {
    SCOPED_TRACE(chunk);
    auto png = png_of(reproducer("png_data_url", std::string(chunk) + "-claims-a-gigabyte"));
    // Shows that the data URL decoded in full, so the error expected below comes from the PNG
    // reader and not from an earlier step.
    EXPECT_EQ(png.size(), 57u);
    auto image = fw::image_from_png(png);
    ASSERT_FALSE(image.ok());
    EXPECT_FALSE(image.error().empty());
  }
}

using Bytes = std::vector<std::uint8_t>;

// One PNG chunk: length, type, data and CRC.
Bytes png_chunk(const std::string& type, const Bytes& data) {
  Bytes chunk;
  // PNG stores its integers with the highest byte first: a length of 13 is written as 00 00 00 0d.
  auto put32 = [&chunk](std::uint32_t v) {
    for (int k = 0; k < 4; ++k) chunk.push_back(std::uint8_t(v >> (24 - 8 * k)));
  };
  put32(static_cast<std::uint32_t>(data.size()));
  chunk.insert(chunk.end(), type.begin(), type.end());
  chunk.insert(chunk.end(), data.begin(), data.end());
  std::uint32_t crc = 0xffffffffu;
  // Starts at 4 because a chunk's CRC covers its type and data but not its length field.
  for (std::size_t i = 4; i < chunk.size(); ++i) {
    crc ^= chunk[i];
    // The term 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
    // polynomial is applied only for set bits, without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  put32(crc ^ 0xffffffffu);
  return chunk;
}

// The chunks the caps and the skipping must leave alone: a big text chunk
// is skipped unread, and pixel data in one IDAT chunk far past the 1 MiB an
// ancillary chunk may take still decodes.
TEST(ImageFromPng, LargeChunksOfAGoodPictureStillDecode) {
  // 1024 x 512 pixels of four bytes make 2 MiB. Noise hardly compresses, which is what carries the
  // encoded pixel data past 1 MiB; a flat picture would shrink to almost nothing and test nothing.
  fw::Image noise{{}, 1024, 512};
  std::uint32_t x = 12345;
  for (std::size_t i = 0; i < std::size_t(noise.width) * noise.height * 4; ++i) {
    // Unsigned arithmetic wraps, so the sequence is the same on every run. The top byte is used
    // because the low bits of such a generator repeat after a short period.
    x = x * 1103515245u + 12345u;
    noise.rgba.push_back(std::uint8_t(x >> 24));
  }
  auto encoded = fw::encode_png(noise);
  ASSERT_TRUE(encoded.ok());
  // Rebuilt as signature, IHDR, one big tEXt, all pixel data in one IDAT, IEND.
  const Bytes& in = *encoded;
  Bytes idat;
  // Skips the 8-byte signature and the 25-byte IHDR chunk (length 4, type 4, data 13, CRC 4).
  // Every chunk has at least 12 bytes around its data, so the loop stops when fewer are left.
  for (std::size_t at = 8 + 25; at + 12 <= in.size();) {
    // The first byte is widened before the shift, so that a high bit in it cannot turn the length
    // negative.
    const std::size_t len = std::size_t(in[at]) << 24 | in[at + 1] << 16 | in[at + 2] << 8 | in[at + 3];
    if (std::string(in.begin() + at + 4, in.begin() + at + 8) == "IDAT")
      idat.insert(idat.end(), in.begin() + at + 8, in.begin() + at + 8 + len);
    // Moves past length, type and CRC, 12 bytes together, plus the data.
    at += 12 + len;
  }
  // Guards the premise: were the joined pixel data smaller than 1 MiB, the decode below would pass
  // without touching the case this test is for.
  ASSERT_GT(idat.size(), 1u << 20);
  // A tEXt chunk holds a keyword, a NUL and then the text; the resize adds 3 MiB of text after the
  // NUL.
  Bytes text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
  text.resize(text.size() + (3u << 20), 'x');
  Bytes png(in.begin(), in.begin() + 8 + 25);
  for (const Bytes& chunk : {png_chunk("tEXt", text), png_chunk("IDAT", idat), png_chunk("IEND", {})})
    png.insert(png.end(), chunk.begin(), chunk.end());

  auto image = fw::image_from_png(png);
  ASSERT_TRUE(image.ok()) << image.error();
  EXPECT_EQ(image->rgba, noise.rgba);
}

// ---------------------------------------------------------------- Base64

TEST(Base64, EveryByteOutsideTheAlphabetIsRefused) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int b = 0; b < 256; ++b) {
    // Byte 0 is tested like the others: appending a char keeps the NUL, and searching the alphabet
    // for it finds nothing because a std::string search does not see the terminator. In all 65
    // values pass, the 64 letters of the alphabet and the padding.
    const char c = static_cast<char>(b);
    // "aGk" and one more character: three bytes when that is in the
    // alphabet, "hi" when it is the padding.
    auto out = fw::decode_base64(std::string("aGk") + c);
    EXPECT_EQ(out.ok(), alphabet.find(c) != std::string::npos || c == '=') << "byte " << b;
    if (!out.ok()) {
      EXPECT_EQ(out.error(), "invalid base64 at offset 3") << "byte " << b;
    }
  }
  EXPECT_FALSE(decode_png_data_url(reproducer("png_data_url", "base64-byte-outside-alphabet")).ok());
  // The first byte of this reproducer is not part of the key line, so it is dropped before the
  // line is set under a comment line.
  const std::string key_line = reproducer("minisign", "key-line-byte-outside-alphabet").substr(1);
  auto key = fw::minisign::parse_public_key("untrusted comment: minisign public key\n" + key_line + "\n");
  ASSERT_FALSE(key.ok());
  EXPECT_EQ(key.error(), "invalid public key: the key line is not valid Base64");
}

// ---------------------------------------------------------------- JSON depth

TEST(JsonDepth, DocumentsDeeperThanTheLimitAreRefusedBeforeParsing) {
  // An empty expected error means the text must parse. An object counts as a level just as an
  // array does: {"a": ...} around 63 arrays makes 64 and passes, around 64 arrays it makes 65 and
  // is refused.
  const std::string too_deep = "JSON is nested deeper than 64 levels";
  const std::pair<std::string, std::string> cases[] = {
      {nested(64), ""},
      {nested(65), too_deep},
      {R"({"a":)" + nested(63) + "}", ""},
      {R"({"a":)" + nested(64) + "}", too_deep},
      {"[\"" + std::string(100, '[') + "\"]", ""},      // brackets inside a string
      {"[\"\\\"" + std::string(100, '{') + "\"]", ""},  // after an escaped quote
      {std::string(100000, '['), too_deep},             // refused before the parser sees it is cut short
      {"[1,", "not valid JSON"},
  };
  for (const auto& [text, error] : cases) {
    auto parsed = fw::parse_json(text);
    // Only the first 80 characters are shown on failure, since one case is 100,000 characters
    // long.
    EXPECT_EQ(parsed.ok() ? std::string() : parsed.error(), error) << text.substr(0, 80);
  }
}

TEST(JsonDepth, PageCallsAndLaterLaunchesNestedTooDeepAreRefused) {
  // A refused call is still answered: its id comes from the top level.
  auto message = fw::parse_ipc_message(reproducer("ipc", "args-nested-100000-deep"));
  EXPECT_EQ(message.error, "malformed IPC message: JSON is nested deeper than 64 levels");
  EXPECT_EQ(message.id, 41);
  auto fine = fw::parse_ipc_message(R"({"id":42,"cmd":"get_desktop_device_info"})");
  EXPECT_EQ(fine.error, "");
  EXPECT_EQ(fine.id, 42);
  EXPECT_EQ(fine.command, "get_desktop_device_info");
  // A call without arguments gets an empty object, not null, so a command can look up its
  // arguments in the same way either way.
  EXPECT_EQ(fine.args, Json::object());

  EXPECT_FALSE(fw::decode_instance_message(reproducer("instance_message", "args-nested-65-deep")));
  auto launch = fw::decode_instance_message(R"({"args":["quorvel-desktop",1,"--autostart"],"cwd":"/w"})");
  ASSERT_TRUE(launch);
  // The number among the arguments is left out, and the strings around it keep their order.
  EXPECT_EQ(launch->args, (std::vector<std::string>{"quorvel-desktop", "--autostart"}));
  EXPECT_EQ(launch->cwd, "/w");
}

class RefusedStoreFile : public ::testing::Test {
 protected:
  // Runs before the test body, so any ShellApp built there starts with the variable already set.
  // It is not restored afterwards and stays in force for later tests in the same process.
  RefusedStoreFile() { setenv("QUORVEL_SECRET_SERVICE", "off", 1); }
};

// Runs the same refusal for a plain and for a sealed store file. Each must load as an empty store,
// leave its bytes under another name and then be able to save again.
TEST_F(RefusedStoreFile, IsKeptAsideAndTheStoreStartsAfresh) {
  struct Case {
    const char* reproducer;
    const char* file;
    bool sealed;
  };
  for (const Case& c : {Case{"layout-nested-2900-deep", "quorvel-desktop.dat", false},
                        Case{"session-nested-2900-deep", "quorvel-auth.dat", true}}) {
    SCOPED_TRACE(c.reproducer);
    ShellApp shell;
    const fs::path dir = shell.home / "config" / shell.app->context().config.identifier;
    fs::create_directories(dir);
    // The first byte of the reproducer is not store content and is dropped.
    std::string content = reproducer("store_file", c.reproducer).substr(1);
    if (c.sealed) {
      // The key has to be on disk before the load, and be the same one used for sealing, or the
      // shell could not open the content and would refuse it for another reason than its depth.
      fw::StoreKeyBytes key{};
      key.fill(3);
      std::ofstream(dir / ".store-key", std::ios::binary).write(reinterpret_cast<const char*>(key.data()), 32);
      content = fw::seal(content, key);
    }
    std::ofstream(dir / c.file, std::ios::binary) << content;

    // Only the load is captured. The capture is ended before the first assertion that can leave
    // the test, so it is not left running into the next one.
    testing::internal::CaptureStderr();
    auto loaded = call_and_wait(shell, "plugin:store|load", {{"path", c.file}});
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(loaded.ok) << loaded.error;
    const Json rid = loaded.value;
    // The depth message shows that the sealed file was opened first and then refused for its
    // nesting, not for its key.
    EXPECT_NE(log.find("JSON is nested deeper than 64 levels"), std::string::npos) << log;
    EXPECT_EQ(call_and_wait(shell, "plugin:store|length", {{"rid", rid}}).value, 0);

    // The refused content is still on disk under another name.
    std::vector<fs::path> aside;
    // The directory may hold other files, such as the key, so the copy is picked out by its
    // prefix. Exactly one is expected for one refusal.
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().starts_with(std::string(c.file) + ".refused-")) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    // The copy is compared with the bytes as they were written, so for the sealed case it must
    // still be sealed.
    EXPECT_EQ(slurp(aside[0]), content);
    EXPECT_NE(log.find(aside[0].filename().string()), std::string::npos) << log;

    // The next save writes a new file that reads back; the copy stays.
    ASSERT_TRUE(call_and_wait(shell, "plugin:store|set", {{"rid", rid}, {"key", "k"}, {"value", nested(10)}}).ok);
    ASSERT_TRUE(call_and_wait(shell, "plugin:store|save", {{"rid", rid}}).ok);
    // Reloading takes the value from the file, so the read below tests what was saved and not what
    // was still in memory. A successful get answers with the value and true.
    ASSERT_TRUE(call_and_wait(shell, "plugin:store|reload", {{"rid", rid}}).ok);
    EXPECT_EQ(call_and_wait(shell, "plugin:store|get", {{"rid", rid}, {"key", "k"}}).value,
              Json::array({nested(10), true}));
    EXPECT_EQ(slurp(aside[0]), content);
  }
}

TEST_F(RefusedStoreFile, AnEarlierCopyKeptAsideIsNeverReplaced) {
  const fs::path dir = test::make_temp_dir("qv-aside");
  const fs::path file = dir / "quorvel-desktop.dat";
  std::vector<std::string> contents;
  for (int i = 0; i < 3; ++i) {
    contents.push_back("refused " + std::to_string(i));
    std::ofstream(file, std::ios::binary) << contents.back();
    auto aside = fw::keep_aside(file);
    ASSERT_TRUE(aside.ok()) << aside.error();
    // The file has to be gone, since the next round writes the same name again.
    EXPECT_FALSE(fs::exists(file));
  }
  std::vector<std::string> kept;
  for (const auto& e : fs::directory_iterator(dir)) kept.push_back(slurp(e.path()));
  // Directory order is unspecified, so the copies are sorted; "refused 0" to "refused 2" then
  // match the order of writing. Whole-list equality also rules out an overwritten copy or a
  // leftover file.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, contents) << "three refusals in one second keep three copies";
  fs::remove_all(dir);
}

// Setting an oversized value succeeds; the limit is met at the save, which has to leave the
// earlier good file as it was.
TEST_F(RefusedStoreFile, ASaveTheNextLoadWouldRefuseIsNotWritten) {
  ShellApp shell;
  auto loaded = call_and_wait(shell, "plugin:store|load", {{"path", "quorvel-desktop.dat"}});
  ASSERT_TRUE(loaded.ok) << loaded.error;
  const Json rid = loaded.value;
  ASSERT_TRUE(call_and_wait(shell, "plugin:store|set", {{"rid", rid}, {"key", "a"}, {"value", "kept"}}).ok);
  ASSERT_TRUE(call_and_wait(shell, "plugin:store|save", {{"rid", rid}}).ok);
  const fs::path file = shell.home / "config" / shell.app->context().config.identifier / "quorvel-desktop.dat";
  const std::string before = slurp(file);

  // 17 MiB in a single value is enough to make the saved file too large.
  ASSERT_TRUE(
      call_and_wait(shell, "plugin:store|set", {{"rid", rid}, {"key", "b"}, {"value", std::string(17u << 20, 'x')}})
          .ok);
  auto saved = call_and_wait(shell, "plugin:store|save", {{"rid", rid}});
  ASSERT_FALSE(saved.ok);
  EXPECT_NE(saved.error.find("larger than"), std::string::npos) << saved.error;
  // Comparing whole contents shows that the failed save neither emptied nor half wrote the file.
  EXPECT_EQ(slurp(file), before);
}

}  // namespace
}  // namespace qv
