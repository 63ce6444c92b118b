#!/usr/bin/env bash
# Speed where a user feels it (page_speed.ts): stepping, the timeline, the workspace list and the
# sign-in page's first paint in chromium, each against a static page of the same content, and the
# table of figures. Builds the front end when a source is newer than its build. It uses fixed ports
# (the stand-in's, the page's and the font host's): run it in a network namespace of its own.
#   qv-isolated bench/page-speed.sh                               (RUNS=, PRESSES=, ENTRIES=, MONITORS=)
#   BEFORE=<an older frontend/dist> qv-isolated bench/page-speed.sh   (both builds, alternating)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
exec "$root/bench/page-bench.sh" page_speed.ts
