// Where the updater looks for releases and the key it trusts. Each program
// links its own definitions (update_settings.cpp.in), so the test build can
// point at a local release server and a key made for the tests.
#pragma once

namespace qv::context::build {
extern const char* const kUpdateEndpoint;
// The updater's minisign public-key file (comment line and key line).
extern const char* const kUpdaterPublicKeyFile;
}  // namespace qv::context::build
