#!/usr/bin/env bash
# Starts the local stand-in service in the foreground (run.sh backgrounds it).
# Installs its npm dependencies when the lock file changed, and rebuilds
# dist/ when a source is newer than it.
# Environment: QUORVEL_DEV_SERVICE_PORT (default 8787), QUORVEL_DEV_SERVICE_ORIGINS
# (extra allowed origins, comma-separated), QUORVEL_DEV_SERVICE_QUIET=1 (no request log).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
service_dir="$(cd "$here/../dev-service" && pwd)"
entry="$service_dir/dist/server.js"
"$here/npm-install.sh" "$service_dir"
cd "$service_dir"
if [[ ! -f "$entry" ]] || [[ -n "$(find src package.json package-lock.json tsconfig.json -newer "$entry" -print -quit)" ]]; then
  log="$(mktemp)"
  if ! npm run build --silent >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "[start-dev-service] the build failed" >&2
    exit 1
  fi
  rm -f "$log"
fi
exec node "$entry"
