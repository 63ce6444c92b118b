#!/usr/bin/env bash
# The page's download size: builds the front end as the shell's build does and
# prints every file of the build folder with its raw and gzip size, then the
# figure to watch, the JavaScript total at gzip -9. See bench/README.md.
#
# Usage: bench/bundle-size.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build-frontend.sh" "$root/frontend" >/dev/null
node "$root/scripts/bundle-size.mjs" "$root/frontend/dist"
echo "JavaScript, gzip -9 (bytes): $(node "$root/scripts/bundle-size.mjs" --js-gzip "$root/frontend/dist")"
