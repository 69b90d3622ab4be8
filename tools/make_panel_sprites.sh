#!/bin/sh
# Rasterises the game panels' art (data/art/ui/<folder>/*.svg) to the PNGs the game loads
# (data/ui/<folder>/), each at the size its SVG declares. Needs rsvg-convert (Debian: librsvg2-bin).
# Usage: tools/make_panel_sprites.sh [data folder]   (writes under the data folder, data/ by default)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
command -v rsvg-convert >/dev/null || { echo "make_panel_sprites: rsvg-convert not found (apt-get install librsvg2-bin)" >&2; exit 1; }
count=0
for folder in common home_panel game_panel victory_panel defeat_panel durability_panel \
    unlock_panel bonus_panel set_panel teaching_panel effect_panel; do
  src="$root/data/art/ui/$folder"
  [ -d "$src" ] || continue
  out="${1:-$root/data}/ui/$folder"
  mkdir -p "$out"
  for svg in "$src"/*.svg; do
    [ -e "$svg" ] || continue
    rsvg-convert -o "$out/$(basename "$svg" .svg).png" "$svg"
    count=$((count + 1))
  done
done
echo "make_panel_sprites: wrote $count sprites under ${1:-$root/data}/ui"
