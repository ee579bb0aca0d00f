#!/bin/sh
# The page's icons in PNG, drawn from icon.svg at the sizes browsers ask a
# web app for (192, which an iPhone's home screen takes too, and 512),
# with librsvg's rsvg-convert (Debian: librsvg2-bin). The PNGs are
# committed; run this again after a change of icon.svg:
#   web/icons.sh
set -eu
cd "$(dirname "$0")"
for size in 192 512; do
    rsvg-convert --width "$size" --height "$size" --output "icon-$size.png" icon.svg
done
