#!/usr/bin/env bash
# The development timeline in chromium (timeline/timeline.ts): 2,000 developments over 90 days,
# 50 and 2,000 drawn, time to the timeline painted and to the sort switched, against a static page
# of the same content. It uses the page's and the service's fixed ports:
#   qv-isolated bench/timeline.sh      (RUNS=; BEFORE=<an older frontend/dist> beside it)
set -euo pipefail
exec "$(cd "$(dirname "$0")" && pwd)/page-bench.sh" timeline/timeline.ts
