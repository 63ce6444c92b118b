#!/usr/bin/env bash
# The development timeline in chromium: 2,000 developments over 90 days, time to the timeline
# painted and to the sort switched, median of RUNS (default 10). Builds the front end when a
# source is newer than its build; needs the e2e dependencies (playwright-core) and chromium.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/npm-install.sh" "$root/e2e"
built="$root/frontend/dist/index.html"
if [[ ! -f "$built" ]] || [[ -n "$(cd "$root/frontend" && find src index.html public locales -newer "$built" -print -quit)" ]]; then
  "$root/scripts/build-frontend.sh" "$root/frontend"
fi
cd "$root/e2e"
exec node --import tsx "$root/bench/timeline/timeline.ts"
