#!/bin/sh
# Rasterises the driving controls' art (data/art/controls/*.svg) to the PNGs the game loads
# (data/ui/controls/). Needs rsvg-convert (Debian: librsvg2-bin).
# Usage: tools/make_ui_sprites.sh [data folder]   (writes under the data folder, data/ by default)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
src="$root/data/art/controls"
out="${1:-$root/data}/ui/controls"
command -v rsvg-convert >/dev/null || { echo "make_ui_sprites: rsvg-convert not found (apt-get install librsvg2-bin)" >&2; exit 1; }
mkdir -p "$out"
# Drawn at about the size they show on the 1080-wide canvas, a little over for sharp edges.
rsvg-convert -w 512 -h 512 -o "$out/steering_wheel.png" "$src/steering_wheel.svg"
rsvg-convert -w 256 -h 256 -o "$out/gear_drive.png" "$src/gear_drive.svg"
rsvg-convert -w 256 -h 256 -o "$out/gear_reverse.png" "$src/gear_reverse.svg"
echo "make_ui_sprites: wrote $(ls "$out" | wc -l) sprites to $out"
