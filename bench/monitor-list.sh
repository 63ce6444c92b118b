#!/usr/bin/env bash
# The workspace list with 1,000 monitors in chromium (monitor_list.ts): route entry to the list
# painted, stepping key press to the next frame, and the silent reload with unchanged data.
# Uses the stand-in's and the page's fixed ports: run it under the e2e lock.
#   flock /tmp/quorvel-e2e.lock bench/monitor-list.sh    (MONITORS=, ENTRIES=, PRESSES= to change the counts)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/npm-install.sh" "$root/e2e"
if [[ ! -f "$root/frontend/dist/index.html" ]] || [[ -n "$(find "$root/frontend/src" "$root/frontend/locales" -newer "$root/frontend/dist/index.html" -print -quit)" ]]; then
  "$root/scripts/build-frontend.sh" "$root/frontend"
fi
mkdir -p "$root/e2e/test-results"
cd "$root/e2e"
exec node --import tsx ../bench/monitor_list.ts
