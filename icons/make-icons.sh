#!/bin/sh
# Redraws the shell's icons from the brand mark: icons/tray.png (the tray
# picture, 32 x 32 RGBA, fully opaque), the bundle icons and the default
# window icon's constant data in src/context/window_icon.cpp.
# Usage: icons/make-icons.sh [PREVIEW_DIR]   (needs g++ and libpng)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

${CXX:-g++} -std=c++20 -O2 -I"$root/src" \
  "$root/icons/make_icons.cpp" "$root/src/framework/image.cpp" \
  $(pkg-config --cflags --libs libpng) -o "$work/make_icons"

if [ $# -ge 1 ]; then
  mkdir -p "$1"
  "$work/make_icons" "$root/icons" "$root/src/context/window_icon.cpp" "$1/window-icon-16.png"
else
  "$work/make_icons" "$root/icons" "$root/src/context/window_icon.cpp"
fi
echo "icons written to $root/icons and $root/src/context/window_icon.cpp"
