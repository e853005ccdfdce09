#!/bin/sh
# The hero's running, jumping, dropping and health in the physics rooms,
# played by gh3sim from key scripts: a few fields of named ticks each. A
# field is one of the tick line's (act, frame, speed, health) or one edge
# of its rectangle (top, left, bottom, right).
set -eu
TOOL=$1
. "$(dirname "$0")/../tool_test_support.sh"

# play ROOM KEYS TICKS: the tick lines into out.txt.
play() {
    "$TOOL" --room "$1" --keys "$2" --ticks "$3" >out.txt
}

# at TICK FIELD=VALUE...: the tick's line has those values.
at() {
    tick=$1
    shift
    line=$(grep "^$tick act=" out.txt) || fail "no tick $tick"
    for want in "$@"; do
        got=$(echo "$line" | awk -v key="${want%%=*}" '{
            for (i = 2; i <= NF; ++i) {
                split($i, kv, "=")
                if (kv[1] == key) { print kv[2]; exit }
                if (kv[1] == "rect") {
                    split(kv[2], r, ",")
                    edge["top"] = r[1]; edge["left"] = r[2]
                    edge["bottom"] = r[3]; edge["right"] = r[4]
                    if (key in edge) { print edge[key]; exit }
                }
            }
        }')
        [ "$got" = "${want#*=}" ] || fail "tick $tick: $want, not $got ($line)"
    done
}

# Running from standing: 4, then 9; released at full speed one tick at 4,
# then standing.
play "Physics Gaps" "right*5 ." 8
at 1 act=155 speed=4,0
at 2 act=155 speed=9,0
at 5 speed=9,0
at 6 act=155 speed=4,0
at 7 act=154 speed=0,0

# A standing jump: the crouch, then 10 across and 12 up, 7 more up at step
# 1, gravity 5 a tick up to 16 (the line shows the speed after this tick's
# gravity), the landing crouch and standing where it began plus the flight.
play "Physics Gaps" "jump" 12
at 1 act=157
at 2 act=158 frame=0 speed=10,-7
at 3 frame=1 speed=10,-9
at 4 speed=10,-4
at 7 speed=10,11
at 8 speed=10,16
at 9 speed=10,16
at 10 act=157 bottom=384
at 11 act=154 health=100

# A running jump on solid ground flies at 25 from step 1, rising 8 and
# falling 3 more each tick, up to 14.
play "Physics Gaps" "right*5 right+jump right*4" 11
at 6 act=156 frame=0
at 7 act=156 frame=1 speed=25,-5
at 8 speed=25,-2
at 10 speed=25,4
at 11 act=157 bottom=384

# Taken within 32 pixels of the 96-pixel gap, with floor 128 pixels ahead,
# it flies at 22 and clears the gap (its far side at 544).
play "Physics Gaps" "right*38 right+jump right*6" 46
at 38 act=155 left=405
at 40 act=156 frame=1 speed=22,-5
at 44 act=156 speed=22,7
at 45 act=157 bottom=384 left=538
at 46 act=154 health=100

# Standing still, the health goes down a point every 58 ticks.
play "Physics Gaps" "." 116
at 57 health=100
at 58 health=99
at 115 health=99
at 116 health=98

# Unattended, the belt carries the hero over its edge within 20 ticks; he
# teeters, falls the 36 pixels onto the ledge, loses 15 and reels.
play "Physics Run" "." 47
at 16 act=154 left=120
at 17 act=163 frame=0
at 38 act=164 health=100
at 39 act=164 bottom=196 health=85
at 46 act=166

# Running right: off the belt's edge (15) he reels; the 8-pixel step trips
# him (15 more) and he gets up; the 12-pixel drop trips him into a fall;
# the 35-pixel drop costs nothing; into the pit he falls at 12, 24, 36, 48
# and then 48, and 30 ticks after he drops out below the room the life
# goes and the room starts again, the held control running him at once.
play "Physics Run" "right*600" 385
at 26 act=164 speed=0,12 health=100
at 27 act=164 bottom=196 health=85
at 34 act=166
at 104 act=168 bottom=188 health=69
at 123 act=170
at 203 act=168 health=52
at 206 act=164 bottom=200
at 308 act=154 bottom=235 health=50
at 348 speed=0,12
at 349 speed=0,24
at 350 speed=0,36
at 351 speed=0,48
at 352 speed=0,48
at 384 health=0
at 385 act=155 bottom=160 speed=4,0 health=100

# Restarted after that death with no control held, the hero is carried by
# the belt as at the first start.
play "Physics Run" "right*360 .*60" 401
at 385 act=154 left=75 health=100
at 400 act=154 left=120
at 401 act=163 frame=0

# A running jump over the pit, then the 88-pixel drop: the landing kills
# (all the health, not 15 first), the dead hero lies down, and the life
# goes 30 ticks later: the hero starts again at the belt, running.
play "Physics Run" "right*324 right+jump right*200" 415
at 326 act=156 frame=1 speed=25,-5
at 330 act=157 bottom=235 health=50
at 378 act=164 health=49
at 379 act=164 bottom=323 health=0
at 386 act=165
at 414 act=165 health=0
at 415 act=155 bottom=160 health=100

# Past the first gap: a standing jump under the low ceiling (mask 4, its
# bottom at 320) pushes the hero's head down out of it, costs 15 and he
# hits his head (227).
play "Physics Gaps" "right*38 right+jump right*22 .*2 jump .*6" 70
at 63 act=154 health=99
at 66 act=158 frame=1 health=99
at 67 act=227 top=312 health=84

# Ducking into the tunnel, crawling under its ceiling and stopping there:
# the released duck stays down. Crawled on and out into the open with the
# duck control released, he stands up as soon as there is head room, and
# runs. A running jump at the second gap with the undrawn candidate 2344
# 128 pixels ahead (and no floor there) flies at 22.
play "Physics Gaps" "right*38 right+jump right*40 duck*3 duck+right*12 right*3 .*12" 110
at 83 act=183 speed=2,0
at 84 act=183 speed=4,0
at 100 act=172 frame=2
at 110 act=172 frame=2 top=362
play "Physics Gaps" "right*38 right+jump right*40 duck*3 duck+right*45 right*47 right+jump" 176
at 127 act=183
at 137 act=172
at 140 act=155
at 175 act=156 frame=0
at 176 act=156 frame=1 speed=22,-5

# Up held at the left ladder foot 17893 of "Physics Ladder": the turn, the
# climb off the top onto the step beside the foot (its floor at y 395), and
# standing there; the foot is out of reach from the step, so the climb is
# not taken again.
play "Physics Ladder" "right*30 up*20" 50
at 31 act=190
at 32 act=160 frame=0
at 35 act=190
at 36 act=154 bottom=395
at 50 act=154 bottom=395
[ "$(grep -c '^[0-9]* act=160 frame=0 ' out.txt)" -eq 1 ] || fail "the climb was taken again"

# "Zoo Ropes": walking on off the bricks into the water beyond them, the
# hero teeters at the edge, falls in and drowns at once: dead, he sinks
# 1 px a tick, and the game starts him again where the room starts him.
play "Zoo Ropes" "right*40 .*60" 100
at 28 act=163
at 49 act=164 health=100
at 50 act=164 health=0
at 53 act=164 speed=0,1
at 79 act=164 health=0
at 80 act=154 left=72 health=100
