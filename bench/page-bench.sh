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
# The first paint speaks to a plain chromium over a WebSocket: older node has its client behind a flag.
websocket=()
[[ "$(node -e 'process.stdout.write(typeof WebSocket)')" == function ]] || websocket=(--experimental-websocket)
exec node "${websocket[@]}" --import tsx "$root/bench/$1"
