// Small text checks shared by the shell's commands.
#pragma once

#include <string_view>

namespace qv::fw {

// The text without white space (blank, tab, line ends, form feed) at its ends.
constexpr std::string_view trim_whitespace(std::string_view text) {
  constexpr std::string_view ws = " \t\r\n\f\v";
  const auto first = text.find_first_not_of(ws);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(ws) - first + 1);
}

// Whether `text` is well-formed UTF-8 (no overlong two-byte forms, nothing
// past U+10FFFF).
bool is_valid_utf8(std::string_view text);

}  // namespace qv::fw
