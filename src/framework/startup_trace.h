// Start-up timestamps for finding where the time before the first frame
// goes. Off unless QUORVEL_STARTUP_TRACE is set (to anything but "0" or
// empty); then every mark is one line on standard error:
//   [startup]   41.7 ms  clock 123456.789  web context created
// The first figure counts from the program's own first instruction (after
// the dynamic loader and the libraries' constructors); the second is the
// system's monotonic clock in milliseconds, which a launcher that notes
// the clock when it spawns the program can line up with its own times.
#pragma once

#include <string_view>

namespace qv::fw {

bool startup_trace_enabled();
// Safe from any thread; costs one relaxed load when the trace is off.
void startup_mark(std::string_view step);

}  // namespace qv::fw
