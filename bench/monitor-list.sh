#!/usr/bin/env bash
# The workspace list with 1,000 monitors in chromium (monitor_list.ts): the entry from the home
# page to the list painted and the stepping key's highlight shown, against a static page of the
# same content, and the silent reload with unchanged data. It uses the stand-in's and the page's
# fixed ports:
#   qv-isolated bench/monitor-list.sh     (RUNS=, MONITORS=, ENTRIES=, PRESSES=; BEFORE=<an older frontend/dist>)
set -euo pipefail
exec "$(cd "$(dirname "$0")" && pwd)/page-bench.sh" monitor_list.ts
