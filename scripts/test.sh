#!/usr/bin/env bash
# Installs what is missing, builds, and runs every check: the default
# configuration (no test build) also compiles, the C++ format, the lint of
# the TypeScript (import boundaries and cycles), the C++ unit tests, the
# front-end tests, the shell under Xvfb with a private D-Bus session, and the
# end-to-end tests in chromium against the stand-in service.
#
# Checks that share nothing run side by side, each into its own log, which is
# printed whole when the group ends: first the light ones, then the front-end
# tests alone (they keep every core busy), then the shell tests beside the
# end-to-end lanes, which have network namespaces of their own (the shell's
# client-update tests take port 8787 in this one); without namespaces those
# two run one after the other.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
export CI=${CI:-}

"$root/scripts/deps.sh" test
"$root/scripts/build.sh"
# Every package the checks read is installed before they start side by side.
for package in "$root" "$root/dev-service" "$root/e2e"; do
  "$root/scripts/npm-install.sh" "$package"
done

logs=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-test.XXXXXX")
trap 'rm -rf "$logs"' EXIT
status=0
summary=()
failed_logs=()
steps=0

# together NAME FUNCTION [NAME FUNCTION ...]: runs the steps at once, then
# prints each one's output in the order given, with how long it took.
together() {
  local names=() logs_of=() pids=()
  while [ $# -gt 0 ]; do
    local name=$1 fn=$2 log=$logs/$steps.log
    shift 2
    steps=$((steps + 1))
    names+=("$name")
    logs_of+=("$log")
    (
      started=$SECONDS
      set +e
      "$fn" >"$log" 2>&1
      echo "$? $((SECONDS - started))" >"$log.status"
    ) &
    pids+=($!)
  done
  wait "${pids[@]}" || true
  local i
  for i in "${!names[@]}"; do
    local rc seconds
    read -r rc seconds <"${logs_of[$i]}.status" || { rc=1; seconds=0; }
    echo "==> ${names[$i]}"
    cat "${logs_of[$i]}"
    if [ "$rc" -eq 0 ]; then
      summary+=("ok      ${seconds}s  ${names[$i]}")
    else
      status=1
      summary+=("FAILED  ${seconds}s  ${names[$i]}")
      failed_logs+=("${names[$i]}|${logs_of[$i]}")
    fi
  done
}

# What a packager or a new contributor builds: `cmake -S . -B <dir>` with no
# options. Its own folder; with ccache (scripts/deps.sh) the objects it shares
# with the build above come from the cache.
default_build() { env BUILD_DIR="${DEFAULT_BUILD_DIR:-$root/build-default}" DEFAULT_OPTIONS=1 "$root/scripts/build.sh"; }
cpp_format() { "$root/scripts/format.sh" --check; }
lint() { "$root/scripts/lint.sh"; }
cpp_unit() { ctest --test-dir "$build" -L unit --output-on-failure -j"$(nproc)"; }
fuzz() { env FUZZ_INPUT_TIMEOUT=5 "$root/scripts/fuzz.sh" "${FUZZ_SECONDS:-10}"; }
stand_in() { cd "$root/dev-service" && npm test --silent; }
frontend() { cd "$root/frontend" && npx vitest run; }
shell() {
  xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- ctest --test-dir "$build" -L shell --output-on-failure
}
e2e() { "$root/scripts/e2e.sh"; }

together \
  "default configuration (no test build)" default_build \
  "C++ formatting" cpp_format \
  "lint (ESLint, import boundaries, folder cycles)" lint \
  "C++ unit tests" cpp_unit \
  "fuzz targets (reproducers, then a few seconds each)" fuzz \
  "stand-in service tests" stand_in
together "front-end tests" frontend
if [ -f "$root/e2e/package.json" ] && unshare --net -- ip link set lo up 2>/dev/null; then
  together "shell tests (Xvfb, private D-Bus)" shell "end-to-end tests" e2e
else
  together "shell tests (Xvfb, private D-Bus)" shell
  if [ -f "$root/e2e/package.json" ]; then together "end-to-end tests" e2e; fi
fi

# The failed steps again, last, so that the end of a long log names what
# failed and shows how.
for entry in "${failed_logs[@]}"; do
  echo "==> the end of the failed step: ${entry%%|*}"
  tail -n 60 "${entry#*|}"
done
echo "==> summary"
printf '%s\n' "${summary[@]}"
if [ $status -ne 0 ]; then
  echo "Some tests failed." >&2
fi
exit $status
