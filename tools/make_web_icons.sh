#!/bin/sh
# Rasterises the page's home-screen icon (web/icon.svg) to the PNG sizes the web app manifest
# names. Needs rsvg-convert (Debian: librsvg2-bin). Usage: tools/make_web_icons.sh
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
command -v rsvg-convert >/dev/null || { echo "make_web_icons: rsvg-convert not found (apt-get install librsvg2-bin)" >&2; exit 1; }
for size in 192 512; do
  rsvg-convert -w "$size" -h "$size" -o "$root/web/icon-$size.png" "$root/web/icon.svg"
done
echo "make_web_icons: wrote web/icon-192.png and web/icon-512.png"
