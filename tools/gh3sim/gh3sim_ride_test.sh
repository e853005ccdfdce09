#!/bin/sh
# The turning and held frames at work, played with gh3sim: the swinging
# ropes of "Zoo Swings" hang down from their anchors and its catapult turns
# about its hub; in "Zoo Ropes" the hero walks onto the pressure plate,
# which shakes the chandelier, catches its ring in a standing jump, rides it
# and leaps off onto the floor; the brewery henchman holds his mace in his
# front hand. Pictures of the throw and the ride are kept in PICTURES to be
# looked at.
#   gh3sim_ride_test.sh GH3SIM PICTURES
set -eu
TOOL=$1
PICTURES=$2
. "$(dirname "$0")/../tool_test_support.sh"
mkdir -p "$PICTURES"
command -v convert >/dev/null || fail "ImageMagick's convert is needed (scripts/install-deps)"

# The ropes' anchors lie 8 px below the top of row 2 (y = 72); turned
# anywhere between 35 and 145 degrees a rope of 96 px reaches at least
# 55 px below it.
"$TOOL" --room "Zoo Swings" --ticks 1 --objects >swings.txt
for rope in 0 1; do
    line=$(grep "^obj _ROPE $rope frameSet 322 quad " swings.txt) || fail "rope $rope"
    echo "$line" | awk '{exit !($7 >= 68 && $7 <= 72 && $9 - $7 >= 55)}' || fail "rope $rope hangs: $line"
done

# The catapult's arm turns about its hub in the middle of its base (x 400,
# y 396): at rest it reaches up and to the right of the hub, never left of
# it. The hero jumps into the bowl at its far end, rides the wobble and is
# thrown up to the left at the speed of the arm's pull (33 at rest).
"$TOOL" --room "Zoo Swings" --ticks 1 --objects >catapult.txt
arm=$(grep "^obj CATAPULT 0 frameSet 0 quad " catapult.txt) || fail "catapult"
echo "$arm" | awk '{exit !($8 >= 390 && $8 <= 400 && $10 >= 436 && $7 <= 376 && $9 >= 396)}' ||
    fail "the arm turns about its hub: $arm"
throw="right*35 .*3 jump .*20"
"$TOOL" --room "Zoo Swings" --keys "$throw" --ticks 53 >throw.txt
grep -q '^48 act=172 frame=[0-9]* rect=[0-9]*,4[2-4][0-9],' throw.txt ||
    fail "in the bowl at the arm's end: $(grep '^48 ' throw.txt)"
grep -q '^53 act=212 .* speed=-33,-33 ' throw.txt || fail "thrown: $(grep '^53 ' throw.txt)"
for tick in 48 53; do
    "$TOOL" --room "Zoo Swings" --keys "$throw" --ticks $tick --png "$PICTURES/catapult_$tick.png" >/dev/null
done

# The chandelier ride. The plate (column 8) shakes it once; the jump from
# the plate takes its ring (173, swinging); the hero rides 17 ticks and
# leaps off (158), landing on the floor of row 12 (bottom 384) alive.
keys=".*2 right*20 .*6 jump .*20 jump .*20"
"$TOOL" --room "Zoo Ropes" --keys "$keys" --ticks 72 --objects --view >ride.txt
grep -q '^obj CHAND 0 frameSet 1 quad .* shakes 1$' ride.txt || fail "chandelier shaken once"
caught=$(awk '$2 == "act=173" { print $1; exit }' ride.txt)
[ -n "$caught" ] && [ "$caught" -le 34 ] || fail "chandelier caught"
rode=$(grep -c ' act=173 ' ride.txt)
[ "$rode" -ge 10 ] || fail "ridden $rode ticks"
# Swinging, he moves with the chandelier: his left edge takes several places.
[ "$(grep ' act=173 ' ride.txt | sed 's/.* rect=[-0-9]*,\([-0-9]*\),.*/\1/' | sort -u | wc -l)" -ge 5 ] ||
    fail "the ride swings"
awk -v c="$caught" '$1 > c && $2 == "act=158" { found = 1 } END { exit !found }' ride.txt || fail "leapt off"
grep -q '^72 act=154 frame=0 rect=344,[0-9]*,384,[0-9]* speed=0,0 health=[1-9]' ride.txt ||
    fail "landed: $(grep '^72 ' ride.txt)"
# The pictures: shaken (26), caught (33), ridden (42) and left (54). Each
# shows the chandelier (it is drawn from the final boss's sheet, which the
# room loads for it); while the hero rides it, its ring and bowl lie about
# his hands (the front of his figure, 20 px below its top), and once he has
# leapt off they are away from them.
# The chandelier's brass and iron pixels in the picture's box WxH+LEFT+TOP.
chandelier_pixels() {
    convert "$1" -crop "$2" +repage txt:- | grep -c -i '#CE9C31\|#52525A' || true
}
for tick in 26 33 42 54; do
    picture="$PICTURES/ride_$tick.png"
    "$TOOL" --room "Zoo Ropes" --keys "$keys" --ticks $tick --png "$picture" >/dev/null
    [ "$(chandelier_pixels "$picture" 640x440+0+0)" -ge 200 ] || fail "chandelier drawn at $tick"
    set -- $(sed -n "s/^$tick act=.* rect=\([-0-9]*\),[-0-9]*,[-0-9]*,\([-0-9]*\) .* view=\([-0-9]*\),\([-0-9]*\)\$/\1 \2 \3 \4/p" ride.txt)
    near=$(chandelier_pixels "$picture" "24x24+$(($2 - $3 - 12))+$(($1 - $4 + 8))")
    case $tick in
    33 | 42) [ "$near" -ge 30 ] ;;
    54) [ "$near" -eq 0 ] ;;
    esac || fail "the chandelier at the hero's hands at $tick: $near pixels"
done

# The brewery henchman faces the hero on his left and swings his mace: the
# mace's grip (the middle of its bottom edge) is in his hand, on his front
# (left) edge, halfway down the figure's 44 px.
"$TOOL" --room "Zoo Brewery" --objects --keys "right*14 .*20" --ticks 27 >duel.txt
hench=$(grep '^obj _HENCH 0 action 33 ' duel.txt) || fail "henchman swinging"
mace=$(grep '^obj _WEAP [0-9]* action 320 ' duel.txt) || fail "mace"
set -- $(echo "$hench" | awk '{print $(NF-3), $(NF-2)}') $(echo "$mace" | awk '{print $(NF-1), $(NF-2), $NF}')
[ $((($4 + $5) / 2)) -eq "$2" ] && [ "$3" -eq $(($1 + 22)) ] || fail "mace in the hand: $hench / $mace"

echo "gh3sim ride: all checks passed"
