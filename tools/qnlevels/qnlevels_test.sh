#!/bin/sh
# Runs every qnlevels command on the sample levels file and checks what it
# prints and writes; then damages a room of a copy (with qnres) and checks
# that the check reports it and exits non-zero.
set -eu
QNLEVELS=$1
QNRES=$2
DATA=$3
. "$(dirname "$0")/../tool_test_support.sh"

LEVELS="$DATA/GH3 Levels"

"$QNLEVELS" dump "$LEVELS" "Ante Room ll" >dump.txt
grep -q '^room "Ante Room ll" (levl 129), version 2, plain, scrambled (built-in key)$' dump.txt || fail dump room
grep -q '^size 20 x 15 cells of 32 x 32 pixels (640 x 480), 9 layers$' dump.txt || fail dump size
grep -q '^set 0 "Castle Basic": pset 129' dump.txt || fail dump sets
grep -q '^sky "Day Sky": 4 layers with pictures' dump.txt || fail dump sky
grep -q '^extra: 86 bytes$' dump.txt || fail dump extra
"$QNLEVELS" dump "$LEVELS" 131 | grep -q 'version 1, compressed' || fail dump by number

"$QNLEVELS" render "$LEVELS" "Great Hall" --xy 300,0 --out view.png >render.txt
grep -q 'at 300, 0' render.txt || fail render position
[ "$(od -An -tx1 -N4 view.png | tr -d ' ')" = "89504e47" ] || fail render png
# Beyond the room's edge the view stops at the last full view.
"$QNLEVELS" render "$LEVELS" "Great Hall" --xy 5000,5000 --out edge.png | grep -q 'at 640, 0' ||
    fail render clamp

"$QNLEVELS" check "$LEVELS" >check.txt
grep -q '^0 errors$' check.txt || fail check
[ "$(grep -c ': ok$' check.txt)" -eq 191 ] || fail check count

# A room cut short is reported, and the check fails.
cp "$LEVELS" Levels
"$QNRES" extract Levels levl 129 room.bin
head -c 100 room.bin >cut.bin
"$QNRES" delete Levels levl 129
"$QNRES" add Levels levl 129 'Ante Room ll' cut.bin
if "$QNLEVELS" check Levels --data "$DATA" >out.txt 2>err.txt; then fail check of damage; fi
grep -q '^levl 129 "Ante Room ll": error' out.txt || fail damaged room not named
grep -q 'is damaged' err.txt || fail damage not reported
grep -q '^levl 130 "Trouble 3": ok$' out.txt || fail other rooms

if "$QNLEVELS" render "$LEVELS" "Ante Room ll" >/dev/null 2>&1; then fail usage; fi
# A room the file lacks is said so, by name or number.
for room in Nowhere 999; do
    if "$QNLEVELS" dump "$LEVELS" "$room" >/dev/null 2>err.txt; then fail "no room $room"; fi
    grep -qxF "qnlevels: room \"$room\" of $LEVELS: the file has no room of that name" err.txt ||
        fail "no room $room: $(cat err.txt)"
done
echo ok
