// Installing an update here: the package is this program's own executable,
// which takes the place of the running one with a single rename. A crash or
// a power cut at any moment leaves either the old program or the new one at
// the path, never a torn file; the running process keeps its own copy.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "framework/result.h"

namespace qv::fw {

// Accepts only an ELF executable (or position-independent executable) of
// this machine's kind: same word size, byte order and machine type.
Status check_program_for_this_machine(std::span<const std::uint8_t> bytes);

// Checks `bytes`, writes them to a temporary file in `program`'s folder (the
// same file system; mode 0755; flushed to disk) and renames that file over
// `program`. On any failure `program` is left exactly as it was and the
// temporary file is removed. `before_rename` runs between the write and the
// rename (the test build stops there when asked).
Status replace_program(const std::filesystem::path& program, std::span<const std::uint8_t> bytes,
                       const std::function<void()>& before_rename = {});

// The temporary files of replace_program are named "." + the program's file
// name + this + six characters.
inline constexpr const char* kUpdateFileMarker = ".update-";

// Removes the temporary files that an install cut short (the process killed
// between write and rename) left beside `program`. A file that a running
// install still holds is kept.
void remove_stray_update_files(const std::filesystem::path& program);

}  // namespace qv::fw
