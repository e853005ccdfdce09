#!/bin/sh
# Plays the switches' further duties and the developer's polygon check
# with gh3sim: a custom-levels chain opens the chooser and the file chosen
# becomes its slot's, and the Laboratory's tube of that slot carries the
# hero into the file's first room; a recording in a custom room plays back
# there; a pressure plate stops the swinging
# blade, which winds down swing by swing; a slot machine's symbol is drawn
# inside reels that narrow at each stop; the polygon check moves its quad
# with the arrow keys. The pictures (the tube ride, the first frames of the
# custom rooms' recordings and playbacks, the spin after each reel stop,
# the quad) are kept in PICTURES to be looked at.
#   gh3sim_switches_test.sh GH3SIM HEROES QNRES GH3HERO PICTURES
set -eu
TOOL=$1
HEROES=$2
QNRES=$3
GH3HERO=$4
PICTURES=$5
. "$(dirname "$0")/../tool_test_support.sh"

export XDG_DATA_HOME="$WORK/share"
LEVELS="$XDG_DATA_HOME/gravenhold3/GH3 Custom Levels"
mkdir -p "$LEVELS" "$WORK/heroes" "$PICTURES"
cp "$HEROES/Beginner" "$WORK/heroes/"
"$QNRES" create "$LEVELS/Castle Keep" CUST GH3E

# "Zoo Custom Levels": the hero pulls the chain in front of him, whose slot
# piece names slot 2; the chooser opens as a modal wait, Return takes its
# first file, and the profile (played in place) holds it in slot 2 alone.
"$TOOL" --room "Zoo Custom Levels" --hero Beginner --heroes "$WORK/heroes" \
    --keys ". action .*6 return .*3" --ticks 30 >out.txt 2>/dev/null
grep -qx '# modal ChooseCustomLevels' out.txt || fail "chooser opened"
grep -qx '# modal end ChooseCustomLevels' out.txt || fail "chooser closed"
"$GH3HERO" dump "$WORK/heroes/Beginner" >hero.txt
for slot in 0 1 2 3; do
    name=$(sed -n "/<key>Custom Levels $slot<\/key>/{n;p;}" hero.txt | tr -d '\t')
    want="<string></string>"
    [ "$slot" = 2 ] && want="<string>Castle Keep</string>"
    [ "$name" = "$want" ] || fail "slot $slot: $name"
done

# "Laboratory": under the tube of slot 2 (column 9) the up key launches
# the hero; 15 ticks after the launch the ride ends in the first room of
# the slot's custom levels. While "Castle Keep" holds no room, an alert
# says so and he comes back out in the Laboratory at the slot's door
# (column 7). The ride's picture, the hero rising in the tube under the
# slot's name, is kept.
TUBE="right*28 .*4 up*3"
# Standing at tick 60 with his middle in the slot door's column.
at_slot_door() {
    awk '/^60 act=154 / { split($4, r, "[=,]"); c = (r[3] + r[5]) / 2; ok = c >= 7 * 32 && c < 8 * 32 }
         END { exit !ok }' "$1"
}
"$TOOL" --room "Laboratory" --hero Beginner --heroes "$WORK/heroes" --keys "$TUBE" --ticks 60 \
    >empty.txt 2>/dev/null
grep -qx '# dialog "Error:  The custom levels file .Castle Keep. has no room to start in." OK' \
    empty.txt || fail "empty custom levels: $(grep '^#' empty.txt | tr '\n' '|')"
[ "$(grep -c '^# room' empty.txt)" = 1 ] || fail "left the Laboratory"
at_slot_door empty.txt || fail "back at the slot's door: $(tail -n 2 empty.txt)"
# "Zoo Small" of the built-in levels, stored as custom rooms are (no key),
# becomes the file's one room, "Tube Landing".
"$QNRES" extract "$(dirname "$TOOL")/data/GH3 Levels" levl 222 small.enc
"$QNRES" crypt Hold3Keep small.enc small.bin
"$QNRES" add "$LEVELS/Castle Keep" levl 300 "Tube Landing" small.bin
"$TOOL" --room "Laboratory" --hero Beginner --heroes "$WORK/heroes" --keys "$TUBE" --ticks 60 \
    >tube.txt 2>/dev/null
awk '$2 == "act=164" && $5 == "speed=0,-32" { n++ } END { exit n != 5 }' tube.txt ||
    fail "launched up the tube"
[ "$(awk '/^# room "Tube Landing" 300$/ { print t } / act=/ { t = $1 }' tube.txt)" = 53 ] ||
    fail "the ride ends in the custom room: $(grep '^#' tube.txt | tr '\n' '|')"
tail -n 2 tube.txt | grep -q '^60 act=154 ' || fail "standing at the room's start"
"$TOOL" --room "Laboratory" --hero Beginner --heroes "$WORK/heroes" --keys "$TUBE" --ticks 40 \
    --png "$PICTURES/tube.png" >/dev/null 2>&1
[ "$(od -An -tx1 -N4 "$PICTURES/tube.png" | tr -d ' ')" = "89504e47" ] || fail "tube picture"

# A slot whose file is there but cannot be used keeps it: a folder of
# that name is said on entering the Laboratory, and the ride ends in an
# alert naming it and why, the hero back at the slot's door and the game
# going on; so does a bit flipped in the file's room, the alert naming the
# file.
cp "$LEVELS/Castle Keep" keep.full
rm "$LEVELS/Castle Keep"
mkdir "$LEVELS/Castle Keep"
"$TOOL" --room "Laboratory" --hero Beginner --heroes "$WORK/heroes" --keys "$TUBE" --ticks 60 \
    >folder.txt 2>/dev/null
grep -qx '# dialog "Error:  The custom levels file .Castle Keep. cannot be read now.  Its slot in the Laboratory keeps it, and its trophies." OK' \
    folder.txt || fail "folder slot kept: $(grep '^#' folder.txt | tr '\n' '|')"
grep -qx '# dialog "Error:  The custom levels file .Castle Keep. could not be opened." OK' \
    folder.txt || fail "folder ride: $(grep '^#' folder.txt | tr '\n' '|')"
[ "$(grep -c '^# room' folder.txt)" = 1 ] || fail "left the Laboratory with a folder"
at_slot_door folder.txt || fail "back at the door: $(tail -n 2 folder.txt)"
tail -n 1 folder.txt | grep -qx '# end ticks' || fail "the game goes on"
rmdir "$LEVELS/Castle Keep"
# The room's first marker cell holds a piece of no piece set.
"$QNRES" extract keep.full levl 300 room.bin
printf '\377' | dd of=room.bin bs=1 seek=13 conv=notrunc 2>/dev/null
cp keep.full "$LEVELS/Castle Keep"
"$QNRES" delete "$LEVELS/Castle Keep" levl 300
"$QNRES" add "$LEVELS/Castle Keep" levl 300 "Tube Landing" room.bin
"$TOOL" --room "Laboratory" --hero Beginner --heroes "$WORK/heroes" --keys "$TUBE" --ticks 60 \
    >damaged.txt 2>/dev/null
grep -q '^# dialog "Error:  The level .Tube Landing. in the file .Castle Keep. is damaged." OK$' \
    damaged.txt || fail "damaged room: $(grep '^#' damaged.txt | tr '\n' '|')"
[ "$(grep -c '^# room' damaged.txt)" = 1 ] || fail "entered the damaged room"
at_slot_door damaged.txt || fail "at the slot's door: $(tail -n 2 damaged.txt)"
tail -n 1 damaged.txt | grep -qx '# end ticks' || fail "the game goes on after the damage"
cp keep.full "$LEVELS/Castle Keep"

# A recording in a custom room (--custom) starts there, from the first
# custom levels file that holds a room of the name, and its demo plays back
# there with the same ticks: "Tube Landing", a name with the menus'
# metacharacters, a custom "Trouble 3" (the room of "Zoo Small"), not
# the built-in room of that name, and a room of 40 characters beside one
# named by its first 31, each by its whole name. The first frames of each
# are kept.
LONG="The Great Hall of the Eastern Tower Keep"
"$QNRES" create "$LEVELS/Record Rooms" CUST GH3E
"$QNRES" add "$LEVELS/Record Rooms" levl 400 "Hall (east)" small.bin
"$QNRES" add "$LEVELS/Record Rooms" levl 401 "Trouble 3" small.bin
"$QNRES" add "$LEVELS/Record Rooms" levl 402 "$(printf %.31s "$LONG")" small.bin
"$QNRES" add "$LEVELS/Record Rooms" levl 403 "$LONG" small.bin
RUN="right*8 right+jump .*4 left*12"
for row in "Tube Landing:300:tube" "Hall (east):400:hall" "Trouble 3:401:same" "$LONG:403:long"; do
    room=${row%%:*}
    rest=${row#*:}
    id=${rest%%:*}
    pic=${rest#*:}
    "$TOOL" --room "$room" --custom --hero Beginner --heroes "$WORK/heroes" --keys "$RUN" \
        --ticks 30 --demos demos --record "$pic" >rec.txt 2>/dev/null
    [ -f "demos/$pic" ] || fail "$room: not saved"
    "$TOOL" --play "$pic" --demos demos --ticks 30 >play.txt 2>/dev/null
    for out in rec.txt play.txt; do
        [ "$(grep '^# room' $out)" = "# room \"$room\" $id" ] ||
            fail "$room: $out in $(grep '^# room' $out)"
    done
    grep '^[0-9]' rec.txt >rec.ticks
    grep '^[0-9]' play.txt >play.ticks
    [ "$(wc -l <play.ticks)" -eq 30 ] || fail "$room: ticks played"
    cmp -s rec.ticks play.ticks || fail "$room: record and play differ"
    "$TOOL" --room "$room" --custom --keys "$RUN" --ticks 1 --demos demos --record "$pic first" \
        --png "$PICTURES/record_$pic.png" >/dev/null 2>&1
    "$TOOL" --play "$pic" --demos demos --ticks 1 --png "$PICTURES/play_$pic.png" >/dev/null 2>&1
    for png in record play; do
        [ "$(od -An -tx1 -N4 "$PICTURES/${png}_$pic.png" | tr -d ' ')" = "89504e47" ] ||
            fail "$room: $png picture"
    done
done
# Without --custom the built-in room is recorded and played, as before.
"$TOOL" --room "Trouble 3" --keys "$RUN" --ticks 3 --demos demos --record built-in >rec.txt
"$TOOL" --play built-in --demos demos --ticks 3 >play.txt
[ "$(grep '^# room' rec.txt) $(grep '^# room' play.txt)" = '# room "Trouble 3" 130 # room "Trouble 3" 130' ] ||
    fail "built-in: $(grep '^# room' rec.txt play.txt)"
# A name no custom levels file holds is a bad room; --custom is for a
# recording's room.
[ "$(status --room "Zoo Small" --custom --demos demos --record x)" -eq 2 ] ||
    fail "a room no custom levels file holds"
grep -qx 'gh3sim: no custom room "Zoo Small"' err.txt || fail "no custom room: $(cat err.txt)"
[ "$(status --room "Tube Landing" --custom)" -eq 2 ] || fail "--custom without --record"
[ ! -f "demos/x" ] || fail "a refused room recorded"
# A name longer than the game enters (63 characters) is refused, saying
# why, as the game refuses it; never a room of its first characters.
"$QNRES" add "$LEVELS/Record Rooms" levl 404 "$LONG and its Seven Old Doors" small.bin
for custom in --custom ""; do
    [ "$(status --room "$LONG and its Seven Old Doors" $custom --demos demos --record y)" -eq 2 ] ||
        fail "a name of 64 $custom"
    grep -qx "gh3sim: the room \"$LONG and its Seven Old Doors\" cannot be entered. Its name is longer than 63 characters, the most a room’s name can have." \
        err.txt || fail "a name of 64: $(cat err.txt)"
done
[ ! -f "demos/y" ] || fail "a name too long recorded"

# "Zoo Swings": the blade swings end to end (52 to 128 degrees) while the
# hero walks onto the plate; its stop request then winds it down: each
# swing after the step spans no more than the one before, the last ones a
# few degrees, and it hangs still for good.
"$TOOL" --room "Zoo Swings" --keys "right*14" --ticks 110 --objects-each >blade.txt
awk '/ act=/ { t = $1 } /^obj swingBLADE / { print t, $NF }' blade.txt >angles.txt
[ "$(wc -l <angles.txt)" -eq 110 ] || fail "blade each tick"
# The turning points: the angle at which the swing changes its direction.
awk 'NR > 1 && $2 != a { d = ($2 > a) ? 1 : -1; if (dir && d != dir) print t, a; dir = d }
     { t = $1; a = $2 }' angles.txt >turns.txt
awk 'NR == 1 && $2 <= 52 { ok = 1 } END { exit !ok }' turns.txt || fail "blade swings low"
awk 'NR == 2 && $2 >= 128 { ok = 1 } END { exit !ok }' turns.txt || fail "blade swings high"
awk 'NR > 1 { span = ($2 > p) ? $2 - p : p - $2; if (last && span > last) exit 1; last = span }
     { p = $2 } END { if (last > 8) exit 1 }' turns.txt || fail "blade winds down: $(tr '\n' ' ' <turns.txt)"
still=$(tail -n 20 angles.txt | awk '{ print $2 + 0 }' | sort -u)
[ "$still" = 128 ] || fail "blade stopped: $still"

# "Casino": the hero plays the first machine (seed 2 wins its rocks); its
# symbol appears on tick 33, and its reels stop on ticks 68, 73 and 78, each
# narrowing the window the symbol is drawn in by 6 px from the left; after
# the win it stays 10 ticks more. The pictures after each stop are kept.
for t in 70 75 80; do
    "$TOOL" --room "Casino" --seed 2 --keys "right*14 .*3 action" --ticks $t \
        --png "$PICTURES/slots_$t.png" --objects-each >"slots$t.txt"
    awk '/ act=/ { on = 0 } /^obj _EXTRA 31 action 339 / { on = 1 } END { exit !on }' "slots$t.txt" ||
        fail "the symbol at $t"
    [ "$(od -An -tx1 -N4 "$PICTURES/slots_$t.png" | tr -d ' ')" = "89504e47" ] || fail "slots $t"
done
[ "$(awk '/ act=/ { t = $1 } /^obj _EXTRA 31 action 339 / && !first { first = t } END { print first }' \
    slots80.txt)" = 33 ] || fail "the spin's start"

# The polygon check: ten passes of the right arrow and six of the down
# arrow, then Escape ends it; its picture is kept.
"$TOOL" --polygon-tests --keys "rightarrow*10 downarrow*6 . esc" --png "$PICTURES/polygon.png" \
    >poly.txt
[ "$(cat poly.txt)" = "# modal PolygonTests
# modal end PolygonTests
# end closed" ] || fail "polygon check: $(tr '\n' '|' <poly.txt)"
[ "$(od -An -tx1 -N4 "$PICTURES/polygon.png" | tr -d ' ')" = "89504e47" ] || fail "polygon picture"
# Without a script past its end, Return ends it.
"$TOOL" --polygon-tests --keys "leftarrow*2" --ticks 3 >poly.txt
tail -n 1 poly.txt | grep -qx '# end ticks' || fail "polygon check unscripted"
