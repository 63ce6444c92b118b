#!/usr/bin/env bash
# Builds the fuzz targets with clang (address and undefined-behaviour
# sanitizers, build-fuzz/), replays every committed reproducer, then runs
# each target for the given seconds, all at once, from its seed corpus.
# Usage: scripts/fuzz.sh [seconds]   (default 600)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-600}
targets=(ipc assets asset_inflate png_data_url minisign store_name store_file instance_message device_id)
# 2 GB of memory and one second per input (FUZZ_INPUT_TIMEOUT, longer on a
# busy test machine); a single allocation past 512 MB counts as a fault (the
# largest picture the shell accepts needs 160 MB).
limits=(-rss_limit_mb=2048 -malloc_limit_mb=512 -timeout="${FUZZ_INPUT_TIMEOUT:-1}")

if [ ! -f "$build/build.ninja" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUORVEL_FUZZ=ON >/dev/null
fi
cmake --build "$build" --target fuzz_targets

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0

echo "==> replaying the reproducers"
for t in "${targets[@]}"; do
  dir=$root/fuzz/regressions/$t
  [ -d "$dir" ] || continue
  if ! "$build/fuzz/${t}_fuzz" "${limits[@]}" "$dir"/* >"$build/$t.replay.log" 2>&1; then
    echo "FAILED: $t on a reproducer (see $build/$t.replay.log)" >&2
    status=1
  fi
done

echo "==> fuzzing each target for ${seconds} s"
pids=()
for t in "${targets[@]}"; do
  work=$build/corpus/$t
  mkdir -p "$work" "$build/artifacts/$t"
  "$build/fuzz/${t}_fuzz" "${limits[@]}" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$t/" "$work" "$root/fuzz/corpus/$t" >"$build/$t.log" 2>&1 &
  pids+=($!)
done
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then result=ok; else result=FAILED; status=1; fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/$t.log" | grep -o '[0-9]*$' || true)
  cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$build/$t.log" | tail -1 || true)
  printf '%-17s %-6s %12s runs  %s\n' "$t" "$result" "${runs:-?}" "${cov:-}"
  [ "$result" = ok ] || tail -n 40 "$build/$t.log" >&2
done
exit $status
