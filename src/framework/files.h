// Files the shell writes for itself: read with a bound, replaced atomically.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "framework/result.h"

namespace qv::fw {

// Reads a whole regular file of at most `max_bytes`; nullopt when it does
// not exist.
Result<std::optional<std::string>> read_file_bounded(const std::filesystem::path& path, std::size_t max_bytes);

// Writes `bytes` to a temporary file in the target's folder, syncs it, gives
// it `mode` and renames it over the target, so a reader sees the old or the
// new content and never a torn file.
Status write_file_atomic(const std::filesystem::path& target, std::string_view bytes, mode_t mode);

// Writes all of `bytes` to `fd`, retrying after interruptions.
bool write_all(int fd, std::string_view bytes);

}  // namespace qv::fw
