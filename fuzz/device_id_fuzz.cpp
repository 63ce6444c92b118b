// Whatever device-id.txt holds, the page's device-info call answers a
// device id that its JSON answer can carry.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "framework/text.h"
#include "fuzz_app.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& shell = qv::fuzz::shared_app();
  std::filesystem::create_directories(shell.config_dir());
  // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
  // before the call below.
  std::ofstream(shell.config_dir() / "device-id.txt", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  auto answer = shell.call("get_desktop_device_info", qv::fw::Json::object());
  // With exceptions off, malformed JSON gives a discarded value, which fails is_object() below and
  // reaches the report. That test comes first because looking up a key needs an object.
  auto info = qv::fw::Json::parse(answer.json, nullptr, false);
  if (!answer.ok || !info.is_object() || !info["deviceId"].is_string() || info["deviceId"].get<std::string>().empty() ||
      !qv::fw::is_valid_utf8(info["deviceId"].get<std::string>())) {
    std::fprintf(stderr, "device info answered %s\n", answer.json.c_str());
    std::abort();
  }
  return 0;
}
