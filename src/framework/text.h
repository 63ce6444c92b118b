// Small text checks shared by the shell's commands.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "framework/result.h"

namespace qv::fw {

// The text without white space (blank, tab, line ends, form feed) at its ends.
constexpr std::string_view trim_whitespace(std::string_view text) {
  constexpr std::string_view ws = " \t\r\n\f\v";
  const auto first = text.find_first_not_of(ws);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(ws) - first + 1);
}

// Whether `text` is well-formed UTF-8: no overlong forms, no UTF-16
// surrogates, nothing past U+10FFFF.
bool is_valid_utf8(std::string_view text);

// Strict Base64: the standard alphabet, closing "=" signs required, no white
// space, no stray bits. The error names the offset of the first bad
// character ("invalid base64 at offset 12").
Result<std::vector<std::uint8_t>> decode_base64(std::string_view text);

}  // namespace qv::fw
