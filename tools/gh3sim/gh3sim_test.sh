#!/bin/sh
# Plays the sample rooms with gh3sim: the tick lines and their trace, the
# events, the picture, the objects listing, the quit question with a saved
# hero, the view, the entries by exit, the main screen and its choosers, the
# pause and the zoom between rooms. The game over, bad options, demos,
# training, fatal reports and the end screen are gh3sim_screens_test.sh's;
# the zoo rooms' checks gh3sim_zoos_test.sh's and gh3sim_foes_test.sh's. They
# run side by side.
set -eu
TOOL=$1
HEROES=$2
QNRES=$3
DATA=$4
. "$(dirname "$0")/gh3sim_plain.sh"
. "$(dirname "$0")/../tool_test_support.sh"

use_heroes "$HEROES" Beginner Garbage


"$TOOL" --room "Trouble 3" --ticks 3 --trace --png view.png >out.txt
head -2 out.txt | tr '\n' '|' | grep -qx '# screen GameScreen|# room "Trouble 3" 130|' || fail events
for tick in 1 2 3; do
    grep -qx "$tick act=154 frame=0 rect=[-0-9,]* speed=0,0 health=100 | $PLAIN" out.txt ||
        fail "tick $tick"
done
[ "$(grep -c '^[0-9]' out.txt)" -eq 3 ] || fail tick count
grep -q '^# dialog' out.txt && fail dialog shown
[ "$(tail -1 out.txt)" = "# end ticks" ] || fail end
[ "$(od -An -tx1 -N4 view.png | tr -d ' ')" = "89504e47" ] || fail png

# A room without a start marker plays without the hero and says so after
# its room line ("Probe Exits" is entered by its doors); a room with one
# says nothing.
"$TOOL" --room "Probe Exits" --ticks 1 >out.txt
sed -n 3p out.txt | grep -qx '# warning no start marker' || fail no start warning
"$TOOL" --room "Trouble 3" --ticks 1 >out.txt
grep -q '^# warning' out.txt && fail start warning

# --objects lists the placed objects before the end: "Zoo Traps" holds one
# vulture and one spike marker of each skill band.
for skill in 1 2 3; do
    "$TOOL" --room "Zoo Traps" --skill $skill --ticks 1 --objects >out.txt
    [ "$(grep -c '^obj _PEST [0-9]* action 100 kind 5 ' out.txt)" -eq $skill ] || fail "vultures $skill"
    [ "$(grep -c '^obj _TRAP [0-9]* action 248 ' out.txt)" -eq $skill ] || fail "spikes $skill"
    [ "$(tail -1 out.txt)" = "# end ticks" ] || fail "objects end $skill"
done

# After one tick "Zoo Pests" holds the two bats of the first action area:
# the third bat marker lies one column beyond it.
"$TOOL" --room "Zoo Pests" --ticks 1 --objects >out.txt
[ "$(grep -c '^obj _PEST [0-9]* action 106 kind 1 marker 0x100 ' out.txt)" -eq 2 ] || fail "bats"

# After one tick "Zoo Props" holds the rock thrower of the reset, the whip
# henchman with his whip, the five torches and two glows of the first
# action area, the mace and the hammer on its floor and the row boat.
"$TOOL" --room "Zoo Props" --ticks 1 --objects >out.txt
[ "$(grep -c '^obj _HENCH [0-9]* action 281 kind 1 marker 0x607 cell 484 ' out.txt)" -eq 1 ] ||
    fail "rock thrower"
[ "$(grep -c '^obj _HENCH [0-9]* action 281 kind 0 marker - ' out.txt)" -eq 1 ] || fail "whip henchman"
[ "$(grep -c '^obj _WEAP [0-9]* action 316 ' out.txt)" -eq 1 ] || fail "whip"
[ "$(grep -cE '^obj _WEAP [0-9]* action 32[05] kind 0 marker 0x[BD] ' out.txt)" -eq 2 ] ||
    fail "floor weapons"
[ "$(grep -c '^obj _TORCH ' out.txt)" -eq 5 ] || fail "torches"
[ "$(grep -c '^obj _SPEC [0-9]* action 304 kind 0 marker - ' out.txt)" -eq 2 ] || fail "glows"
[ "$(grep -c '^obj _LIFT [0-9]* action 314 kind 0 marker 0xE02 ' out.txt)" -eq 1 ] || fail "boat"

# "Zoo Lifts" on Advanced: the two platforms move 5 pixels a tick, one each
# way (50 pixels from tick 1 to tick 11); the sliding platform waits for
# its switch.
lift_left() {
    "$TOOL" --room "Zoo Lifts" --skill 3 --ticks "$1" --objects |
        sed -n "s/^obj _LIFT $2 action 242 kind 1 marker - cell - rect [0-9]* \([0-9]*\) .*/\1/p"
}
[ $(($(lift_left 11 12) - $(lift_left 1 12))) -eq 50 ] || fail "lift right"
[ $(($(lift_left 1 11) - $(lift_left 11 11))) -eq 50 ] || fail "lift left"
"$TOOL" --room "Zoo Lifts" --skill 3 --ticks 11 --objects | grep -q '^obj _LIFT 13 action 260 ' ||
    fail "slide platform"

# "Zoo Switches" on Beginner: the hero stands on the plate, which holds the
# switch sprite; its action released the lower lift (30 pixels from tick 1
# to tick 11), the upper one waits for another action.
switch_lift() {
    "$TOOL" --room "Zoo Switches" --skill 1 --ticks "$1" --objects |
        sed -n "s/^obj _LIFT $2 action 242 kind 1 marker - cell - rect [0-9]* \([0-9]*\) .*/\1/p"
}
"$TOOL" --room "Zoo Switches" --skill 1 --ticks 11 --objects | grep -q '^obj SWITCH 0 action -1 ' ||
    fail "plate pressed"
[ $(($(switch_lift 11 15) - $(switch_lift 1 15))) -eq 30 ] || fail "switched lift"
[ "$(switch_lift 11 14)" = "$(switch_lift 1 14)" ] || fail "waiting lift"

# "Zoo Effects": every view scan lights the candle, and it keeps one glow,
# centred on its cell (208, 368); the rocks item over the pit falls (lower
# after 6 ticks than after 1) and leaves play below the room before tick 40.
"$TOOL" --room "Zoo Effects" --ticks 40 --objects >out.txt
[ "$(grep -c '^obj _EXTRA ' out.txt)" -eq 1 ] || fail "one extra"
grep -qx 'obj _EXTRA [0-9]* action 302 kind 0 marker 0x41C cell 336 rect 336 176 400 240' out.txt ||
    fail "candle glow"
grep -q '^obj _ITEM ' out.txt && fail "item left"
item_top() {
    "$TOOL" --room "Zoo Effects" --ticks "$1" --objects |
        sed -n 's/^obj _ITEM [0-9]* action 0 kind 1 marker 0x1 cell 130 rect \([0-9]*\) .*/\1/p'
}
first=$(item_top 1)
later=$(item_top 6)
[ -n "$first" ] && [ -n "$later" ] && [ "$later" -gt "$first" ] || fail "item falls"

# Escape with a new hero ends the game at once, without a question.
"$TOOL" --room "Trouble 3" --keys ". esc" --ticks 10 >out.txt
[ "$(grep -c '^[0-9]' out.txt)" -eq 2 ] || fail escape ticks
[ "$(tail -1 out.txt)" = "# end closed" ] || fail escape end
grep -q '^# dialog' out.txt && fail escape asked

# A saved hero is asked. Escape held through the tick that asked acts again
# only once let go, so Cancel is asked once; pressed again, it asks again;
# Quit ends. The player's file stays as it was.
before=$(cksum <"$XDG_DATA_HOME/gravenhold3/GH3 Heroes/Beginner")
"$TOOL" --room "Trouble 3" --hero Beginner --keys ". esc*15" --answer Cancel --answer Cancel \
    --ticks 6 >out.txt
[ "$(grep -c '^# dialog "Are you sure you want to quit without saving?.*" Cancel$' out.txt)" \
    -eq 1 ] || fail cancel
"$TOOL" --room "Trouble 3" --hero Beginner --keys ". esc . esc" --answer Cancel --answer Cancel \
    --ticks 6 >out.txt
[ "$(grep -c '^# dialog "Are you sure you want to quit without saving?.*" Cancel$' out.txt)" \
    -eq 2 ] || fail cancel again
[ "$(grep -c '^[0-9]' out.txt)" -eq 6 ] || fail cancel ticks
"$TOOL" --room "Trouble 3" --hero Beginner --keys ". esc" --answer Quit --ticks 6 >out.txt
[ "$(grep -c '^# dialog .* Quit$' out.txt)" -eq 1 ] || fail quit
[ "$(tail -1 out.txt)" = "# end closed" ] || fail quit end
[ "$(cksum <"$XDG_DATA_HOME/gravenhold3/GH3 Heroes/Beginner")" = "$before" ] || fail hero written

# The same script, seed and options give the same lines.
"$TOOL" --room "Great Hall" --keys "right*5 right+jump left*3" --efps 0 --skip 1 --seed 7 \
    --ticks 12 >a.txt
"$TOOL" --room "Great Hall" --keys "right*5 right+jump left*3" --efps 0 --skip 1 --seed 7 \
    --ticks 12 >b.txt
cmp -s a.txt b.txt || fail repeat

# The view: --view adds the scroll position after the tick's camera steps,
# before the trace. Running right through the hall the view follows with the
# hero's centre behind its own by the look-ahead, at most 72 pixels.
"$TOOL" --room "Camera Hall" --keys "right*80" --ticks 80 --view --trace >out.txt
grep -q '^80 act=155 .* health=[0-9]* view=[0-9]*,40 | ' out.txt || fail view line
awk '/^[0-9]/ { split($4, r, /[=,]/); split($7, v, /[=,]/); lead = v[2] + 320 - (r[3] + r[5]) / 2;
      if (v[2] > 0 && (lead < 0 || lead > 72)) bad = 1; last = lead }
     END { exit bad || last < 60 }' out.txt || fail view follows
# In a shaft as wide as the view the view never scrolls across; a jump keeps
# the vertical target, a fall is followed down.
"$TOOL" --room "Camera Shaft" --keys "jump*2 .*10 right*16 right+jump*3 right*40" --ticks 70 \
    --view >out.txt
awk '/^[0-9]/ { split($7, v, /[=,]/); if (v[2] != 0) bad = 1;
      if ($1 <= 12 && v[3] != 80) bad = 1; last = v[3] }
     END { exit bad || last < 300 }' out.txt || fail shaft view
# Climbing down the shaft's ladder and back up, the view follows the climber
# vertically (his centre stays about 220 px below its top) and never across.
"$TOOL" --room "Camera Shaft" --keys "right*17 .*6 down*60 .*3 up*40" --ticks 110 --view >out.txt
awk '/^[0-9]/ { split($4, r, /[=,]/); split($7, v, /[=,]/); if (v[2] != 0) bad = 1;
      if ($2 == "act=159") { climbs++; lag = (r[2] + r[4]) / 2 - v[3]; if (lag < 200 || lag > 240) bad = 1 }
      if ($1 == 84) down = v[3]; last = v[3] }
     END { exit bad || climbs < 80 || down < 500 || last > down - 100 }' out.txt || fail shaft climb

# Entering as if from another room's exit: the start line comes before the
# first tick.
"$TOOL" --room "Holvik's House" --from "Trouble 3" --exit 2048 --ticks 1 >out.txt
sed -n 3p out.txt | grep -qx '# start -\{0,1\}[0-9]* -\{0,1\}[0-9]* [0-9-]* [0-9-]* -\{0,1\}1 [0-9]*' ||
    fail start line
sed -n 4p out.txt | grep -q '^1 act=' || fail start before the first tick

# A walk through the sample rooms' exits, read from each room's extra: the
# hero arrives at the exit that leads back, facing into the room.
walk() {
    "$TOOL" --room "$1" --from "$2" --exit "$3" --ticks 1 >out.txt
    sed -n 3p out.txt | grep -qx "# start $4 154" || fail "walk from $2 by $3: $(sed -n 3p out.txt)"
}
walk "Holvik's House" "Trouble 3" 2048 "288 598 320 630 -1"
walk "Trouble 3" "Holvik's House" 2049 "480 10 512 42 1"
walk "Ante Room ll" "Trouble 3" 2049 "384 10 416 42 1"
walk "Trouble 3" "Ante Room ll" 2048 "480 918 512 950 -1"

# The main screen: Return plays (the drawbridge lowers, the hero runs in
# for 49 ticks), Escape in the game asks and quits, Escape on the main
# screen ends the run. A new hero starts in "Trouble 3"; the player's
# heroes folder is not written.
mkdir -p "$WORK/main/gravenhold3/GH3 Heroes"
cp "$HEROES/Beginner" "$WORK/main/gravenhold3/GH3 Heroes/"
XDG_DATA_HOME="$WORK/main"
before=$(ls "$XDG_DATA_HOME/gravenhold3/GH3 Heroes" | tr '\n' ' ')
"$TOOL" --main --hero Test --keys ". return .*59 . esc . . . esc" --answer Quit --ticks 300 \
    --trace >out.txt
grep '^#' out.txt | tr '\n' '|' | grep -qx '# screen MainScreen|# screen GameScreen|# room "Trouble 3" [0-9]*|# dialog "Are you sure you want to quit without saving?.*" Quit|# screen MainScreen|# end closed|' ||
    fail "main screen events: $(grep '^#' out.txt | tr '\n' '|')"
[ "$(grep -c ' act=233 ' out.txt)" -eq 49 ] || fail run-in ticks
grep -q '^1 act=232 .*| SetSpriteOldRects DayNightProcess ScrollClouds AnimateHero AnimateDoor AnimateStars AnimateTorches AdvanceRipple$' out.txt ||
    fail main tick trace
[ "$(ls "$XDG_DATA_HOME/gravenhold3/GH3 Heroes" | tr '\n' ' ')" = "$before" ] || fail heroes written
"$TOOL" --main --hero Test --keys ". return .*59 . esc" --answer Quit --ticks 70 >a.txt
"$TOOL" --main --hero Test --keys ". return .*59 . esc" --answer Quit --ticks 70 >b.txt
cmp -s a.txt b.txt || fail main repeat
[ "$(tail -1 a.txt)" = "# end ticks" ] || fail main end by ticks
# The Demo button opens the demo chooser, a modal wait of a word a pass
# that lists --demos; Escape leaves it and the main screen goes on.
mkdir -p "$WORK/no-demos"
"$TOOL" --main --hero Test --demos "$WORK/no-demos" --keys ". click@262,460 . . esc ." --ticks 6 >out.txt
grep '^#' out.txt | tr '\n' '|' | grep -qx '# screen MainScreen|# modal ChooseDemo|# modal end ChooseDemo|# end ticks|' ||
    fail "demo chooser: $(grep '^#' out.txt | tr '\n' '|')"

# Info opens the handbook, a modal wait of a word a pass; Escape shuts it and
# the main screen goes on (Escape there ends the run).
"$TOOL" --main --hero Test --keys ". click@348,460 . . . esc . . esc" --ticks 40 >out.txt
grep '^#' out.txt | tr '\n' '|' | grep -qx '# screen MainScreen|# modal ShowHandbook|# modal end ShowHandbook|# end closed|' ||
    fail "handbook events: $(grep '^#' out.txt | tr '\n' '|')"
# A click on a skill radio is tracked until the button is let go: the
# tracking's pass takes the script's next word, which lets go, and the run
# goes on to its end (it used to hold the button for good).
timeout -s KILL 120 "$TOOL" --main --hero Test --keys ". click@272,420 ." --ticks 5 >out.txt ||
    fail "skill radio click"
[ "$(tail -1 out.txt)" = "# end ticks" ] || fail "skill radio click end"
XDG_DATA_HOME="$WORK/share"

# Ctrl-P pauses and resumes: the paused ticks call only HandleInputs, and
# the picture of a paused tick is the pause picture over the game's.
"$TOOL" --room "Trouble 3" --keys ". cmd+p .*5 cmd+p ." --trace --ticks 9 >out.txt
for tick in 1 8 9; do
    grep -qx "$tick act=154 frame=0 rect=[-0-9,]* speed=0,0 health=100 | $PLAIN" out.txt ||
        fail "played tick $tick"
done
for tick in 2 3 4 5 6 7; do
    grep -qx "$tick act=154 frame=0 rect=[-0-9,]* speed=0,0 health=100 | HandleInputs" out.txt ||
        fail "paused tick $tick"
done
"$TOOL" --room "Trouble 3" --keys ". cmd+p" --ticks 4 --png paused.png >/dev/null
"$TOOL" --room "Trouble 3" --keys "." --ticks 4 --png playing.png >/dev/null
cmp -s paused.png playing.png && fail pause picture

# A room change closes and opens the view through the zoom: the lines are
# the same whether every picture is drawn or none.
"$TOOL" --room "Trouble 3" --keys "left*40" --ticks 40 >a.txt
"$TOOL" --room "Trouble 3" --keys "left*40" --ticks 40 --draw --png zoom.png >b.txt
grep -q '^# room "Holvik.s House"' a.txt || fail zoom room change
cmp -s a.txt b.txt || fail zoom drawn

echo "gh3sim rooms: all checks passed"
