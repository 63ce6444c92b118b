// Installing an update here: the package is this program's own executable,
// which takes the place of the running one with a single rename. A crash or
// a power cut at any moment leaves either the old program or the new one at
// the path, never a torn file; the running process keeps its own copy.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "framework/result.h"

namespace qv::fw {

// Accepts only an ELF executable (or position-independent executable) of
// this machine's kind: same word size, byte order and machine type.
Status check_program_for_this_machine(std::span<const std::uint8_t> bytes);

// Whether an install could put a new program in place of `program`: a new
// file can be made in its folder, and a folder with the sticky bit lets this
// user rename over the program. The error names the folder and the reason.
// The updater asks before it downloads anything.
Status check_program_replaceable(const std::filesystem::path& program);

// How long a new program has to show that it starts (prove_program_starts).
inline constexpr std::chrono::seconds kProgramCheckTimeout{10};

// Starts `program` once with `args`, a check mode that exits at once, and
// waits at most `timeout` for it to end: success when it exits with status
// 0. A program whose interpreter or libraries are missing, that crashes or
// that does not end in time (then killed) fails, with the reason.
Status prove_program_starts(const std::filesystem::path& program, const std::vector<std::string>& args,
                            std::chrono::milliseconds timeout = kProgramCheckTimeout);

struct ReplaceSteps {
  // Run with these arguments, the new program must exit with status 0 (see
  // prove_program_starts) before it takes the old one's place; empty: no
  // such check.
  std::vector<std::string> check_args;
  // Runs after the check, just before the rename (the test build stops
  // there when asked).
  std::function<void()> before_rename;
};

// Checks `bytes`, writes them to a temporary file in `program`'s folder (the
// same file system; the old program's permission bits, owner-executable at
// least; flushed to disk), proves that the new program starts, and renames
// it over `program`. On any failure `program` is left exactly as it was and
// the temporary file is removed.
Status replace_program(const std::filesystem::path& program, std::span<const std::uint8_t> bytes,
                       const ReplaceSteps& steps = {});

// The temporary files of replace_program are named "." + the program's file
// name + this + six characters.
inline constexpr const char* kUpdateFileMarker = ".update-";

// Removes the temporary files that an install cut short (the process killed
// between write and rename) left beside `program`. A file that a running
// install still holds is kept.
void remove_stray_update_files(const std::filesystem::path& program);

}  // namespace qv::fw
