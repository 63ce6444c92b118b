#pragma once

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/result.h"

namespace qv::fw {
// Key order matters for everything the page or a file sees, so the whole
// shell uses the insertion-ordered flavour.
using Json = nlohmann::ordered_json;

// Copying, comparing and writing a document recurse once per level, so text
// nested deeper than this is refused before a document is built.
inline constexpr std::size_t kMaxJsonDepth = 64;

// The document in `text`, or an error: kNotJson, or that it nests deeper
// than kMaxJsonDepth arrays and objects.
inline constexpr std::string_view kNotJson = "not valid JSON";
Result<Json> parse_json(std::string_view text);

}  // namespace qv::fw
