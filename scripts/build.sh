#!/usr/bin/env bash
# Configures and builds the shell (which builds the front end too).
# Usage: scripts/build.sh [TARGET...]   (default: everything, tests included)
# Settings: BUILD_DIR (build), BUILD_TYPE (RelWithDebInfo), DEFAULT_OPTIONS=1
# (configure a new build folder with the project's own defaults alone, as a
# packager would: no test build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
build_type=${BUILD_TYPE:-RelWithDebInfo}
# Builds other than release ones include the shell's test build that WebKit's
# WebDriver drives (QUORVEL_AUTOMATION, see CMakeLists.txt).
automation=ON
[ "$build_type" = Release ] && automation=OFF
options=(-DCMAKE_BUILD_TYPE="$build_type" -DQUORVEL_AUTOMATION="$automation")
[ "${DEFAULT_OPTIONS:-}" = 1 ] && options=()
# With ccache, build folders of this checkout share their compiled objects:
# paths are hashed relative to the checkout, so the same source compiled with
# the same flags in another folder is taken from the cache.
launcher=()
if command -v ccache >/dev/null; then
  launcher=("-DCMAKE_CXX_COMPILER_LAUNCHER=/usr/bin/env;CCACHE_BASEDIR=$root;CCACHE_NOHASHDIR=1;ccache")
fi
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja "${options[@]}" "${launcher[@]}" >/dev/null
else
  reconfigure=()
  # A build folder made before that setting existed.
  if [ "${DEFAULT_OPTIONS:-}" != 1 ] && ! grep -q '^QUORVEL_AUTOMATION:' "$build/CMakeCache.txt" &&
      ! grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$build/CMakeCache.txt"; then
    reconfigure+=(-DQUORVEL_AUTOMATION=ON)
  fi
  # A build folder made before ccache was installed.
  if [ ${#launcher[@]} -gt 0 ] && ! grep -q '^CMAKE_CXX_COMPILER_LAUNCHER:' "$build/CMakeCache.txt"; then
    reconfigure+=("${launcher[@]}")
  fi
  if [ ${#reconfigure[@]} -gt 0 ]; then cmake -S "$root" -B "$build" "${reconfigure[@]}" >/dev/null; fi
fi
if [ $# -gt 0 ]; then
  cmake --build "$build" --target "$@"
else
  cmake --build "$build"
fi
