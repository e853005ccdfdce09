#!/bin/sh
# gh3hero on the test heroes the kit builds: the dump of a profile, the
# roster of the folder, and refusals.
set -eu
GH3HERO=$1
HEROES=$2
TOOL=$GH3HERO
. "$(dirname "$0")/../tool_test_support.sh"
tab=$(printf '\t')

"$GH3HERO" dump "$HEROES/Progress" >dump.txt
grep -q '^== Hero Data ==$' dump.txt || fail "no Hero Data"
grep -q '<key>Pedestal Orb Room 2</key>' dump.txt || fail "not unscrambled"
grep -q "^percentage${tab}35%$" dump.txt || fail "percentage"
grep -q "^orbs${tab}4$" dump.txt || fail "orbs"
grep -q "^max lives${tab}4$" dump.txt || fail "lives"
grep -q "^time${tab}14:30:05$" dump.txt || fail "time"

"$GH3HERO" roster "$HEROES" >roster.txt 2>err.txt
[ "$(cat roster.txt)" = "Complete${tab}100%${tab}25${tab}Advanced${tab}23:59:59
Progress${tab}35%${tab}4${tab}Beginner${tab}14:30:05
Beginner${tab}0%${tab}0${tab}Beginner${tab}0:00:00
Old Style${tab}0%${tab}0${tab}Beginner${tab}0:00:00
Sepia Zero${tab}0%${tab}0${tab}Novice${tab}0:00:00" ] || fail "roster: $(cat roster.txt)"
grep -q Garbage err.txt || fail "the unreadable profile is not named"

refused dump "$HEROES/Garbage"
refused dump "$HEROES/missing"
refused roster "$HEROES/Progress"
