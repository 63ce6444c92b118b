// A store file name from the page: an accepted name stays one plain entry
// of the per-user folder.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "framework/linux/store_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  if (!qv::fw::check_store_name(name)) return 0;
  const std::filesystem::path dir = "/home/user/.config/app";
  const std::filesystem::path file = (dir / name).lexically_normal();
  if (file.parent_path() != dir || file.filename() != name || name.front() == '.' ||
      name.find('\0') != std::string_view::npos) {
    std::fprintf(stderr, "an accepted store name leaves the folder\n");
    std::abort();
  }
  return 0;
}
