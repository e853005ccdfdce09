#!/bin/sh
# The kit's sprite sheets: `datakit --preview` writes a contact sheet per
# sheet, and sources that break the sheets' rules are refused with
# "path:line: message" and a non-zero exit.
# Arguments: datakit, the repository's data folder.
set -eu
DATAKIT=$1
DATA=$2
TOOL=$DATAKIT
. "$(dirname "$0")/../tool_test_support.sh"

"$DATAKIT" --preview "$DATA" previews
for sheet in "Hero Animations" "Enemies" "Brewery Henchman" "Title Animations" "Status Bar Back"; do
    [ -s "previews/$sheet.png" ] || fail "no preview of $sheet"
done
[ "$(ls previews | wc -l)" = 68 ] || fail "one preview per sheet"

# A copy of the sources with lines of one file changed by a sed expression;
# the kit must refuse it and name the line.
broken_in() {
    rm -rf src && mkdir -p src && cp -R "$DATA/layouts" src/layouts
    sed -i "$2" "src/layouts/$1"
    refused --preview src out
    grep -q "$3" err.txt || fail "expected '$3', got: $(cat err.txt)"
}
broken() {
    broken_in layouts.txt "$@"
}
broken 's/^hero-colour boots 20 2 2$/hero-colour boots 12 12 12/' \
    'layouts.txt:[0-9]*: the boots colour has hue 0 and no saturation'
broken 's/^hero-colour shirt 21 28 0$/hero-colour shirt 0 28 0/' \
    'layouts.txt:[0-9]*: the shirt colour has hue 119'
broken '/^array mgfingersFRAME/d' \
    'layouts.txt:[0-9]*: mgheadFRAME does not follow mgsitFRAME in the registration order'
broken 's/^array torchFRAME 4 /array torchFRAME 5 /' \
    'layouts.txt:[0-9]*: torchFRAME is registered with 4 frames'
broken 's/^array stanceFRAME 10 hero 2x5/array stanceFRAME 10 hero 5x2/' \
    'layouts.txt:[0-9]*: stanceFRAME is registered with 10 frames in 2x5'
broken 's/^array tentacleFRAME 4 48 96/array tentacleFRAME 4 48 300/' \
    'layouts.txt:[0-9]*: no room left on "Tentacle" for tentacleFRAME\[0\]'
broken 's/^keep barrierPICT bar 0,632,80,640/keep barrierPICT bar 0,632,80,700/' \
    'layouts.txt:[0-9]*: barrierPICT\[0\] leaves the sheet'
# Rectangles kept on the brewery sheet where the rock henchman's shared
# poses lie.
broken 's/^\(borrow "Rock Henchman".*\)$/\1\nkeep spare icon 2,2,10,10/' \
    'layouts.txt:[0-9]*: the borrowed henchstandFRAME\[0\] covers spare'
broken 's/^array witchstirFRAME 5 64 80/array witchstirFRAME 5 64 80\narray wizchantFRAME 9 36 52/' \
    'layouts.txt:[0-9]*: wizchantFRAME does not follow witchstirFRAME'
# An array's own align point must lie inside its frames.
broken 's/^\(array endshipFRAME 1 336 476\) 0:372,230/\1 0:480,230/' \
    'layouts.txt:[0-9]*: an align point is N:V,H inside the frame'
# So must its own hot rectangle.
broken 's/^array logfloatFRAME 1 64 16 hot=2,0,14,64/array logfloatFRAME 1 64 16 hot=2,0,14,65/' \
    'layouts.txt:[0-9]*: the hot rectangle is hot=T,L,B,R inside the frame'

# A hand weapon's frame must hold it whole at its lean, and a lean names a
# frame of its array.
broken 's/^\(array shovelFRAME 17 28 28 .*\) lean=5:18:-18/\1 lean=5:60:-18/' \
    'layouts.txt:[0-9]*: shovelFRAME\[5\] leans out of its frame'
broken 's/^\(array shovelFRAME 17 28 28 .*\) lean=5:18:-18/\1 lean=17:18/' \
    "layouts.txt:[0-9]*: a frame's lean is lean=I:DEG"

# The handbook's pages: a picture no sheet holds, a page whose text runs
# past its foot and a missing page are refused, naming the line.
broken_handbook() {
    broken_in handbook.txt "$@"
}
broken_handbook 's/^row orbFRAME\[0\] Orb$/row orbFRAME[9] Orb/' \
    'handbook.txt:[0-9]*: no sheet holds orbFRAME\[9\]'
broken_handbook '/^page 18$/,$s/^text \(.*\)$/text \1\ntext \1\ntext \1\ntext \1/' \
    'handbook.txt:[0-9]*: page 18 runs past its foot'
broken_handbook '/^page 18$/,$d' 'handbook.txt:[0-9]*: expected: page 18'
broken_handbook 's/^page 4$/page 5/' 'handbook.txt:[0-9]*: expected: page 4'

echo "datakit sheets: all checks passed"
