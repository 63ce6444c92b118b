// The page's files compiled into the program: a small record of references to
// constant data, generated at build time from the front end's build folder by
// tools/embed_assets.
#pragma once

#include "framework/assets.h"

namespace qv::context {

fw::FrontendAssetTable frontend_asset_table();

}  // namespace qv::context
