#!/bin/sh
# Renders the PNG icons into <size>/org.relfreq.relfreq.png: up to 24 px from the bolder
# org.relfreq.relfreq-small.svg, larger ones from org.relfreq.relfreq.svg (also installed as the
# scalable icon). The build installs the committed PNGs and never runs this; run it by hand after
# editing an SVG and commit the results. Needs: librsvg2-bin (rsvg-convert).
set -eu
cd "$(dirname "$0")"

for size in 16 22 24 32 48 64 128 256; do
    source=org.relfreq.relfreq.svg
    if [ "$size" -le 24 ]; then
        source=org.relfreq.relfreq-small.svg
    fi
    mkdir -p "$size"
    rsvg-convert --width "$size" --height "$size" --output "$size/org.relfreq.relfreq.png" "$source"
done
