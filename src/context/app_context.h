// The application context: every setting of the shell, built once at
// start-up on a thread of its own and then handed to the framework.
#pragma once

#include <functional>

#include "framework/context.h"

namespace qv::context {

inline constexpr const char* kProductName = "Quorvel";
inline constexpr std::size_t kContextThreadStack = 8u * 1024 * 1024;

fw::AppContext build_app_context(fw::FrontendAssetTable assets);

// The body of the start-up thread: builds the context from the table.
fw::AppContext context_creation_thread(fw::FrontendAssetTable assets);

// Runs `builder` on a thread with an 8 MiB stack and waits for it. A thread
// that cannot be started, or a builder that fails, ends the process (101).
using ContextBuilder = std::function<fw::AppContext(fw::FrontendAssetTable)>;
fw::AppContext build_context_on_thread(fw::FrontendAssetTable assets, ContextBuilder builder);

// The updater's public key as the updater setting carries it: the
// minisign public-key file, Base64-encoded.
std::string updater_public_key();

}  // namespace qv::context
