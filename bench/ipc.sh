#!/usr/bin/env bash
# The round trip of a no-op call from the page to the shell (median, p99)
# against a bare WebKitGTK reply handler, both measured in one run. See
# bench/README.md for the method.
#
# Usage: bench/ipc.sh [rounds] [calls] [warm-up]   (5 rounds of 2000 calls after 200 by default)
# Settings: BUILD_DIR (build); BASELINE, another build of
# quorvel-desktop-automation (a copy of an older one, say) measured in the
# same rounds as a third column. The build needs QUORVEL_AUTOMATION (the
# shell's test build); a build folder without it is configured with it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
rounds=${1:-5}
calls=${2:-2000}
warmup=${3:-200}

for tool in xvfb-run dbus-run-session WebKitWebDriver; do
  command -v "$tool" >/dev/null || { echo "[bench] $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" -DQUORVEL_AUTOMATION=ON >/dev/null
elif ! grep -q '^QUORVEL_AUTOMATION:BOOL=ON$' "$build/CMakeCache.txt"; then
  cmake -S "$root" -B "$build" -DQUORVEL_AUTOMATION=ON >/dev/null
fi
cmake --build "$build" --target bench_ipc

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-ipc-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The bare view loads the files the shell embeds, so both pages are the same.
"$build/bench/bench_dump_assets" "$work/page" >/dev/null

# One X display and one session bus for the whole run; each round starts its
# program afresh with fresh per-user folders.
xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- \
  "$build/bench/bench_ipc_probe" "$build/quorvel-desktop-automation" "$build/bench/bench_bare_webview" \
  "$work/page" "$rounds" "$calls" "$warmup" ${BASELINE:+"$BASELINE"} 2> >(grep -v -e '^dbus-daemon' -e '^SpiRegistry' >&2)
