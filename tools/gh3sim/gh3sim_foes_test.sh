#!/bin/sh
# Plays the zoo rooms of the game's foes with gh3sim: the henchmen, the
# critters, the bosses great and small, the final boss on his throne and the
# witch with her banshee. gh3sim_zoos_test.sh plays the other zoo rooms;
# the two run side by side.
set -eu
TOOL=$1
HEROES=$2
. "$(dirname "$0")/../tool_test_support.sh"

use_heroes "$HEROES" Beginner Pilot Bombardier

# The henchmen. "Zoo Henchmen" unattended: the whip henchman whips (285)
# and the rock thrower's boulder is on its way. In "Zoo Brewery" a barrel
# flies, and the brewery man grabs the mace and duels (33) with a hero who
# comes near; the picture shows both. In "Zoo Shovel" the shovel man looks
# up (287) at the hero 320 pixels away and stays down; when the hero comes
# close he wakes and swings (290).
"$TOOL" --room "Zoo Henchmen" --objects --ticks 30 >hench.txt
grep -q '^obj _HENCH 0 action 285 kind 0 ' hench.txt || fail "henchmen: no whipping"
grep -q '^obj _BOULD [0-7] action 79 ' hench.txt || fail "henchmen: no boulder thrown"
"$TOOL" --room "Zoo Brewery" --objects --ticks 52 | grep -q '^obj _BOULD [0-7] action 113 ' ||
    fail "brewery: no barrel thrown"
"$TOOL" --room "Zoo Brewery" --objects --keys "right*14 .*20" --ticks 27 --png duel.png >hench.txt
grep -q '^obj _HENCH 0 action 33 kind 3 ' hench.txt || fail "brewery: no duel"
grep -q '^27 act=154 .* health=100$' hench.txt || fail "brewery: the hero hurt before the duel"
[ -s duel.png ] || fail "brewery: no picture"
"$TOOL" --room "Zoo Shovel" --objects --ticks 30 | grep -q '^obj _HENCH 1 action 287 ' ||
    fail "shovel: not looking"
"$TOOL" --room "Zoo Shovel" --objects --keys "right*14 .*20" --ticks 30 |
    grep -q '^obj _HENCH 1 action 290 ' || fail "shovel: no swing"
# "Zoo Critters" unattended at skill 1: the bat hangs through tick 14 and
# takes off at tick 15 (its "Delay" of one second); the rat, the snake and
# the broom walk between ticks 10 and 20.
critters() {
    "$TOOL" --room "Zoo Critters" --skill 1 --objects --ticks "$@"
}
critters 14 | grep -q '^obj _PEST 35 action 106 kind 1 ' || fail "critters: bat hanging"
critters 15 | grep -q '^obj _PEST 35 action 107 kind 1 ' || fail "critters: bat flying"
critters 10 --png critters.png >crit10.txt
critters 20 >crit20.txt
for who in "_PEST 33 action 109" "_PEST 32 action 96" "_BROOM 11 action 80"; do
    a=$(grep "^obj $who " crit10.txt | sed 's/.* rect [0-9]* \([0-9]*\) .*/\1/')
    b=$(grep "^obj $who " crit20.txt | sed 's/.* rect [0-9]* \([0-9]*\) .*/\1/')
    [ -n "$a" ] && [ -n "$b" ] && [ "$a" != "$b" ] || fail "critters: $who stands still ($a $b)"
done
[ -s critters.png ] || fail "critters: no picture"
# The bosses: "Zoo Dragon" after 60 ticks shows the dragon (_BOSS, frame
# set 57) and its breath, at least 8 boss flames (_BOSSPOW, frame set 301);
# in "Zoo Gargoyle" on Advanced the gargoyle screeches, swoops and carries
# the standing hero off to the room its marker names.
"$TOOL" --room "Zoo Dragon" --ticks 60 --objects --png dragon.png >dragon.txt
grep -q '^obj _BOSS [0-2] action 57 ' dragon.txt || fail "dragon: not there"
[ "$(grep -c '^obj _BOSSPOW [0-9]* action 301 ' dragon.txt)" -ge 8 ] || fail "dragon: no breath"
"$TOOL" --room "Zoo Gargoyle" --skill 3 --ticks 480 --png gargoyle.png >gargoyle.txt
grep -q '^# room "Trouble 3"' gargoyle.txt || fail "gargoyle: the hero was not carried off"
# The bucket before the dragon: the hero tips it with the action key
# (pressed on tick 32); it pours and, once its water has become the
# stream, tilts back and hangs again (its trap gone after tick 45), and a
# second press (tick 55) tips it again.
"$TOOL" --room "Zoo Dragon" --keys "right*28 .*3 action .*22 action" --ticks 80 --objects-each \
    >bucket.txt
awk '/ act=/ { t = $1 } /^obj _TRAP [0-9]* action 54 / { print t }' bucket.txt >tipped.txt
[ "$(head -n 1 tipped.txt)" = 35 ] || fail "bucket: not tipped"
grep -qx 46 tipped.txt && fail "bucket: still tipped at 46"
[ "$(sed -n '12p' tipped.txt)" = 58 ] || fail "bucket: not tipped again: $(tr '\n' ' ' <tipped.txt)"
# "Morgrath's Throne Room": the final boss sits on his throne (action 2)
# through his opening story, behind the letterbox; the action key on tick
# 20 ends the story, and he drinks and throws a mug (action 8) before tick
# 50 that passes over the hero at the start.
"$TOOL" --room "Morgrath's Throne Room" --ticks 20 --objects --png throne.png >throne.txt
grep -q '^obj MORGRATH 0 action 2 ' throne.txt || fail "throne: not seated"
grep -q '^obj _MUG ' throne.txt && fail "throne: a mug during the story"
[ -s throne.png ] || fail "throne: no picture"
"$TOOL" --room "Morgrath's Throne Room" --keys ".*19 action" --ticks 50 --objects \
    --png mug.png >mug.txt
grep -q '^obj _MUG [0-3] action 8 ' mug.txt || fail "throne: no mug"
grep -q '^50 act=.* health=100$' mug.txt || fail "throne: the hero was reached"
# The small bosses. "Zoo Jets" on Advanced: the two jets (interval 11)
# burst from tick 6, four flames each (_BOSSPOW, frame set 301), none
# before; the warthog (124) charges left along its shelf, turns at its end
# by tick 12 and runs back. "Ante Room ll", its ten orbs in place, has the
# skull jaw (295) open 74 px below its start (top 306) and still there.
"$TOOL" --room "Zoo Jets" --skill 3 --ticks 5 --objects | grep -q ' action 301 ' &&
    fail "jets: fire before the burst"
"$TOOL" --room "Zoo Jets" --skill 3 --ticks 6 --objects --png jets.png >jets.txt
[ "$(grep -c '^obj _BOSSPOW [0-9]* action 301 ' jets.txt)" -eq 8 ] || fail "jets: no burst"
[ -s jets.png ] || fail "jets: no picture"
hog_left() {
    "$TOOL" --room "Zoo Jets" --skill 3 --ticks "$1" --objects |
        sed -n 's/^obj _BOSS [0-2] action 124 .* rect [0-9]* \([0-9]*\) .*/\1/p'
}
a=$(hog_left 10)
b=$(hog_left 12)
c=$(hog_left 20)
[ -n "$a" ] && [ "$b" -lt "$a" ] && [ "$c" -gt "$b" ] || fail "jets: the warthog ($a $b $c)"
"$TOOL" --room "Ante Room ll" --ticks 20 --objects | grep -q '^obj _BOSS [0-2] action 295 .* rect 306 ' ||
    fail "ante room: the skull jaw is not open"
# "Zoo Witch": the banshee comes only from 5:30. Started at 5:30 it cries
# at once, swoops and carries the standing hero out of the view, and his
# game ends in "Ante Room ll" (the hero lying there, 168); started at 5:29
# it waits the 14 ticks the clock takes to reach 5:30; from 17:00 it never
# comes. The hero running right is bound by the witch (189); she casts
# (350) with the creature, spoons, and casts the teleport: he fades in
# sparkles (_SPEC 304) and lands in another room.
carried_at() {
    "$TOOL" --room "Zoo Witch" --time "$1" --ticks 160 >banshee.txt
    grep -A1 '^# room "Ante Room ll"' banshee.txt | grep -q '^[0-9]* act=168 ' ||
        fail "banshee $1: no game over in the ante room"
    grep -B1 '^# room "Ante Room ll"' banshee.txt | head -1 | cut -d' ' -f1
}
a=$(carried_at 05:30)
b=$(carried_at 05:29)
[ "$a" -gt 61 ] && [ $((b - a)) -eq 14 ] || fail "banshee: carried off at $a and $b"
"$TOOL" --room "Zoo Witch" --time 17:00 --ticks 160 | grep -q '^# room "Ante Room ll"' &&
    fail "banshee: came at 17:00"
"$TOOL" --room "Zoo Witch" --time 05:30 --ticks 100 --png banshee.png >/dev/null
[ -s banshee.png ] || fail "banshee: no picture"
witch() {
    "$TOOL" --room "Zoo Witch" --time 20:00 --keys "right*40" --objects "$@"
}
witch --ticks 44 --png witch.png >witch.txt
grep -q '^40 act=189 ' witch.txt || fail "witch: the hero not bound"
grep -q '^obj _BOSS 2 action 349 kind 13 ' witch.txt || fail "witch: not stirring"
witch --ticks 52 | grep -q '^obj _BOSS 2 action 350 kind 13 ' || fail "witch: no cast"
witch --ticks 100 | grep -q '^obj _BOSS 2 action 351 kind 13 ' || fail "witch: no spoon"
witch --ticks 160 | grep -q '^obj _SPEC [0-9]* action 304 kind 1 ' || fail "witch: no sparkles"
witch --ticks 260 | grep -q '^# room "Trouble 3"' || fail "witch: the hero not teleported"
[ -s witch.png ] || fail "witch: no picture"
