#!/bin/sh
# The page's icons in PNG, drawn from icon.svg at the sizes browsers ask a
# web app for (192, which an iPhone's home screen takes too, and 512),
# with librsvg's rsvg-convert (Debian: librsvg2-bin), in 64 colours by
# pngquant (Debian: pngquant), which makes them a third of the size. The
# PNGs are committed; run this again after a change of icon.svg:
#   web/icons.sh
set -eu
cd "$(dirname "$0")"
for size in 192 512; do
    rsvg-convert --width "$size" --height "$size" icon.svg |
        pngquant --speed 1 --strip 64 - >"icon-$size.png"
done
