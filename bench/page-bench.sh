#!/usr/bin/env bash
# Runs one of the chromium page benchmarks (bench/*.ts) after building the front end when a source
# is newer than its build; the e2e dependencies (playwright-core) must be installed.
# Usage: bench/page-bench.sh <script under bench/>
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/npm-install.sh" "$root/e2e"
built="$root/frontend/dist/index.html"
if [[ ! -f "$built" ]] || [[ -n "$(cd "$root/frontend" && find src index.html public locales -newer "$built" -print -quit)" ]]; then
  "$root/scripts/build-frontend.sh" "$root/frontend"
fi
cd "$root/e2e"
exec node --import tsx "$root/bench/$1"
