#!/bin/sh
# The kit's rooms: the sample rooms build without a warning, and floor that
# the hero would walk into from the side (mask codes 140 to 251 rising
# beside a cell he stands in, with no wall code in its face) is named with
# its room and cell. The output folder may be named relative to the
# working folder, and a file of it that is a link has the file it leads to
# made again, the link staying; the editor files are saved one by one into
# their folder, whatever else it holds staying. The folders the kit makes take what the
# umask leaves, as its files do; a file where its output folder goes is
# refused, saying so.
# Arguments: datakit, the repository's data folder.
set -eu
DATAKIT=$1
DATA=$2
. "$(dirname "$0")/../tool_test_support.sh"

(umask 002 && "$DATAKIT" "$DATA" out 2>err.txt) || fail "the sample data: $(cat err.txt)"
if grep -q warning err.txt; then fail "the sample rooms warn: $(cat err.txt)"; fi
[ -s "out/GH3 Levels" ] || fail "no levels file in the relative output folder"
for made in out out/Fonts out/Layouts "out/Level Files" "out/GH3 Levels"; do
    [ "$(stat -c %A "$made" | cut -c 6)" = w ] || fail "$made under umask 002: $(stat -c %A "$made")"
done
echo file >taken
# An output folder the kit cannot make is refused, naming what is in its
# way and why, before anything is built.
while IFS='|' read -r out said; do
    if "$DATAKIT" "$DATA" "$out" 2>err.txt; then fail "the kit wrote into \"$out\""; fi
    grep -qxF "datakit: cannot create the folder $said" err.txt ||
        fail "the output folder \"$out\": $(cat err.txt)"
done <<'EOF'
taken|taken: it is a file, not a folder
taken/out|taken/out: "taken": it is a file, not a folder
gone/out|gone/out: the folder "gone": it does not exist
|"": its name cannot be used for a folder
EOF
[ "$(cat taken)" = file ] || fail "the file in the output folder's place was changed"

# "Trouble 3" with earth for the stone sides of the pool under its bridge:
# the hero at the pool's bottom walks into both sides.
cp -R "$DATA" src
room="src/levels/rooms/Trouble 3.txt"
sed -i 's/^\*2 DDx9 SS \.\.x8 SS DDx11$/*2 DDx10 ..x8 DDx12/' "$room"
grep -q '^\*2 DDx10 \.\.x8 DDx12$' "$room" || fail "the pool's sides were not replaced"
mkdir out2 kept
echo old >kept/levels
ln -s ../kept/levels "out2/GH3 Levels"
# The editor files are saved over one by one, never the folder emptied: a
# user's file there stays, a link keeps leading to the picture it names,
# made again, and only an alpha picture of a set that has none now (which
# the set would load as its own) is removed.
editor="out2/Level Files"
mkdir "$editor"
echo mine >"$editor/notes.txt"
echo old >kept/pedestals.pct
ln -s ../../kept/pedestals.pct "$editor/Pedestals.pct"
echo old >"$editor/Pedestals (alpha).pct"
"$DATAKIT" src "$WORK/out2" 2>err.txt || fail "a warning failed the kit: $(cat err.txt)"
[ -L "out2/GH3 Levels" ] || fail "the link to the levels file was replaced"
[ "$(cat "$editor/notes.txt")" = mine ] || fail "a user's file among the editor files was lost"
[ -L "$editor/Pedestals.pct" ] || fail "the link to a set's picture was replaced"
# A picture file: 512 zero bytes, then the PNG signature.
[ "$(od -An -tx1 -j512 -N4 kept/pedestals.pct | tr -d ' ')" = 89504e47 ] ||
    fail "the picture the link leads to was not made again"
[ ! -e "$editor/Pedestals (alpha).pct" ] || fail "an old alpha picture of a set without one stayed"
for made in "Ante Room ll.plist" "Castle Basic.plist" "Castle Basic (alpha).pct"; do
    [ -s "$editor/$made" ] || fail "the editor file $made was not written"
done
# An AppleSingle file: its magic number.
[ "$(od -An -tx1 -N4 kept/levels | tr -d ' ')" = 00051600 ] ||
    fail "the levels file the link leads to was not made again"
[ "$(grep -c warning err.txt)" -eq 2 ] || fail "two warnings expected: $(cat err.txt)"
grep -q 'Trouble 3.txt: warning: "Trouble 3" cell (9, 18) .* open cell (10, 18) ' err.txt ||
    fail "the left side: $(cat err.txt)"
grep -q 'Trouble 3.txt: warning: "Trouble 3" cell (18, 18) .* open cell (17, 18) ' err.txt ||
    fail "the right side: $(cat err.txt)"

echo "datakit levels: all checks passed"
