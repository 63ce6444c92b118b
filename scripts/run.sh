#!/usr/bin/env bash
# Installs what is missing, builds, starts the local stand-in service and
# opens the client. Without a display the client runs under Xvfb and a
# screenshot of its window is written to the path printed at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

"$root/scripts/deps.sh" run
"$root/scripts/build.sh" quorvel-desktop

# The client keeps its files, and the launch-at-login entry it turns on at
# first start, in a configuration folder of its own under the build folder,
# so that trying the project leaves the user's desktop as it was.
# QUORVEL_USER_CONFIG=1 runs it with the user's own folder instead.
if [ "${QUORVEL_USER_CONFIG:-}" != 1 ]; then
  export XDG_CONFIG_HOME="$build/run-config"
  mkdir -p -m 0700 "$XDG_CONFIG_HOME"
  echo "Configuration folder: $XDG_CONFIG_HOME (QUORVEL_USER_CONFIG=1 uses your own)"
fi

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

if [ -f "$root/dev-service/package.json" ]; then
  "$root/scripts/start-dev-service.sh" &
  pids+=($!)
  "$root/scripts/wait-for-url.sh" "http://127.0.0.1:${QUORVEL_DEV_SERVICE_PORT:-8787}/api/health" 60
fi

if [ -n "${DISPLAY:-}" ]; then
  "$build/quorvel-desktop" "$@"
  exit $?
fi

shot=${SCREENSHOT:-$root/build/quorvel-window.png}
echo "No display: running the client under Xvfb."
# The private session bus wraps the whole run, so that it and whatever it
# started end with the client instead of outliving this script.
xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- bash -c '
  set -u
  "$0" "${@:2}" &
  client=$!
  for _ in $(seq 1 100); do
    xdotool search --onlyvisible --name "^Quorvel$" >/dev/null 2>&1 && break
    sleep 0.2
  done
  id=$(xdotool search --onlyvisible --name "^Quorvel$" | head -n1)
  # The page paints in a few seconds, more on a busy machine: until then the
  # window shows its background colour alone.
  for _ in $(seq 1 40); do
    import -window "${id:-root}" "$1"
    [ "$(identify -format %k "$1")" -gt 16 ] && break
    sleep 0.5
  done
  sleep 2  # let the pictures and web fonts arrive
  import -window "${id:-root}" "$1"
  kill $client 2>/dev/null; wait $client 2>/dev/null || true
' "$build/quorvel-desktop" "$shot" "$@"
echo "Screenshot of the window: $shot"
