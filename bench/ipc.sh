#!/usr/bin/env bash
# The round trip of a no-op call from the page to the shell (median, p99)
# against a bare WebKitGTK reply handler, both measured in one run. See
# bench/README.md for the method.
#
# Usage: bench/ipc.sh [rounds] [calls] [warm-up]   (5 rounds of 2000 calls after 200 by default,
# in each of SITTINGS sittings, 3 by default: every ratio is then given as the median and the
# spread of the sittings' values, with the machine's load at the start and the end of each)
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

# One X display and one session bus for each sitting; each round starts its
# program afresh with fresh per-user folders.
sittings=${SITTINGS:-3}
: >"$work/figures.txt"
for sitting in $(seq 1 "$sittings"); do
  echo "sitting $sitting of $sittings: load average $(cut -d' ' -f1-4 /proc/loadavg) at the start"
  xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- \
    "$build/bench/bench_ipc_probe" "$build/quorvel-desktop-automation" "$build/bench/bench_bare_webview" \
    "$work/page" "$rounds" "$calls" "$warmup" ${BASELINE:+"$BASELINE"} \
    2> >(grep -v -e '^dbus-daemon' -e '^SpiRegistry' >&2) | tee "$work/sitting.txt"
  echo "sitting $sitting of $sittings: load average $(cut -d' ' -f1-4 /proc/loadavg) at the end"
  # The table's ratios: each row's ratio to the bare handler (shell, then baseline), and the paired one.
  awk '/rounds x .* calls/ { table = 1; next }
    table && NF && !/^slowest call/ {
      label = substr($0, 1, 44); sub(/ +$/, "", label); n = split(substr($0, 45), v, " ")
      if (label ~ /^paired/) { print label "\tshell\t" v[1]; if (n > 1) print label "\tbaseline\t" v[2] }
      else { print label ", ratio\tshell\t" v[3]; if (n > 3) print label ", ratio\tbaseline\t" v[5] }
    }' "$work/sitting.txt" >>"$work/figures.txt"
done
awk -f "$root/bench/stats.awk" -f "$root/bench/sittings.awk" "$work/figures.txt"
