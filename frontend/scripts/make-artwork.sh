#!/usr/bin/env bash
# Draws the page's PNG icons and WebP textures into public/. The brand marks (mark.svg,
# mark-on-wood.svg) are written by hand; the icons repeat their glyph. Noise is seeded, so a
# rerun gives the same pictures for the same ImageMagick and libwebp.
# Needs ImageMagick 6 (`convert`) and `cwebp` (Debian: imagemagick, webp).
set -euo pipefail

public="$(cd "$(dirname "$0")/.." && pwd)/public"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$public/textures"

CREAM='#f1e7cf'
BROWN='#3a2416'
GROUND='#f3ead8'

# The glyph of the brand mark in the mark's 64-unit box, scaled by $1 and shifted by $2,$3.
glyph() {
  cat <<MVG
push graphic-context
translate $2,$3
scale $1,$1
stroke '$CREAM'
stroke-linecap round
stroke-linejoin round
fill '$CREAM'
stroke-width 1
polygon 32,18 24,25.5 40,25.5
fill none
stroke-width 2.2
line 32,18 32,34.5
stroke-width 2
line 21,34.5 43,34.5
stroke-width 2.4
path 'M 18,38.5 A 14,9 0 0,0 46,38.5'
pop graphic-context
MVG
}

# favicon: the dark disc with the glyph on a cream ground, opaque RGB.
{
  echo "viewbox 0 0 256 256"
  echo "fill '$BROWN' circle 128,128 128,48"
  glyph 4 0 0
} > "$work/favicon.mvg"
convert -size 256x256 "xc:$GROUND" -draw "$(cat "$work/favicon.mvg")" -resize 64x64 \
  -strip -define png:color-type=2 "PNG24:$public/favicon.png"

# Home-screen and manifest icons: the glyph, enlarged, on a dark brown square, RGBA.
for size in 180 192 512; do
  big=$((size * 4))
  scale=$(awk -v s="$big" 'BEGIN { printf "%.4f", s / 48 }')
  # Centre the glyph (its box spans 18..46 by 17.5..48.7) in the square.
  dx=$(awk -v s="$big" -v k="$scale" 'BEGIN { printf "%.2f", s / 2 - 32 * k }')
  dy=$(awk -v s="$big" -v k="$scale" 'BEGIN { printf "%.2f", s / 2 - 33.1 * k }')
  glyph "$scale" "$dx" "$dy" > "$work/icon.mvg"
  case "$size" in 180) name=apple-touch-icon.png ;; *) name="icon-$size.png" ;; esac
  convert -size "${big}x${big}" "xc:$BROWN" -draw "$(cat "$work/icon.mvg")" -resize "${size}x${size}" \
    -alpha set -strip -define png:color-type=6 "PNG32:$public/$name"
done

# Grey noise of the given size, blurred with wrap-around so that it tiles.
noise() { # size seed blur
  convert -size "$1" xc:gray50 -seed "$2" +noise Random -colorspace Gray \
    -virtual-pixel tile -blur "$3" -auto-level "$4"
}

webp() { # png-in webp-out quality
  cwebp -quiet -q "$3" -m 6 "$1" -o "$2"
}

# Cream rag paper, tiled at 512 px: fine grain over soft mottling, low contrast.
noise 512x512 1201 0x0.6 "$work/p-grain.png"
noise 512x512 1202 0x8 "$work/p-mottle.png"
convert -size 512x512 xc:gray50 -seed 1203 +noise Random -colorspace Gray \
  -virtual-pixel tile -motion-blur 0x10+35 -auto-level "$work/p-fibre.png"
convert "$work/p-mottle.png" "$work/p-grain.png" -compose blend -define compose:args=25 -composite \
  "$work/p-fibre.png" -compose blend -define compose:args=30 -composite \
  -level 8%,92% +level-colors '#ece2cd','#f9f3e7' "$work/paper.png"
webp "$work/paper.png" "$public/textures/paper.webp" 90

# Walnut for the navigation rail: stretched noise gives the long grain, a wave bends it.
convert -size 384x24 xc:gray50 -seed 2101 +noise Random -colorspace Gray \
  -virtual-pixel tile -blur 0x0.5 -auto-level -filter Cubic -resize 384x768\! \
  -rotate 90 -background gray50 -virtual-pixel mirror -wave 5x300 -rotate -90 -gravity center -crop 384x768+0+0 +repage \
  "$work/w-grain.png"
convert -size 48x96 xc:gray50 -seed 2102 +noise Random -colorspace Gray -blur 0x2 -auto-level \
  -resize 384x768\! "$work/w-figure.png"
convert "$work/w-grain.png" "$work/w-figure.png" -compose blend -define compose:args=45 -composite \
  -level 8%,92% +level-colors '#1d130b','#533823' "$work/wood.png"
webp "$work/wood.png" "$public/textures/wood-nav.webp" 72

# Saddle leather, light and dark: pebbled grain lit from the upper left, over mottling.
convert -size 512x512 xc:gray50 -seed 3101 +noise Random -colorspace Gray \
  -virtual-pixel tile -blur 0x1.6 -auto-level -shade 130x38 -auto-level "$work/l-pebble.png"
noise 512x512 3102 0x18 "$work/l-mottle.png"
convert "$work/l-pebble.png" "$work/l-mottle.png" -compose blend -define compose:args=45 -composite \
  -level 12%,88% "$work/l-grey.png"
convert "$work/l-grey.png" +level-colors '#6c4122','#b07a47' "$work/leather.png"
convert "$work/l-grey.png" +level-colors '#2a190f','#5a3a25' "$work/leather-dark.png"
webp "$work/leather.png" "$public/textures/leather.webp" 62
webp "$work/leather-dark.png" "$public/textures/leather-dark.webp" 62

# Oatmeal spine cloth: rows and columns of threads of uneven weight, with slubs.
convert -size 1x768 xc:gray50 -seed 4101 +noise Random -colorspace Gray -auto-level \
  -scale 384x768\! "$work/s-weft.png"
convert -size 384x1 xc:gray50 -seed 4102 +noise Random -colorspace Gray -auto-level \
  -scale 384x768\! "$work/s-warp.png"
noise 384x768 4103 0x0.5 "$work/s-fleck.png"
convert "$work/s-weft.png" "$work/s-warp.png" -compose blend -define compose:args=50 -composite \
  "$work/s-fleck.png" -compose blend -define compose:args=30 -composite \
  -level 15%,85% +level-colors '#b8a68a','#e0d4bf' "$work/spine.png"
webp "$work/spine.png" "$public/textures/linen-spine.webp" 65
