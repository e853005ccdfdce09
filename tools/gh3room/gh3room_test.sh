#!/bin/sh
# gh3room on the sample levels file: the exits read from a room's extra,
# the build's results on the room-building rooms, a view, and refusals.
set -eu
GH3ROOM=$1
DATA=$2
QNRES=$3
TOOL=$GH3ROOM
. "$(dirname "$0")/../tool_test_support.sh"
LEVELS="$DATA/GH3 Levels"

"$GH3ROOM" "$LEVELS" "Probe Exits" >exits.txt
grep -q '^exits: left 0 right 0 .* door0 141 door1 0 door2 140 ' exits.txt || fail "exits: $(cat exits.txt)"
grep -q '^doorChoices 0 doorChoice 0$' exits.txt || fail "door choices"
grep -q '^jump puzzle:$' exits.txt || fail "jump puzzle"
before=$(sed -n 's/^hash before: //p' exits.txt)
after=$(sed -n 's/^hash after: //p' exits.txt)
[ "$before" = "$after" ] || fail "a room without builder markers changed"

refused "$LEVELS" "No Such Room"
grep -qxF "gh3room: room \"No Such Room\" of $LEVELS: the file has no room of that name" err.txt ||
    fail "a missing room: $(cat err.txt)"
refused "$DATA/missing" "Probe Exits"
refused "$LEVELS" "Probe Exits" --skill 4
refused "$LEVELS" "Probe Exits" --seed x
refused "$LEVELS"
# The data folder is the file's own: one without the game's resources is
# said to be so, not taken for a room that cannot be read.
cp "$LEVELS" Levels
refused Levels "Trouble 3"
grep -qF "Gravenhold 3.rsrc, the data folder's resources: it does not exist" err.txt ||
    fail "a data folder without its resources: $(cat err.txt)"

# A custom levels file as the game keeps one, in the player's "GH3 Custom
# Levels": a room stored without a key ("Zoo Small" as "Tube Landing"),
# whose piece sets are the built-in ones. gh3room installed beside the
# game's data builds it as the game plays it, its sets found in the data
# folder's "GH3 Levels", as the room it copies.
CUSTOM="$XDG_DATA_HOME/gravenhold3/GH3 Custom Levels"
mkdir -p "$CUSTOM" bin
"$QNRES" extract "$LEVELS" levl 222 small.enc
"$QNRES" crypt Hold3Keep small.enc small.bin
"$QNRES" create "$CUSTOM/Castle Keep" CUST GH3E
"$QNRES" add "$CUSTOM/Castle Keep" levl 300 "Tube Landing" small.bin
cp "$GH3ROOM" bin/gh3room
ln -s "$DATA" bin/data
bin/gh3room "$CUSTOM/Castle Keep" "Tube Landing" --custom >custom.txt 2>err.txt ||
    fail "a custom room: $(cat err.txt)"
"$GH3ROOM" "$LEVELS" 222 >built-in.txt
cmp -s custom.txt built-in.txt || fail "the custom room is built otherwise than its copy"
# Run from the build tree's "tools" folder, it finds the build's data set.
"$GH3ROOM" "$CUSTOM/Castle Keep" "Tube Landing" --custom >custom.txt 2>err.txt ||
    fail "a custom room from the build tree: $(cat err.txt)"
cmp -s custom.txt built-in.txt || fail "the custom room from the build tree is built otherwise"

# The room builders' room, for a beginner.
"$GH3ROOM" "$LEVELS" "Walls and Ladders" --png view.png >walls.txt
grep -q '^exits: left 129 right 132 top 131 bottom 130 left2 140 right2 -1 ' walls.txt ||
    fail "walls exits: $(head -1 walls.txt)"
grep -q '^origin: 2, 0$' walls.txt || fail "origin"
grep -q '^leftEXIT (352, -16, 448, 32) secret 1$' walls.txt || fail "the column of left exits"
grep -q '^rightEXIT .* secret 0$' walls.txt || fail "right exit"
grep -q '^chopLeftEXIT (32, 0, 64, 32) secret 0$' walls.txt || fail "the pack's exit"
grep -q '^doorChoices 3 doorChoice [012]$' walls.txt || fail "arrival doors"
grep -q '^stair pieces: 5243 5244$' walls.txt || fail "stair pieces"
[ "$(grep -c '^stopper: ' walls.txt)" -eq 3 ] || fail "stoppers: the disabled one is built"
grep -q '^stopper: left (384, 1032, 416, 1048) right (384, 1016, 416, 1032)$' walls.txt ||
    fail "the stopper under its stamp"
grep -q '^stopper: left (0, 0, 0, 0) right (384, 1120, 416, 1136)$' walls.txt ||
    fail "the right-only stopper"
[ "$(sed -n 's/^hash before: //p' walls.txt)" != "$(sed -n 's/^hash after: //p' walls.txt)" ] ||
    fail "nothing was built"
[ -s view.png ] || fail "no view"
# At Advanced the disabled stopper comes back; one seed builds one room.
"$GH3ROOM" "$LEVELS" "Walls and Ladders" --skill 3 --seed 5 >advanced.txt
[ "$(grep -c '^stopper: ' advanced.txt)" -eq 4 ] || fail "stoppers at Advanced"
"$GH3ROOM" "$LEVELS" "Walls and Ladders" --skill 3 --seed 5 >again.txt
cmp -s advanced.txt again.txt || fail "the same seed built another room"

# The jump puzzle: a path from START, the same for one seed.
"$GH3ROOM" "$LEVELS" "Jump Puzzle" --skill 2 --seed 11 >jump.txt
grep -q '^jump puzzle: 26 ' jump.txt || fail "jump puzzle: $(grep jump jump.txt)"
"$GH3ROOM" "$LEVELS" "Jump Puzzle" --skill 2 --seed 11 >jump2.txt
cmp -s jump.txt jump2.txt || fail "the layout changed"
