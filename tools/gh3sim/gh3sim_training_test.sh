#!/bin/sh
# Training played as a new player would, lesson by lesson, with gh3sim's
# keys, each lesson's box following the one before and the hero alive at
# the end. Lesson 1 runs from the start over the head of the cellar stairs
# to the marker at column 15 (he must neither stop at the stairs nor fall
# down them), lesson 2 opens the door by its handle and lesson 3 walks in.
# The whole length goes on: the stairs down and up (4), ducking (5),
# crawling under the table (6), the bag of rocks (7), up the stairs and out
# by the door (8) and the three jumps (9).
#   gh3sim_training_test.sh GH3SIM
set -eu
TOOL=$1
. "$(dirname "$0")/../tool_test_support.sh"
export XDG_DATA_HOME="$WORK/share" XDG_CONFIG_HOME="$WORK/config"

keys=".*3 right*8 .*30 right*40 .*30 left*18 .*5 action .*60 left*2 .*5 up*30 .*40"
ticks=280
last=4
if long_play; then
    keys="$keys right*9 .*5 down*60 .*20 up*10 .*20 up*16 .*20 down*30 .*40"
    keys="$keys duck*20 .*30 duck*5 duck+right*50 duck*20"
    keys="$keys .*10 left*25 .*5 action .*40"
    keys="$keys right*4 .*5 up*60 .*10 left*8 .*5 action .*40 left*2 .*5 up*30 .*40"
    keys="$keys left*6 .*10 jump .*25 right*4 right+jump .*25 down+jump .*30 .*40"
    ticks=1250
    last=10
fi
"$TOOL" --training --keys "$keys" --ticks $ticks >play.txt 2>/dev/null
n=1
for text in "Let's start with running." "That's fine.  Now let's go inside your house." \
    "Good!  You will encounter a lot of doors" "OK, see the stairs leading down" \
    "Great!  Here's another useful move" "Easy, huh?  Now that you know how to duck" \
    "Well done!  Next we'll try picking up items." "Good.  These rocks will come in handy" \
    "Now let's learn how to jump." "You've got it!  Now head down the stairs"; do
    [ $n -le $last ] || break
    grep -q "^# dialog \"$text" play.txt || fail "lesson $n's box: $(grep '^# dialog' play.txt | tail -1)"
    n=$((n + 1))
done
grep -q "^$ticks act=[0-9]* .* health=[1-9]" play.txt || fail "alive at the end: $(grep "^$ticks " play.txt)"
# Until he turns to the door he stays on the ground floor (bottom 320):
# running over the stairs' head neither stops nor drops him.
awk '$2 == "act=190" { exit } $1 ~ /^[0-9]+$/ && $4 !~ /^rect=[-0-9]*,[-0-9]*,320,/ { print; exit 1 }' \
    play.txt >off.txt || fail "off the ground floor: $(cat off.txt)"
if long_play; then
    # The stairs were walked both ways, down to the cellar floor (416).
    grep -q ' act=162 ' play.txt || fail "up the stairs"
    grep -q ' act=161 .* rect=[-0-9]*,[-0-9]*,41[0-9],' play.txt || fail "down to the cellar"
fi
