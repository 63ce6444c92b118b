#pragma once

#include <nlohmann/json.hpp>

namespace qv::fw {
// Key order matters for everything the page or a file sees, so the whole
// shell uses the insertion-ordered flavour.
using Json = nlohmann::ordered_json;
}  // namespace qv::fw
