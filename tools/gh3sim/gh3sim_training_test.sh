#!/bin/sh
# Training played as a new player would, lesson by lesson, with gh3sim's
# keys, each lesson's box following the one before and the hero alive at
# the end. In the yard before the house ("Holvik's House") lesson 1 runs
# from the start over the head of the river stairs to the marker at column
# 15 (he must neither stop at the stairs nor fall down them), lesson 2
# opens the door by its handle and lesson 3 walks in ("Holvik's Cellar").
# The whole length goes on: the cellar stairs down and up (4), ducking (5),
# crawling under the table (6), the bag of rocks (7), up the stairs and out
# by the door into the yard (8), the three jumps (9) and the stairs down to
# the river's bank (10). Walking off the bank into the river between two
# logs, the hero sinks and climbs back out where he came into the yard,
# onto the ground. Down at the bank again he walks onto a log coming out
# from under the bank and rides it across the river (11); as it tips over
# the fall under the far bank, it throws him onto the bank, where he takes
# the elixir (12); he hops back from log to log against the stream to the
# near bank (13). Up the stairs and the ladder to the tree platform (14),
# he jumps from its edge at the wrong moment, misses the rope and falls to
# his death; he comes back climbing out of the river by the door, by
# himself and alive, climbs the tree's ladder again and this time catches
# the left swinging rope, leaps to the right one as they swing together
# and off it onto the far platform and its marker (15); the same way back
# (16); down the ladder and out by the yard's left side into the vulture
# field (17). There he stones the vultures, takes the shovel across the
# gap (18), tries its moves (19), fetches the bomb from the hollow (20) and
# sets it at the wall (21), fells the henchman (22), throws a bomb from a
# duck (23), pulls the wall switch (24), climbs the rope to the roof for the
# teleport potion (25) and drinks it, landing in the castle's first room
# ("Trouble 3", 26). The river's logs are watched in a game of their own:
# each comes out from under the near bank and floats right, over the river
# only, until it tips over the fall before the far bank and drops out of
# the room.
#   gh3sim_training_test.sh GH3SIM
set -eu
TOOL=$1
. "$(dirname "$0")/../tool_test_support.sh"
export XDG_DATA_HOME="$WORK/share" XDG_CONFIG_HOME="$WORK/config"

keys=".*3 right*8 .*30 right*40 .*30 left*20 .*5 action .*60 up*30 .*40"
ticks=280
last=4
if long_play; then
    keys="$keys right*9 .*5 down*60 .*20 up*10 .*20 up*16 .*20 down*30 .*40"
    keys="$keys duck*20 .*30 duck*5 duck+right*50 duck*20"
    keys="$keys .*10 left*25 .*5 action .*40"
    keys="$keys right*4 .*5 up*60 .*10 left*8 .*5 up*30 .*40"
    keys="$keys left*6 .*10 jump .*25 right*4 right+jump .*25 down+jump .*30 .*40"
    keys="$keys left*26 .*8 down*50 .*30 .*36 right*16 .*100"
    keys="$keys left*16 .*8 down*50 .*30 .*18 right*16 .*215 right*7 .*5 action .*30"
    keys="$keys .*43 left left+jump .*20 .*4 left left+jump .*20 .*1 left left+jump .*20"
    keys="$keys .*1 left left+jump .*20 .*1 left+jump .*20"
    keys="$keys right*2 .*5 up*60 .*10 left*10 .*10 up*40 .*30"
    keys="$keys right*5 .*14 jump .*60 .*50 left*27 .*8 up*60 .*30"
    keys="$keys right*5 .*34 jump .*16 jump .*20 jump .*30 right*4 .*60"
    keys="$keys left*4 .*19 jump .*20 jump .*20 jump .*40 left*4 .*60"
    keys="$keys down*60 .*20 left*20"
    keys="$keys .*10 click@300,60 .*20 click@300,90 .*20 click@300,150 .*20 click@300,170 .*25"
    keys="$keys left*9 left+jump left*23 .*4 action .*30"
    keys="$keys click .*12 action .*12 duck*6 .*20"
    keys="$keys weapon .*10 right*8 .*3 down*40 .*5 action .*30"
    keys="$keys right*2 .*3 up*30 left*16 .*3 duck*5 duck+click duck*3 right*20 .*23"
    # The fight: shovel out, close in on the henchman a step at a time and
    # swing every 11 ticks; the blows that land between his swings fell him.
    keys="$keys weapon .*10 left*21 .*3 left .*3 left .*3"
    for blow in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25; do
        keys="$keys click .*10"
    done
    keys="$keys duck*8 duck+action duck*4 .*20"
    keys="$keys left*12 .*3 action .*40"
    keys="$keys right*10 .*3 jump .*10 up*30 .*3 left .*3 jump .*20 action .*30"
    keys="$keys warp .*60"
    ticks=3800
    last=26
fi
"$TOOL" --training --keys "$keys" --ticks $ticks >play.txt 2>/dev/null
n=1
for text in "Let's start with running." "That's fine.  Now let's go inside your house." \
    "Good!  You will encounter a lot of doors" "OK, see the stairs leading down" \
    "Great!  Here's another useful move" "Easy, huh?  Now that you know how to duck" \
    "Well done!  Next we'll try picking up items." "Good.  These rocks will come in handy" \
    "Now let's learn how to jump." "You've got it!  Now head down the stairs" \
    "All you really need to do here is jump onto one log" \
    "These elixir bottles will protect you" "You made it!  The last stage of jump training" \
    "Stand near the edge of the platform" "Good job.  Now turn around and go back" \
    "Well, that's all for this area." "Let's take down those vultures!" \
    "Nice shooting!  You'll need to do a running jump" \
    "Let's try some basic moves with this shovel." "Perfect.  Before we take on the henchman" \
    "Now go back up to the wall." "Time to fight!" \
    "Excellent!  The last thing you'll learn about weapons" "OK, now we need a way up!" \
    "Ta-da!  Now jump onto the rope" "This is a magic teleport potion."; do
    [ $n -le $last ] || break
    grep -q "^# dialog \"$text" play.txt || fail "lesson $n's box: $(grep '^# dialog' play.txt | tail -1)"
    n=$((n + 1))
done
grep -q "^$ticks act=[0-9]* .* health=[1-9]" play.txt || fail "alive at the end: $(grep "^$ticks " play.txt)"
# The river's logs: every floating log lies over the river, from under the
# near bank's front (64) to its tip over the fall under the far bank's front
# (520); one that has dropped below the room (480) is gone a tick later.
"$TOOL" --room "Holvik's House" --ticks 400 --objects-each >logs.txt 2>/dev/null
awk '$1 == "obj" && $2 == "_LIFT" && (($5 == 270 && ($14 < 64 || $16 > 520)) || $13 > 504) {
         print; exit 1 }' logs.txt >stray.txt || fail "a log off the river: $(cat stray.txt)"
grep -q '^obj _LIFT [0-9]* action 271 ' logs.txt || fail "no log tipped over the fall"
# Until he turns to the door he stays on the ground (bottom 320): running
# over the stairs' head neither stops nor drops him.
awk '$2 == "act=190" { exit } $1 ~ /^[0-9]+$/ && $4 !~ /^rect=[-0-9]*,[-0-9]*,320,/ { print; exit 1 }' \
    play.txt >off.txt || fail "off the ground floor: $(cat off.txt)"
# The door leads from the yard into the house.
grep '^# room' play.txt >rooms.txt
[ "$(sed -n 2p rooms.txt)" = "# room \"Holvik's Cellar\" 157" ] || fail "into the house: $(cat rooms.txt)"
if long_play; then
    # The stairs were walked both ways, down to the cellar floor (416); the
    # door led back out into the yard, and the river stairs down to the
    # bank at the room's left edge.
    grep -q ' act=162 ' play.txt || fail "up the stairs"
    grep -q ' act=161 .* rect=[-0-9]*,[-0-9]*,41[0-9],' play.txt || fail "down to the cellar"
    [ "$(sed -n 3p rooms.txt)" = "# room \"Holvik's House\" 131" ] || fail "out to the yard: $(cat rooms.txt)"
    grep -q " act=154 .* rect=376,16,416,32 " play.txt || fail "never on the bank at the stairs' foot"
    # Out of the river by the ladder under the door, up to the ground (320).
    grep -q " act=159 .* rect=[-0-9]*,3[0-9][0-9],[-0-9]*,3[0-9][0-9] " play.txt || fail "no climb out of the river"
    awk '/ act=159 .* rect=[-0-9]*,3[0-9][0-9],[-0-9]*,3[0-9][0-9] / { out = 1 }
         out && / act=154 / { exit $4 ~ /^rect=[-0-9]*,[-0-9]*,320,/ ? 0 : 1 }' play.txt ||
        fail "not back on the ground after the climb out of the river"
    # Standing on a log in mid-river, the far bank (416) reached and the
    # near bank (left of 128) again after the hops back.
    grep -q " act=154 .* rect=3[67][0-9],4[0-9][0-9],41[0-9]," play.txt || fail "never rode a log"
    grep -q " act=154 .* rect=376,5[0-9][0-9],416," play.txt || fail "never on the far bank"
    sed -n '/^# dialog "These elixir/,/^# dialog "You made it/p' play.txt >back.txt
    awk -F'[ =,]' '$2 == "act" && $3 == 154 && $7 == 376 && $9 == 416 && $10 <= 128 { on = 1 }
                   END { exit on ? 0 : 1 }' back.txt || fail "never back on the near bank"
    # Off the ladder's top onto the tree platform (160) at the ladder, on
    # each rope in turn and on the far platform; then out to the left.
    grep -q " act=160 " play.txt || fail "never climbed off the ladder's top"
    grep -q " act=154 .* rect=[-0-9]*,[67][0-9],160," play.txt || fail "never on the tree platform"
    grep -q " act=173 .* rect=[-0-9]*,1[0-9][0-9],[-0-9]*," play.txt || fail "never on the left rope"
    grep -q " act=173 .* rect=[-0-9]*,4[0-9][0-9],[-0-9]*," play.txt || fail "never on the right rope"
    grep -q " act=154 .* rect=[-0-9]*,5[0-9][0-9],160," play.txt || fail "never on the far platform"
    # The first jump for the rope misses: the hero falls to his death, comes
    # back and climbs the tree's ladder again (the ladders stay on), and the
    # next jump catches the rope.
    sed -n '/^# dialog "Stand near the edge/,/^# dialog "Good job/p' play.txt >ropes.txt
    awk '/ health=0/ { dead = 1 } dead && / act=159 .* rect=[-0-9]*,71,/ { climbed = 1 }
         climbed && / act=173 / { caught = 1 } END { exit caught ? 0 : 1 }' ropes.txt ||
        fail "no miss, climb back up the tree and catch in the rope lesson"
    [ "$(sed -n 4p rooms.txt)" = "# room \"Vulture Field\" 158" ] || fail "out to the left: $(cat rooms.txt)"
    # In the field: the shovel taken from its rack (18), swung, blocked and
    # ducked with (19); down the stairs into the hollow for the bomb (20)
    # and the bomb set at the wall (21), the hero never dying there.
    sed -n '/^# room "Vulture Field"/,$p' play.txt >field.txt
    grep -q " act=203 " field.txt || fail "the shovel never taken from its rack"
    for a in 205 221 206; do
        grep -q " act=$a " field.txt || fail "no move $a with the shovel"
    done
    grep -q " act=161 " field.txt || fail "never down the stairs to the bomb"
    grep -q " act=174 .* rect=[0-9]*,[0-9]*,384," field.txt || fail "the bomb not taken in the hollow"
    grep -q " act=231 " field.txt || fail "no bomb placed"
    # The henchman felled, the bomb thrown by the duck (23), the wall switch
    # pulled (24), up the rope to the roof for the potion (25), and the
    # potion's teleport into the castle (26), the hero alive all the way.
    grep -q " act=177 " field.txt || fail "the wall switch never pulled"
    grep -q " act=178 " field.txt || fail "never on the rope"
    grep -q " act=174 .* rect=[0-9]*,[0-9]*,128," field.txt || fail "the potion not taken on the roof"
    if grep -q " health=0" field.txt; then fail "the hero died in the field: $(grep -m1 ' health=0' field.txt)"; fi
    [ "$(grep '^# room' play.txt | tail -1)" = '# room "Trouble 3" 130' ] ||
        fail "no teleport into the castle: $(grep '^# room' play.txt | tail -1)"
fi
