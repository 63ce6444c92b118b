/*
 * Builds the app's own URLs, adding the leading slash when a path lacks one.
 */
#include "framework/backend.h"

namespace qv::fw {

std::string app_origin() { return std::string(kAppScheme) + "://" + kAppHost; }

std::string app_url(const std::string& path) { return app_origin() + (path.starts_with('/') ? path : "/" + path); }

}  // namespace qv::fw
