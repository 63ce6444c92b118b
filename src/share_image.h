// Share cards leave the page as PNG data URLs: to the clipboard or a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/app.h"

namespace qv {

inline constexpr const char* kShareFileName = "quorvel-share.png";

// The bytes of a data URL's Base64 part; strict: the closing "=" signs are
// required and no white space may stand inside.
fw::Result<std::vector<std::uint8_t>> decode_png_data_url(const std::string& data_url);

fw::Status copy_share_png_to_clipboard(fw::App& app, const std::string& data_url);
// true when saved, false when the user cancelled the dialog. From a worker.
fw::Result<bool> save_share_png(fw::App& app, const std::string& data_url, const std::string& default_name,
                                const std::string& title);

}  // namespace qv
