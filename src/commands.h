// The page's named commands: matched by exact name, arguments decoded in
// order, short ones answered on the main thread, waiting ones on workers.
#pragma once

#include "framework/app.h"

namespace qv {

// True when the call was taken over (and will be answered).
bool dispatch_desktop_command(fw::App& app, fw::Invocation& call);

}  // namespace qv
