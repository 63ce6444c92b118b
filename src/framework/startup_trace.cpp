#include "framework/startup_trace.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace qv::fw {
namespace {

double clock_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

bool read_switch() {
  const char* value = std::getenv("QUORVEL_STARTUP_TRACE");
  return value && *value && std::strcmp(value, "0") != 0;
}

struct Origin {
  double at = clock_ms();
  bool enabled = read_switch();
};

// Constructed with the program's other globals, before main() and before
// anything that would mark a step.
Origin& origin() {
  static Origin o;
  return o;
}
[[maybe_unused]] const bool kOriginTaken = (origin(), true);

}  // namespace

bool startup_trace_enabled() { return origin().enabled; }

void startup_mark(std::string_view step) {
  const Origin& o = origin();
  if (!o.enabled) return;
  const double now = clock_ms();
  // One write per line, so lines of several threads do not interleave.
  std::string line(128 + step.size(), '\0');
  int n = std::snprintf(line.data(), line.size(), "[startup] %8.1f ms  clock %.3f  %.*s\n", now - o.at, now,
                        int(step.size()), step.data());
  if (n > 0) std::fwrite(line.data(), 1, std::size_t(n) < line.size() ? std::size_t(n) : line.size(), stderr);
}

}  // namespace qv::fw
