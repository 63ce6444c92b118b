// A program that passes every header check but cannot start on this machine.
#pragma once

#include <elf.h>

#include <cstring>
#include <string>

namespace qv::test {

// `program` (a 64-bit ELF executable) with its interpreter, the dynamic
// loader named in PT_INTERP, renamed to a path of the same length that does
// not exist; unchanged when it names none.
inline std::string with_missing_interpreter(std::string program) {
  Elf64_Ehdr header;
  if (program.size() < sizeof header) return program;
  std::memcpy(&header, program.data(), sizeof header);
  for (unsigned i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment;
    const std::size_t at = header.e_phoff + std::size_t(i) * header.e_phentsize;
    if (at + sizeof segment > program.size()) break;
    std::memcpy(&segment, program.data() + at, sizeof segment);
    if (segment.p_type != PT_INTERP || segment.p_offset + segment.p_filesz > program.size()) continue;
    const std::string missing = "/no/such/loader/";
    for (std::size_t k = 0; k + 1 < segment.p_filesz; ++k)
      program[segment.p_offset + k] = k < missing.size() ? missing[k] : 'x';
  }
  return program;
}

}  // namespace qv::test
