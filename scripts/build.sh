#!/usr/bin/env bash
# Configures and builds the shell (which builds the front end too).
# Usage: scripts/build.sh [TARGET...]   (default: everything, tests included)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
build_type=${BUILD_TYPE:-RelWithDebInfo}
# Builds other than release ones include the shell's test build that WebKit's
# WebDriver drives (QUORVEL_AUTOMATION, see CMakeLists.txt).
automation=ON
[ "$build_type" = Release ] && automation=OFF
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DQUORVEL_AUTOMATION="$automation" >/dev/null
elif ! grep -q '^QUORVEL_AUTOMATION:' "$build/CMakeCache.txt" &&
    ! grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$build/CMakeCache.txt"; then
  # A build folder made before that setting existed.
  cmake -S "$root" -B "$build" -DQUORVEL_AUTOMATION=ON >/dev/null
fi
if [ $# -gt 0 ]; then
  cmake --build "$build" --target "$@"
else
  cmake --build "$build"
fi
