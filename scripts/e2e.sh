#!/usr/bin/env bash
# Runs the end-to-end tests: the built page in chromium against the stand-in service,
# both started and stopped by the run. Installs the e2e npm dependencies when the lock
# file changed and rebuilds the front end when a source is newer than its build.
# Usage: scripts/e2e.sh [test-file-name ...]   (only files whose name contains one of them)
# The files run side by side in lanes (e2e/README.md). Screenshots and each lane's service
# log go to e2e/test-results/. The last line printed is "<n> passed, <n> failed"; the exit
# status is non-zero when anything failed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
frontend="$root/frontend"

fail() {
  echo "[e2e] $1" >&2
  echo "0 passed, 1 failed"
  exit 1
}

"$root/scripts/npm-install.sh" "$root/e2e" || fail "installing the e2e dependencies failed"

built="$frontend/dist/index.html"
if [[ ! -f "$built" ]] || [[ -n "$(cd "$frontend" && find src index.html public locales package.json package-lock.json vite.config.ts tsconfig.json \
      -newer "$built" -not -path '*/__tests__/*' -not -name '*.test.*' -print -quit 2>/dev/null)" ]]; then
  echo "[e2e] building the front end"
  "$root/scripts/build-frontend.sh" "$frontend" || fail "the front-end build failed"
fi

cd "$root/e2e"
exec node --import tsx harness/run.ts "$@"
