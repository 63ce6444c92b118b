// The page's named commands: matched by exact name, arguments decoded in
// order, short ones answered on the main thread, waiting ones on workers.
#pragma once

#include <string_view>
#include <vector>

#include "framework/app.h"

namespace qv {

// The names the dispatcher answers to, in its order; the allow-list grants
// exactly these to the page.
std::vector<std::string_view> desktop_command_names();

// True when the call was taken over (and will be answered).
bool dispatch_desktop_command(fw::App& app, fw::Invocation& call);

}  // namespace qv
