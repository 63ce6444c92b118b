#!/usr/bin/env bash
# Installs what is missing, builds, and runs every check: the default
# configuration (no test build) also compiles, the C++ format, the lint of
# the TypeScript (import boundaries and cycles), the C++ unit tests, the
# front-end tests, the shell under Xvfb with a private D-Bus session, and the
# end-to-end tests in chromium against the stand-in service.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
export CI=${CI:-}

"$root/scripts/deps.sh" test
"$root/scripts/build.sh"

# Each step's output also goes to its own log, so that the end of a long run
# can show again what a failed step printed last.
logs=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-test.XXXXXX")
trap 'rm -rf "$logs"' EXIT
status=0
summary=()
failed_logs=()
run() {
  local name=$1 started=$SECONDS log
  log=$logs/${#summary[@]}.log
  echo "==> $name"
  shift
  if "$@" 2>&1 | tee "$log"; then
    summary+=("ok      $((SECONDS - started))s  $name")
  else
    status=1
    summary+=("FAILED  $((SECONDS - started))s  $name")
    failed_logs+=("$name|$log")
  fi
}

# What a packager or a new contributor builds: `cmake -S . -B <dir>` with no
# options. Its own folder; with ccache (scripts/deps.sh) the objects it shares
# with the build above come from the cache.
run "default configuration (no test build)" env BUILD_DIR="${DEFAULT_BUILD_DIR:-$root/build-default}" \
  DEFAULT_OPTIONS=1 "$root/scripts/build.sh"
run "C++ formatting" "$root/scripts/format.sh" --check
run "lint (ESLint, import boundaries, folder cycles)" "$root/scripts/lint.sh"
run "C++ unit tests" ctest --test-dir "$build" -L unit --output-on-failure -j"$(nproc)"
run "fuzz targets (reproducers, then a few seconds each)" env FUZZ_INPUT_TIMEOUT=5 "$root/scripts/fuzz.sh" "${FUZZ_SECONDS:-10}"
run "front-end tests" bash -c "cd '$root/frontend' && npx vitest run"
run "stand-in service tests" bash -c "'$root/scripts/npm-install.sh' '$root/dev-service' && cd '$root/dev-service' && npm test --silent"
run "shell tests (Xvfb, private D-Bus)" xvfb-run -a -s "-screen 0 1280x800x24" \
  dbus-run-session -- ctest --test-dir "$build" -L shell --output-on-failure
if [ -f "$root/e2e/package.json" ]; then
  run "end-to-end tests" "$root/scripts/e2e.sh"
fi

# The steps again, last, so that the end of a long log names what failed
# and shows how.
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
