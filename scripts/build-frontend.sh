#!/usr/bin/env bash
# Builds the web front end into <frontend-dir>/dist, installing its npm
# dependencies first when the lock file changed. Prints the build's report
# (each output file with its raw and gzip size, and any warning, such as a
# chunk over the size limit) and the page's JavaScript total.
# Usage: scripts/build-frontend.sh <frontend-dir>
set -euo pipefail
if [[ $# -ne 1 ]]; then
  echo "usage: $0 <frontend-dir>" >&2
  exit 2
fi
here="$(cd "$(dirname "$0")" && pwd)"
frontend_dir="$(cd "$1" && pwd)"
"$here/npm-install.sh" "$frontend_dir"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! (cd "$frontend_dir" && npm run build --silent) >"$log" 2>&1; then
  cat "$log" >&2
  echo "[build-frontend] the front-end build failed" >&2
  exit 1
fi
cat "$log"
echo "[build-frontend] the page's JavaScript, each file at gzip -9:" \
  "$(node "$here/bundle-size.mjs" --js-gzip "$frontend_dir/dist") bytes"
