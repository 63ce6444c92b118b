#!/usr/bin/env bash
# Cold start to the page's first paint and peak memory (PSS) of the shell,
# each against a bare WebKitGTK window loading the same files, side by side in
# one run. See bench/README.md for the method.
#
# Usage: bench/run.sh [runs]          (10 runs of each program by default, in
# each of SITTINGS sittings, 3 by default: every ratio is then given as the
# median and the spread of the sittings' values, with the machine's load at
# the start and the end of each sitting)
# Settings: BUILD_DIR (build), AFTER_MS (3000: memory is sampled this long
# after the first paint), SHADER_CACHE=fresh gives every run an empty Mesa
# shader cache too, KEEP=1 keeps the work folder (frames, logs), BEFORE=<a
# copy of an older quorvel-desktop> adds it as a third program in every run,
# so one run gives before-and-after figures against the same bare window;
# MAPPED_ONLY=1 ends every start once its window is mapped, for many short
# starts that measure only that.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
runs=${1:-${RUNS:-10}}
after_ms=${AFTER_MS:-3000}

for tool in xvfb-run dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "[bench] $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
fi
cmake --build "$build" --target quorvel-desktop bench_bare_webview bench_probe bench_dump_assets

shell_exe=$build/quorvel-desktop
bare_exe=$build/bench/bench_bare_webview
before_exe=${BEFORE:-}
programs=(shell bare)
if [ -n "$before_exe" ]; then
  [ -x "$before_exe" ] || { echo "[bench] BEFORE=$before_exe is not a program" >&2; exit 1; }
  programs+=(before)
fi
probe=$build/bench/bench_probe

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-bench.XXXXXX")
if [ "${KEEP:-0}" != 1 ]; then trap 'rm -rf "$work"' EXIT; fi

# The bare window loads exactly the files the shell embeds.
"$build/bench/bench_dump_assets" "$work/page"

# One start of one program: a fresh X display, a fresh D-Bus session and
# fresh per-user folders (no web store, no web cache, no settings). Only the
# Mesa shader cache is shared between runs, unless SHADER_CACHE=fresh (see
# the README).
# Usage: one_run <name> <run id> <frames: 0|1>; prints the probe's line.
one_run() {
  local name=$1 id=$2 frames=$3 dir
  dir=$work/runs/$name-$id
  mkdir -p "$dir"/{home,config,data,cache,state,runtime}
  chmod 700 "$dir/runtime"
  local program=("$shell_exe")
  [ "$name" = bare ] && program=("$bare_exe" "$work/page")
  [ "$name" = before ] && program=("$before_exe")
  local shader_cache=$work/mesa-shader-cache
  [ "${SHADER_CACHE:-shared}" = fresh ] && shader_cache=$dir/cache/mesa_shader_cache
  local frame_args=()
  [ "$frames" = 1 ] && frame_args=(--frames "$work/$name")
  [ "${MAPPED_ONLY:-0}" = 1 ] && frame_args=(--until-mapped)
  if ! env HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" \
      XDG_CACHE_HOME="$dir/cache" XDG_STATE_HOME="$dir/state" XDG_RUNTIME_DIR="$dir/runtime" \
      MESA_SHADER_CACHE_DIR="$shader_cache" QUORVEL_SECRET_SERVICE=off \
      xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- \
      "$probe" --after-ms "$after_ms" "${frame_args[@]}" -- "${program[@]}" >"$dir/result" 2>"$dir/log"; then
    echo "[bench] $name run $id failed; its log:" >&2
    tail -n 20 "$dir/log" >&2
    exit 1
  fi
  # Services the bus starts may write to the same output; keep the probe's line.
  echo "program=$name run=$id $(grep '^status=' "$dir/result")"
}

# Warm-up, not counted: fills the OS file cache and the shader cache for both.
for name in "${programs[@]}"; do one_run "$name" warmup 0 >/dev/null; done

sittings=${SITTINGS:-3}
figures=$work/figures.txt
: >"$figures"
for sitting in $(seq 1 "$sittings"); do
  echo "sitting $sitting of $sittings: load average $(cut -d' ' -f1-4 /proc/loadavg) at the start"
  results=$work/results-$sitting.txt
  : >"$results"
  for i in $(seq 1 "$runs"); do
    # Alternate the order: with two programs each goes first every other
    # run; with three, the runs go through all six orders in turn.
    if [ ${#programs[@]} = 2 ]; then
      if ((i % 2)); then order=(shell bare); else order=(bare shell); fi
    else
      orders=("shell bare before" "bare before shell" "before shell bare"
        "bare shell before" "before bare shell" "shell before bare")
      read -r -a order <<<"${orders[(i - 1) % 6]}"
    fi
    for name in "${order[@]}"; do
      line=$(one_run "$name" "$sitting.$i" "$([ "$sitting.$i" = 1.1 ] && echo 1 || echo 0)")
      echo "$line" | tee -a "$results"
    done
  done

  # Both windows at the end of run 1 should show the same page.
  if [ "$sitting" = 1 ] && command -v compare >/dev/null && [ -f "$work/shell-end.ppm" ] && [ -f "$work/bare-end.ppm" ]; then
    differing=$(compare -metric AE -fuzz 2% "$work/shell-end.ppm" "$work/bare-end.ppm" null: 2>&1 || true)
    echo "end frames of run 1: $differing of $((1280 * 800)) pixels differ"
  fi

  awk -v runs="$runs" -v mapped_only="${MAPPED_ONLY:-0}" -v figures="$figures" \
    -f "$root/bench/stats.awk" -f "$root/bench/summarise.awk" "$results"
  echo "sitting $sitting of $sittings: load average $(cut -d' ' -f1-4 /proc/loadavg) at the end"
done

awk -f "$root/bench/stats.awk" -f "$root/bench/sittings.awk" "$figures"
[ "${KEEP:-0}" = 1 ] && echo "work folder: $work"
exit 0
