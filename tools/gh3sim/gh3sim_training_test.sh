#!/bin/sh
# Training played as a new player would, lesson by lesson, with gh3sim's
# keys: lesson 1 runs right from the start over the head of the cellar
# stairs to the marker at column 15 and back (the hero must neither stop
# at the stairs nor fall down them), lesson 2 opens the door by its
# handle. Each lesson's box must follow, and the hero must be alive at the
# end.
#   gh3sim_training_test.sh GH3SIM
set -eu
TOOL=$1
. "$(dirname "$0")/../tool_test_support.sh"
export XDG_DATA_HOME="$WORK/share" XDG_CONFIG_HOME="$WORK/config"

# Lesson 1: the marker at column 5, then at column 15 beyond the stairs.
# Lesson 2: back to the handle (column 10) and the action key.
keys=".*3 right*8 .*30 right*40 .*30 left*18 .*5 action .*60"
ticks=200
# The whole length also runs back to the start over the stairs' head.
if long_play; then
    keys="$keys right*20 left*40"
    ticks=270
fi
"$TOOL" --training --keys "$keys" --ticks $ticks >play.txt 2>/dev/null
lesson() {
    grep -q "^# dialog \"$1" play.txt || fail "lesson $2's box: $(grep '^# dialog' play.txt | tail -1)"
}
lesson "Let's start with running." 1
lesson "That's fine.  Now let's go inside your house." 2
lesson "Good!  You will encounter a lot of doors" 3
# He never leaves the ground floor's level (bottom 320) and lives.
awk '$1 ~ /^[0-9]+$/ && $4 !~ /^rect=[-0-9]*,[-0-9]*,320,/ { print; exit 1 }' play.txt >off.txt ||
    fail "off the ground floor: $(cat off.txt)"
grep -q "^$ticks act=[0-9]* .* health=[1-9]" play.txt || fail "alive at the end: $(grep "^$ticks " play.txt)"
