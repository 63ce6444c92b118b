// The program's version, where its updater looks for releases and the key
// it trusts. Each program links its own definitions (update_settings.cpp.in),
// so the test build can point at a local release server and a key made for
// the tests, and a second test build can carry a higher version to install.
#pragma once

namespace qv::context::build {
// The package version, such as "0.1.49".
extern const char* const kPackageVersion;
extern const char* const kUpdateEndpoint;
// The updater's minisign public-key file (comment line and key line).
extern const char* const kUpdaterPublicKeyFile;
// Test builds only (empty otherwise): when this environment variable is set,
// an install stops the process between writing the new program and putting
// it in place, so a test can kill it there.
extern const char* const kStopBeforeReplaceVariable;
}  // namespace qv::context::build
