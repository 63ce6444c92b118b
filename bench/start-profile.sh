#!/usr/bin/env bash
# Where the sign-in page's start goes before its first contentful paint (start_profile.ts): a
# chromium trace of fresh loads of the page and of its static copy. Builds the front end with
# source maps into a folder of its own, so the script reads back to source files. Fixed ports:
#   qv-isolated bench/start-profile.sh          (RUNS=, TOP=; AFTER=<a build folder> to profile that one)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [[ -z "${AFTER:-}" ]]; then
  export AFTER="${TMPDIR:-/tmp}/quorvel-start-profile.$$"
  trap 'rm -rf "$AFTER"' EXIT
  "$root/scripts/npm-install.sh" "$root/frontend"
  (cd "$root/frontend" && npx vite build --sourcemap --outDir "$AFTER" --emptyOutDir >/dev/null)
fi
"$root/scripts/npm-install.sh" "$root/e2e"
cd "$root/e2e"
node --import tsx "$root/bench/start_profile.ts"
