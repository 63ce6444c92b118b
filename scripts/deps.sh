#!/usr/bin/env bash
# Installs what building, running and testing need, skipping what is there.
# Usage: scripts/deps.sh [run|test]
set -euo pipefail

mode=${1:-test}
packages=(
  build-essential cmake ninja-build pkg-config git ccache
  libgtk-3-dev libwebkit2gtk-4.1-dev nlohmann-json3-dev libsodium-dev libbrotli-dev
  libpng-dev libnotify-dev libdbusmenu-glib-dev libsecret-1-dev libsoup-3.0-dev glib-networking libgtest-dev libgmock-dev
  xvfb xauth dbus dbus-x11 x11-utils xdotool imagemagick fonts-noto-cjk fonts-dejavu-core curl
  nodejs
)
if [ "$mode" = test ]; then
  # iproute2: the end-to-end lanes bring up the loopback of their own network namespaces.
  packages+=(clang-format chromium dunst trayer minisign openssl gnome-keyring libsecret-tools xclip libx11-dev webkit2gtk-driver iproute2)
  # The fuzz targets: clang with libFuzzer and the sanitizer runtimes.
  packages+=(clang-14 llvm-14 libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

node_major=$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)
if [ "$node_major" -lt 20 ]; then
  echo "Node.js 20 or newer is needed (found ${node_major}); install it and run again." >&2
  exit 1
fi
