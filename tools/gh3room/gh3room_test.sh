#!/bin/sh
# gh3room on the sample levels file: the exits read from a room's extra,
# the build's results on the room-building rooms, a view, and refusals.
set -eu
GH3ROOM=$1
DATA=$2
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
refused "$DATA/missing" "Probe Exits"
refused "$LEVELS" "Probe Exits" --skill 4
refused "$LEVELS" "Probe Exits" --seed x
refused "$LEVELS"
