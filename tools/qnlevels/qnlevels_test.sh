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

# A custom levels file as the game keeps one: a room stored without a key
# ("Zoo Small" as "Tube Landing") whose piece sets are the built-in ones,
# found in the data folder's "GH3 Levels" as the game finds them.
"$QNRES" extract "$LEVELS" levl 222 small.enc
"$QNRES" crypt Hold3Keep small.enc small.bin
"$QNRES" create "Castle Keep" CUST GH3E
"$QNRES" add "Castle Keep" levl 300 "Tube Landing" small.bin
"$QNLEVELS" dump "Castle Keep" "Tube Landing" --key "" --data "$DATA" >custom.txt 2>err.txt ||
    fail "a custom room: $(cat err.txt)"
grep -q '^room "Tube Landing" (levl 300), version 2, .*, not scrambled$' custom.txt ||
    fail "custom room: $(head -n 1 custom.txt)"
grep -q '^set 0 "Castle Basic": pset 129' custom.txt || fail "custom room's built-in sets"
"$QNLEVELS" check "Castle Keep" --key "" --data "$DATA" >custom.txt 2>err.txt ||
    fail "a custom file's check: $(cat err.txt)"
grep -qx 'levl 300 "Tube Landing": ok' custom.txt || fail "custom check: $(cat custom.txt)"
# A data folder without the game's resources is said to be so.
mkdir empty
if "$QNLEVELS" dump "$LEVELS" 129 --data empty >/dev/null 2>err.txt; then fail "no resources"; fi
grep -qF "empty/Gravenhold 3.rsrc, the data folder's resources: it does not exist" err.txt ||
    fail "a data folder without its resources: $(cat err.txt)"

if "$QNLEVELS" render "$LEVELS" "Ante Room ll" >/dev/null 2>&1; then fail usage; fi
# A room the file lacks is said so, by name or number.
for room in Nowhere 999; do
    if "$QNLEVELS" dump "$LEVELS" "$room" >/dev/null 2>err.txt; then fail "no room $room"; fi
    grep -qxF "qnlevels: room \"$room\" of $LEVELS: the file has no room of that name" err.txt ||
        fail "no room $room: $(cat err.txt)"
done
echo ok
