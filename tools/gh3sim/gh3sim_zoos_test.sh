#!/bin/sh
# Plays the zoo rooms with gh3sim, each showing one family of the game's
# objects at work: the clock and the moon gate, the swinging ropes, the
# ropes, bars and the flying pack, items and weapons at the action key, the
# combat zoos' spawn points and hit tests, the labyrinths and the hedge
# maze, doorways, rocks, bombs and storm clouds. gh3sim_foes_test.sh plays
# the foes' zoo rooms and gh3sim_test.sh holds the tool's own words and
# statuses; they run side by side.
set -eu
TOOL=$1
HEROES=$2
. "$(dirname "$0")/../tool_test_support.sh"

use_heroes "$HEROES" Beginner Pilot Bombardier

# The clock runs in every game: "Zoo Doors" at noon shows the sun at the
# top of its arc and the closed moon gate stops the hero; at midnight the
# moon stands there, the gate is open and he runs through it.
centre_h() { sed -n "s/.* rect=[-0-9]*,\([-0-9]*\),[-0-9]*,\([-0-9]*\) .*/\1 \2/p" | awk '{print int(($1 + $2) / 2)}'; }
near() { # obj line, h, v: the rectangle's centre within 6 pixels
    echo "$1" | awk -v h="$2" -v v="$3" '{ch = ($(NF-2) + $NF) / 2; cv = ($(NF-3) + $(NF-1)) / 2;
        exit !(ch - h <= 6 && h - ch <= 6 && cv - v <= 6 && v - cv <= 6)}'
}
for case in "12:00 12:04:00 0 296 320 56 noon" "00:00 00:04:00 1 297 320 136 midnight"; do
    set -- $case
    "$TOOL" --room "Zoo Doors" --keys "right*60" --ticks 60 --clock --objects --time "$1" >out.txt
    line=$(grep '^60 ' out.txt)
    echo "$line" | grep -q " clock=$2 day=1\$" || fail "clock $7"
    body=$(grep "^obj SUNMOON $3 action $4 " out.txt) || fail "body $7"
    near "$body" "$5" "$6" || fail "body place $7"
    [ "$(grep -c '^obj SUNMOON' out.txt)" -eq 1 ] || fail "one body $7"
    h=$(echo "$line" | centre_h)
    if [ "$3" = 0 ]; then [ "$h" -lt 192 ] || fail "gate closed $7"; else [ "$h" -gt 288 ] || fail "gate open $7"; fi
done
[ "$(status --room "Zoo Doors" --time 24:00)" -eq 2 ] || fail bad time
[ "$(status --room "Zoo Doors" --time 12)" -eq 2 ] || fail short time

# "Zoo Swings": the two ropes swing (their quads move between the first and
# the sixth tick, inside the top right of the room), and the pictures show it.
for ticks in 1 6; do
    "$TOOL" --room "Zoo Swings" --ticks $ticks --objects --png "swings$ticks.png" >"swings$ticks.txt"
done
for rope in 0 1; do
    a=$(grep "^obj _ROPE $rope frameSet 322 quad " swings1.txt) || fail "rope $rope"
    b=$(grep "^obj _ROPE $rope frameSet 322 quad " swings6.txt) || fail "rope $rope later"
    [ "$a" != "$b" ] || fail "rope $rope still"
    echo "$b" | awk '{exit !($7 >= 0 && $9 < 200 && $8 >= 448 && $10 < 660)}' || fail "rope $rope place"
done
cmp -s swings1.png swings6.png && fail swings picture
# "Zoo Ropes": a standing jump catches the climbing rope (178) within ten
# ticks, eight ticks of up climb it 30 px or more, and a jump leaps back off
# it (158) at -9 px a tick; the picture shows him on the rope.
"$TOOL" --room "Zoo Ropes" --keys ".*2 jump .*10 up*8 .*2 jump" --ticks 26 \
    --png ropes.png >ropes.txt
caught=$(awk '$2 == "act=178" { print $1; exit }' ropes.txt)
[ -n "$caught" ] && [ "$caught" -le 13 ] || fail "rope caught"
rope_top() { grep "^$1 act=" ropes.txt | sed 's/.* rect=\([-0-9]*\),.*/\1/'; }
[ $(($(rope_top "$caught") - $(rope_top 22))) -ge 30 ] || fail "rope climbed"
grep -q '^2[45] act=158 frame=[0-9]* rect=[-0-9,]* speed=-9,' ropes.txt || fail "off the rope"
# "Zoo Pack" with "Pilot": the action key on the station takes the pack (41,
# shown from the turn's last tick, which holds it one tick more) and
# strapping it on ends standing with it (43) 29 ticks later; up takes
# off (44) after eight ticks of waiting and flies into the ceiling of mask
# 140, which breaks the pack: it fails, falls (46) and crashes into the
# wreck (freeCHOP of frame set 53). The warp turns to the viewer (189),
# teleports (255) and arrives in "Trouble 3".
"$TOOL" --room "Zoo Pack" --hero Pilot --keys ". action .*40 up*40" --ticks 125 --objects \
    --png pack.png >pack.txt
got=$(awk '$2 == "act=41" { print $1; exit }' pack.txt)
landed=$(awk '$2 == "act=43" { print $1; exit }' pack.txt)
[ -n "$got" ] && [ "$landed" -eq $((got + 29)) ] || fail "pack strapped on"
off=$(awk '$2 == "act=44" { print $1; exit }' pack.txt)
[ "$off" -eq 52 ] || fail "pack take-off"
grep -q ' act=46 ' pack.txt || fail "broken pack falls"
grep -q '^obj freeCHOP 0 frameSet 53 ' pack.txt || fail "pack wreck"
"$TOOL" --room "Zoo Pack" --hero Pilot --keys ". warp" --ticks 50 >warp.txt
grep -q '^2 act=189 ' warp.txt || fail "warp turn"
grep -q '^4 act=255 ' warp.txt || fail "warp out"
grep -qx '# room "Trouble 3" 130' warp.txt || fail "warp arrival"
# Items and weapons at the action key: over the poison of "Zoo Items" the
# hero picks it up (174) and, poisoned (Beginner: 30), reels (166) within
# three ticks; over the mace of "Zoo Weapons" he picks it up (174), comes up
# through the weapon duck (206) to stand with it (197), and a click swings
# it (205). The click words are key words: a bad point is a bad key.
"$TOOL" --room "Zoo Items" --keys ".*4 action*4" --ticks 8 >out.txt
grep -q '^5 act=174 ' out.txt || fail "items pick-up"
grep -Eq '^[567] act=166 .* health=70$' out.txt || fail "items poison"
"$TOOL" --room "Zoo Weapons" --keys ". action*3 .*8 click .*3" --ticks 16 --objects >out.txt
for step in "2 174" "4 206" "12 197" "13 205"; do
    set -- $step
    grep -q "^$1 act=$2 " out.txt || fail "weapons tick $1"
done
grep -q '^obj _WEAP 9 action 320 ' out.txt || fail "weapons mace"
"$TOOL" --room "Zoo Weapons" --keys ". action*3 .*8 click@320,200 .*3" --ticks 16 >out2.txt
grep -q '^13 act=205 ' out2.txt || fail "weapons click at a point"
[ "$(status --room "Zoo Weapons" --keys "click@640,0")" -eq 2 ] || fail bad click point
[ "$(status --room "Zoo Weapons" --keys "click@1")" -eq 2 ] || fail bad click word
# "Zoo Spawns" on Beginner: the one mutant marker makes a generator whose
# tag keeps two mutants alive, and never more; "Zoo Hits": the mutant made
# at the hero's feet kills him in the first ticks.
for ticks in 160 400; do
    "$TOOL" --room "Zoo Spawns" --skill 1 --ticks $ticks --objects >out.txt
    [ "$(grep -c '^obj _GENER [0-9]* kind 81 ' out.txt)" -eq 1 ] || fail "spawn point $ticks"
    [ "$(grep -c '^obj _MUTANT ' out.txt)" -eq 2 ] || fail "spawned mutants $ticks"
done
"$TOOL" --room "Zoo Hits" --ticks 3 >out.txt
grep -q '^1 act=[0-9]* frame=[0-9]* rect=[-0-9,]* speed=[-0-9,]* health=0$' out.txt ||
    fail "killed by the mutant"

# The labyrinths are laid out from the seed: the hero starts in a door's
# columns (21 h + 8, 9) in the top room row of the east labyrinth and the
# bottom one (row 5 on Novice) of the west; seeds give other door columns,
# and one seed plays the same game twice.
# Prints the room column of the hero's centre and his room row.
hero_room() {
    sed -n 's/^1 act=[0-9]* frame=[0-9]* rect=\(-*[0-9]*\),\(-*[0-9]*\),\(-*[0-9]*\),\(-*[0-9]*\) .*/\1 \2 \3 \4/p' "$1" |
        awk '{ c = int(($2 + $4) / 64); printf "%d %d %d\n", c % 21, int(c / 21), int(($3 - 1) / 448) }'
}
columns=""
for seed in 1 2 3 4 5 6; do
    "$TOOL" --room "East Labyrinth" --skill 0 --seed $seed --ticks 1 >lab.txt
    set -- $(hero_room lab.txt)
    [ $# -eq 3 ] || fail "labyrinth seed $seed: no tick line"
    { [ "$1" -eq 8 ] || [ "$1" -eq 9 ]; } || fail "labyrinth seed $seed: column $1 of its room"
    [ "$3" -eq 0 ] || fail "labyrinth seed $seed: room row $3"
    columns="$columns $2"
done
[ "$(echo $columns | tr ' ' '\n' | sort -u | wc -l)" -gt 1 ] || fail "one door column for every seed"
"$TOOL" --room "West Labyrinth" --skill 0 --seed 9 --ticks 1 >lab.txt
set -- $(hero_room lab.txt)
{ [ "$1" -eq 8 ] || [ "$1" -eq 9 ]; } && [ "$3" -eq 5 ] || fail "west labyrinth: $*"
"$TOOL" --room "East Labyrinth" --skill 3 --seed 4 --ticks 3 >a.txt
"$TOOL" --room "East Labyrinth" --skill 3 --seed 4 --ticks 3 >b.txt
cmp -s a.txt b.txt || fail "one seed, two labyrinths"

# The hedge maze: the hero in the column of a slice, the giant tree listed.
"$TOOL" --room "Hedge Maze" --skill 0 --ticks 1 --objects >maze.txt
set -- $(sed -n 's/^1 act=[0-9]* frame=[0-9]* rect=[-0-9]*,\([-0-9]*\),[-0-9]*,\([-0-9]*\) .*/\1 \2/p' maze.txt)
[ $# -eq 2 ] || fail "maze: no tick line"
x=$((($1 + $2) / 2 % 608))
[ "$x" -gt 32 ] && [ "$x" -lt 576 ] || fail "maze: the hero at $x of his column"
grep -q '^obj TREE 0 action 153 ' maze.txt || fail "maze: no tree"

# "Zoo Doorways": one up press in front of the open doorway turns him into
# it (190) and walks him through (195) to "Trouble 3"; the closed door
# opens at the action key (181) and up then walks him through it.
"$TOOL" --room "Zoo Doorways" --keys ".*2 up" --ticks 40 >door.txt
grep -q '^[0-9]* act=190 ' door.txt || fail "doorway: no turn"
grep -q '^[0-9]* act=195 ' door.txt || fail "doorway: no walk"
grep -q '^# room "Trouble 3" 130$' door.txt || fail "doorway: no room change"
"$TOOL" --room "Zoo Doorways" --keys "right*28 .*8 action .*20 up*2 .*30" --ticks 100 >door.txt
grep -q '^[0-9]* act=181 ' door.txt || fail "closed door: not opened"
grep -q '^# room "Courtyard" 174$' door.txt || fail "closed door: not walked through"
# Ducking at the low exit crawls him in (185, 186) and out of the room.
"$TOOL" --room "Zoo Doorways" --keys "right*47 .*6 duck*4 .*30" --ticks 95 >door.txt
grep -q '^[0-9]* act=185 ' door.txt || fail "low exit: no turn"
grep -q '^[0-9]* act=186 ' door.txt || fail "low exit: no crawl"
grep -q '^# room "Courtyard" 174$' door.txt || fail "low exit: no room change"
# "Zoo Rocks" unattended at skill 1 from midnight (night): the stalactite
# hangs at tick 10 and lies shattered on the floor (bottom 385) at tick 28;
# the cloud drifts 4 px a tick and strikes (its bolt frame reaches the
# floor) once its countdown of 52 to 59 ticks runs out.
rocks() {
    "$TOOL" --room "Zoo Rocks" --skill 1 --time 00:00 --objects --ticks "$@"
}
rocks 10 | grep -q '^obj _STALAC 23 action 240 ' || fail "rocks: stalactite hanging"
rocks 28 | grep -q '^obj _STALAC 23 action 241 .* rect [0-9]* [0-9]* 385 ' ||
    fail "rocks: stalactite shattered"
cloud_left() { rocks "$1" | sed -n 's/^obj _CLOUD 1 action 299 .* rect 0 \([0-9]*\) .*/\1/p'; }
[ $(($(cloud_left 6) - $(cloud_left 2))) -eq 16 ] || fail "rocks: cloud drift"
rocks 51 | grep -q '^obj _CLOUD 1 .* rect 0 [0-9]* 64 ' || fail "rocks: cloud struck early"
struck=0
for tick in 53 55 57 59 61; do
    rocks $tick | grep -q '^obj _CLOUD 1 .* rect 0 [0-9]* 392 ' && struck=1
done
[ $struck -eq 1 ] || fail "rocks: no strike"

# "Bombardier" ducks by the bomb wall and clicks: the bomb burns 24 ticks
# and blows (the explosion and its flames listed) while he runs clear; the
# picture after the blast shows the wall in rubble and its cover gone. A
# fireball thrown level at the hero wall bounces back off it, slowly.
bombing=". left duck*3 duck+click duck*4 right*20 .*20"
"$TOOL" --room "Zoo Rocks" --hero Bombardier --time 00:00 --objects --ticks 35 \
    --keys "$bombing" >bomb.txt
grep -q '^obj _BOMB 3 action 244 ' bomb.txt || fail "bomb: not burning at tick 35"
"$TOOL" --room "Zoo Rocks" --hero Bombardier --time 00:00 --objects --ticks 37 \
    --keys "$bombing" --png blast.png >bomb.txt
grep -q '^obj _BOMB 3 action 257 ' bomb.txt || fail "bomb: no blast"
[ "$(grep -c '^obj _EXPL ' bomb.txt)" -ge 3 ] || fail "bomb: no flames"
grep -q '^37 act=154 .* health=100$' bomb.txt || fail "bomb: the hero ran clear"
ball_left() {
    "$TOOL" --room "Zoo Rocks" --hero Bombardier --time 00:00 --objects --ticks "$1" \
        --keys ". click@600,270 ." | sed -n 's/^obj _ROCK 7 action 307 .* rect [0-9]* \([0-9]*\) .*/\1/p'
}
a=$(ball_left 19)
b=$(ball_left 20)
c=$(ball_left 22)
[ "$b" -gt "$a" ] && [ $((b - c)) -eq 8 ] || fail "throw: no bounce ($a $b $c)"
