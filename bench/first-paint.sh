#!/usr/bin/env bash
# The sign-in page's first contentful paint in chromium against a static page of the same look,
# with the font host unreachable and answering after 2 s (first_paint.ts). It uses fixed ports:
#   qv-isolated bench/first-paint.sh            (RUNS=; BEFORE=<an older frontend/dist> beside it)
set -euo pipefail
exec "$(cd "$(dirname "$0")" && pwd)/page-bench.sh" first_paint.ts
