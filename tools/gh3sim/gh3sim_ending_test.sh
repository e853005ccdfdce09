#!/bin/sh
# Plays the final fight to the end screen with the key script ending.keys:
# the hero "Finale" brings the chandelier down and fights the final boss to
# his defeat with the sword, the scripted ending takes him to "The End", the
# end screen opens and a key after the credits have begun closes it. Its
# last picture, the ship under the credits, is kept as PICTURE. The short
# play (under the sanitizers) plays the same road without pictures: drawn,
# the end screen's thousand passes cost ten times the whole fight there, and
# the end screen's drawing is played by gh3sim_runs.
#   gh3sim_ending_test.sh GH3SIM HEROES KEYS PICTURE
set -eu
TOOL=$1
HEROES=$2
KEYS=$3
PICTURE=$4
. "$(dirname "$0")/../tool_test_support.sh"

use_heroes "$HEROES" Finale

# The road's three milestones, in order, and nothing after the close; the
# last picture the end screen showed is kept.
rm -f "$PICTURE"
if long_play; then
    set -- --png "$PICTURE"
else
    set --
fi
"$TOOL" --room "Morgrath's Throne Room" --hero Finale --seed 1 --keys-file "$KEYS" \
    --ticks 4000 "$@" >out.txt
grep '^# ' out.txt | grep -v '^# screen GameScreen$' >events.txt
[ "$(cat events.txt)" = "# room \"Morgrath's Throne Room\" 164
# room \"The End\" 165
# screen EndScreen
# end closed" ] || fail "road: $(tr '\n' '|' <events.txt)"
# The boss is beaten in the throne room, not by a hero who died there.
sed -n '/^# room "The End" 165$/q;p' out.txt | grep -q ' health=0$' && fail "the hero died"
if long_play; then
    [ "$(od -An -tx1 -N4 "$PICTURE" | tr -d ' ')" = "89504e47" ] || fail "credits picture"
fi
