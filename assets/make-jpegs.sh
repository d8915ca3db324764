#!/bin/sh
# Regenerates the embedded JPEGs from their SVG sources. The build embeds the committed JPEGs and
# never runs this; run it by hand after editing an SVG and commit both. The output depends only on
# the SVGs and the tools' versions (librsvg 2.54, libjpeg-turbo 2.1 here), so an unchanged SVG
# gives back the committed bytes.
# Needs: librsvg2-bin (rsvg-convert), netpbm (pngtopnm), libjpeg-turbo-progs (cjpeg, jpegtran).
#
# 4:4:4 (no chroma subsampling keeps the red rings and the 1 px white rules clean) and quality 90,
# which leaves no ringing visible beside the rules and the heading letters while keeping each file
# under 25 KB. cjpeg writes a JFIF 1.01 header with density units 0 and density 1x1 by default.
#
# jpegtran then makes the stream progressive with the four scans of scans.txt, losslessly (the
# same quantised coefficients, so the same decoded pixels) and with optimal Huffman tables.
# cjpeg's own progressive script has ten scans with successive approximation; its refinement
# scans made decoding about twice as expensive, for files of about the same size.
set -eu
cd "$(dirname "$0")"

QUALITY=90

# make_jpeg NAME ZOOM OUTPUT: renders NAME.svg at ZOOM times its size into OUTPUT.
make_jpeg() {
    rsvg-convert --zoom "$2" "$1.svg" | pngtopnm | cjpeg -sample 1x1 -quality "$QUALITY" |
        jpegtran -copy all -optimize -scans scans.txt -outfile "$3"
    echo "$3: $(wc -c <"$3") bytes"
}

# The pictures as the window shows them at 96 dpi, and the same drawings at twice the size for
# screens of higher density (TImage finds NAME@2x.jpg beside NAME.jpg).
for name in marksman answer_table; do
    make_jpeg "$name" 1 "$name.jpg"
    make_jpeg "$name" 2 "$name@2x.jpg"
done
