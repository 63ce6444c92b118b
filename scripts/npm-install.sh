#!/usr/bin/env bash
# npm-install.sh DIR: runs `npm ci` in DIR only when node_modules is missing
# or older than package-lock.json (a stamp file records the last install).
# Output is shown only when the install fails.
set -euo pipefail
dir="$(cd "$1" && pwd)"
stamp="$dir/node_modules/.quorvel-installed"
if [[ -f "$stamp" && ! "$dir/package-lock.json" -nt "$stamp" ]]; then exit 0; fi
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error) >"$log" 2>&1; then
  cat "$log" >&2
  echo "[npm-install] npm ci failed in $dir" >&2
  exit 1
fi
touch "$stamp"
