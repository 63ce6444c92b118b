// Which page calls the window "main" may make: the resolved allow-list and
// the link opener's global scope, fixed at build time.
#pragma once

#include "framework/acl.h"

namespace qv::context {

fw::AccessControlTables build_access_control_tables();

}  // namespace qv::context
