#!/usr/bin/env bash
# Builds the web front end into <frontend-dir>/dist.
# Dependencies are installed (npm ci) only when node_modules is missing or older than
# package-lock.json; a stamp file inside node_modules records the last install.
# Usage: scripts/build-frontend.sh <frontend-dir>
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 <frontend-dir>" >&2
  exit 2
fi

frontend_dir="$(cd "$1" && pwd)"
lock="$frontend_dir/package-lock.json"
stamp="$frontend_dir/node_modules/.quorvel-installed"

if [[ ! -f "$lock" ]]; then
  echo "[build-frontend] no package-lock.json in $frontend_dir" >&2
  exit 1
fi

log="$(mktemp)"
trap 'rm -f "$log"' EXIT

# Runs a command quietly; its output is shown only when it fails.
quiet() {
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "[build-frontend] failed: $*" >&2
    exit 1
  fi
}

cd "$frontend_dir"
if [[ ! -f "$stamp" || "$lock" -nt "$stamp" ]]; then
  quiet npm ci --no-audit --no-fund --loglevel=error
  touch "$stamp"
fi
quiet npm run build --silent
