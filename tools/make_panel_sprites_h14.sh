#!/bin/sh
# Rasterises the unlock, bonus, settings, teaching and effect panels' art (data/art/ui/<panel>/*.svg) to the
# PNGs the game loads (data/ui/<panel>/), each at its drawn size. Needs rsvg-convert (Debian:
# librsvg2-bin). Usage: tools/make_panel_sprites_h14.sh
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
command -v rsvg-convert >/dev/null || { echo "make_panel_sprites_h14: rsvg-convert not found (apt-get install librsvg2-bin)" >&2; exit 1; }
n=0
for panel in unlock_panel bonus_panel set_panel teaching_panel effect_panel; do
  mkdir -p "$root/data/ui/$panel"
  for svg in "$root/data/art/ui/$panel"/*.svg; do
    rsvg-convert -o "$root/data/ui/$panel/$(basename "$svg" .svg).png" "$svg"
    n=$((n + 1))
  done
done
echo "make_panel_sprites_h14: wrote $n sprites to data/ui"
