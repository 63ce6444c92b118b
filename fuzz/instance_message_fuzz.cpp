// What a later launch writes to the single-instance socket.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/single_instance.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto message = qv::fw::decode_instance_message(std::string_view(reinterpret_cast<const char*>(data), size));
  (void)message;
  return 0;
}
