// The page's message text through the framework's IPC entry: parsing,
// admission, the command dispatcher and the store and event plugins.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/ipc.h"
#include "fuzz_app.h"

namespace {

// Plugins that reach a desktop service or the network are left out; their
// argument decoding is reached through the store and event commands.
bool fuzzed(const std::string& command) {
  if (!command.starts_with("plugin:")) return true;
  return command.starts_with("plugin:store|") || command.starts_with("plugin:event|") ||
         command.starts_with("plugin:resources|");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& shell = qv::fuzz::shared_app();
  auto message = qv::fw::parse_ipc_message(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!message.error.empty() || !fuzzed(message.command)) return 0;
  (void)shell.call(std::move(message.command), std::move(message.args));
  return 0;
}
