#!/bin/sh
# Plays gh3sim's screens and their edges: the game over and its modal wait,
# the exit statuses of bad options, keys, rooms and heroes, --help anywhere
# on the line, recordings and demos, training, the fatal reports of a
# missing sprite sheet or mask picture, the enemies on the move and the end
# screen. gh3sim_test.sh plays the rooms and the main screen.
set -eu
TOOL=$1
HEROES=$2
QNRES=$3
DATA=$4
. "$(dirname "$0")/gh3sim_plain.sh"
. "$(dirname "$0")/../tool_test_support.sh"

use_heroes "$HEROES" Beginner Garbage


# The game over: a saved hero's third death in "Physics Run" (each landing
# from the pit kills) plays the scene, whose wait takes the script's words
# and counts them as ticks: the tick that lost the last life prints its line
# after the wait (at tick 1220), numbered by the word that answered it (jump). Beginner
# never stood in a save room, so the game then ends. A script that runs out
# before the wait is answered as a player would, and the run ends.
life="right*324 right+jump right*89"
last="right*324 right+jump right*67"
"$TOOL" --room "Physics Run" --hero Beginner --keys "$life $life $last .*30 jump" \
    --ticks 1400 --png over.png >out.txt
grep -A1 '^# modal GameOver$' out.txt | tail -1 | grep -qx '# modal end GameOver' ||
    fail "game over wait"
grep -A1 '^# modal end GameOver$' out.txt | tail -1 | grep -q '^1251 act=' ||
    fail "game over words: $(grep -A1 '^# modal end' out.txt | tail -1)"
[ "$(tail -1 out.txt)" = "# end closed" ] || fail game over end
[ "$(od -An -tx1 -N4 over.png | tr -d ' ')" = "89504e47" ] || fail game over png
"$TOOL" --room "Physics Run" --hero Beginner --keys "$life $life right*324 right+jump right*60" \
    --ticks 1400 >out.txt
grep -A1 '^# modal end GameOver$' out.txt | tail -1 | grep -q '^1222 act=' ||
    fail "game over answered: $(grep -A1 '^# modal end' out.txt | tail -1)"
[ "$(tail -1 out.txt)" = "# end closed" ] || fail game over answered end

[ "$(status --room "Trouble 3" --bogus 1)" -eq 2 ] || fail bad option
[ "$(status --ticks 3)" -eq 2 ] || fail no room
[ "$(status --main --room "Trouble 3")" -eq 2 ] || fail main and room
[ "$(status --room "Trouble 3" --keys "left+fly")" -eq 2 ] || fail bad key
[ "$(status --room "Trouble 3" --efps 2)" -eq 2 ] || fail bad efps
[ "$(status --room "Trouble 3" --hero Beginner --skill 2)" -eq 2 ] || fail hero and skill
[ "$(status --room "No Such Room")" -eq 2 ] || fail bad room
[ "$(status --room "Trouble 3" --exit 2048)" -eq 2 ] || fail exit without from
[ "$(status --room "Trouble 3" --from "Holvik's House" --exit 1800)" -eq 2 ] || fail bad marker
[ "$(status --room "Trouble 3" --from "Holvik's House" --exit 2057)" -eq 2 ] || fail no marker
[ "$(status --room "Trouble 3" --hero Nobody)" -eq 1 ] || fail missing hero
grep -qx 'gh3sim: the hero "Nobody" cannot be read: .*/Nobody: it does not exist' err.txt ||
    fail "missing hero: $(cat err.txt)"
# --help anywhere is the usage on standard output and status 0: never an
# option's value, nor refused for a mistake elsewhere on the line.
for args in "--data --help" "--room --help" "--bogus 1 --help"; do
    # shellcheck disable=SC2086
    "$TOOL" $args >help.txt 2>help.err || fail "gh3sim $args: status $?"
    grep -q '^usage' help.txt && [ ! -s help.err ] || fail "gh3sim $args: no usage"
done
[ "$(status --room "Trouble 3" --hero Garbage)" -eq 1 ] || fail unreadable hero
grep -qx 'gh3sim: the hero "Garbage" cannot be read: .*/Garbage: it is damaged' err.txt ||
    fail "unreadable hero: $(cat err.txt)"
# A killed save's temporary is no hero to play, whatever it holds.
cp "$XDG_DATA_HOME/gravenhold3/GH3 Heroes/Beginner" \
    "$XDG_DATA_HOME/gravenhold3/GH3 Heroes/.Beginner.qn-save~d2BSLf"
[ "$(status --room "Trouble 3" --hero .Beginner.qn-save~d2BSLf)" -eq 2 ] || fail temporary hero
grep -q 'such files are saves not yet finished' err.txt || fail "temporary hero: $(cat err.txt)"

# A recording played back prints the same tick lines; the demo of another
# input layout is refused with its alert and plays nothing; a demo name that
# matches no file is a bad option.
"$TOOL" --room "Trouble 3" --hero Beginner --seed 5 --keys "right*8 right+jump .*4 left*12" \
    --ticks 30 --demos demos --record "Run Back" >rec.txt
[ -f "demos/Run Back" ] || fail record saved
grep -qx '# dialog "Save demo as:" OK' rec.txt || fail record dialog
"$TOOL" --play "Run Back" --demos demos --ticks 30 >play.txt
grep '^[0-9]' rec.txt >rec.ticks
grep '^[0-9]' play.txt >play.ticks
[ "$(wc -l <play.ticks)" -eq 30 ] || fail play ticks
cmp -s rec.ticks play.ticks || fail record and play differ
[ "$(status --play "No Such Demo" --demos demos)" -eq 2 ] || fail missing demo
# A name the folder holds is refused and the recording kept under the first
# free numbered name.
cp "demos/Run Back" "demos/Run Back 2"
"$TOOL" --room "Trouble 3" --hero Beginner --seed 5 --keys "right*8 right+jump .*4 left*12" \
    --ticks 30 --demos demos --record "Run Back" >rec.txt
grep -qx '# dialog "A demo file named "Run Back" already exists.  Please use a different name." OK' \
    rec.txt || fail "taken name not refused"
[ "$(grep -c '^# dialog' rec.txt)" -eq 3 ] || fail "taken name asked more than once again"
"$TOOL" --play "Run Back 3" --demos demos --ticks 30 >play.txt
grep '^[0-9]' rec.txt >rec.ticks
grep '^[0-9]' play.txt >play.ticks
cmp -s rec.ticks play.ticks || fail "the recording under a free name differs"
# Without --hero the temporary hero is kept in the demo: no alert, and the
# playback's hero has his skill (the labyrinth is laid out by it).
"$TOOL" --room "West Labyrinth" --skill 3 --keys "right*20" --ticks 20 --demos demos \
    --record "No Hero" >rec.txt
grep -q '^# dialog "SaveDemo' rec.txt && fail "an alert about the temporary hero"
"$TOOL" --play "No Hero" --demos demos --ticks 20 >play.txt
grep '^[0-9]' rec.txt >rec.ticks
grep '^[0-9]' play.txt >play.ticks
cmp -s rec.ticks play.ticks || fail "a temporary hero's skill 3 played back otherwise"
# A help box in a recording leaves the name to the name dialog; a recording
# that ends at a trophy (the game closing with it) replays to that tick.
"$TOOL" --room "Zoo Custom Levels" --hero Beginner --keys "action .*8" --ticks 10 \
    --demos demos --record "Chain Pull" >rec.txt
grep -qx '# dialog "These switches are not used during demo recording." Continue' rec.txt ||
    fail "no help box in the recording"
[ -f "demos/Chain Pull" ] || fail "recording not named after a help box"
"$TOOL" --room "Zoo Treasure" --hero Beginner --keys "right*32 .*3 action" --ticks 100 --trace \
    --demos demos --record Trophy >rec.txt
"$TOOL" --play Trophy --demos demos --ticks 100 --trace >play.txt
grep '^[0-9]' rec.txt >rec.ticks
grep '^[0-9]' play.txt >play.ticks
tail -1 rec.ticks | grep -q ' CloseScreen ' || fail "trophy recording not ended"
cmp -s rec.ticks play.ticks || fail "trophy record and play differ"
# A demo file that cannot be opened (its resource map overwritten) is
# refused with its alert's "# dialog" line, nothing is played, and the run
# fails.
cp "demos/Run Back" "demos/Cut Short"
size=$(wc -c <"demos/Cut Short")
dd if=/dev/zero of="demos/Cut Short" bs=1 seek=$((size - 64)) count=64 conv=notrunc 2>/dev/null
code=0
"$TOOL" --play "Cut Short" --demos demos --ticks 5 >out.txt 2>err.txt || code=$?
[ "$code" -eq 1 ] || fail "refused demo status $code"
grep -qx 'gh3sim: the demo "Cut Short" was not played' err.txt || fail "refused demo: $(cat err.txt)"
grep -q '^# dialog "' out.txt || fail "refused demo: no dialog line"
grep -q '^[0-9]' out.txt && fail "refused demo played"
[ "$(status --record Name --room "Trouble 3")" -eq 2 ] || fail record without demos
# A recording that is not saved fails the run (status 1), said after the
# alert that says why: a demo folder (or a heroes folder) with a file in
# its way is refused before anything is played; a folder that refuses the demo (tried as
# another user where the test runs as root), or a name dialog cancelled,
# leaves no demo.
echo file >afile
[ "$(status --room "Trouble 3" --ticks 2 --demos afile/D --record Rec)" -eq 1 ] ||
    fail "a demo folder in a file's way"
grep -qxF 'gh3sim: cannot use the demo folder afile/D: "afile": it is a file, not a folder' \
    err.txt || fail "a demo folder in a file's way: $(cat err.txt)"
[ "$(status --main --ticks 2 --heroes afile/H)" -eq 1 ] || fail "a heroes folder in a file's way"
grep -qxF 'gh3sim: cannot use the heroes folder afile/H: "afile": it is a file, not a folder' \
    err.txt || fail "a heroes folder in a file's way: $(cat err.txt)"
[ "$(status --room "Trouble 3" --ticks 2 --demos demos --answer Cancel --record Dropped)" -eq 1 ] ||
    fail "a cancelled recording: status"
grep -qxF 'gh3sim: the recording "Dropped" was not saved' err.txt ||
    fail "a cancelled recording: $(cat err.txt)"
[ ! -e demos/Dropped ] || fail "a cancelled recording was saved"
if [ "$(id -u)" -ne 0 ]; then
    as_user=
elif command -v setpriv >/dev/null; then
    chmod 711 "$WORK"
    mkdir -p user/tmp
    chown -R 65534:65534 user
    as_user="setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=$WORK/user \
TMPDIR=$WORK/user/tmp XDG_CONFIG_HOME=$WORK/user XDG_DATA_HOME=$WORK/user"
else
    as_user=none
    echo "gh3sim_screens: a read-only demo folder is not tried: as root, without setpriv"
fi
if [ "$as_user" != none ]; then
    mkdir ro
    chmod 555 ro
    set +e
    # shellcheck disable=SC2086
    $as_user "$TOOL" --room "Trouble 3" --ticks 2 --demos ro --record Rec >/dev/null 2>err.txt
    code=$?
    set -e
    [ "$code" -eq 1 ] || fail "a recording a read-only folder refused ended with $code"
    grep -qF '(the folder "ro": permission denied)' err.txt || fail "no reason: $(cat err.txt)"
    grep -qxF 'gh3sim: the recording "Rec" was not saved' err.txt ||
        fail "a recording a read-only folder refused: $(cat err.txt)"
    [ -z "$(ls -A ro)" ] || fail "a read-only folder took $(ls -A ro)"
fi
# A --record name with a control character is refused with the reason
# before anything is played: in the name dialog it would be a key (a line
# feed, a tab, a delete), and the demo would be saved under another name.
ls demos >before.txt
for name in "line1
line2" "$(printf 'a\tb\001c\177')" "$(printf 'next\302\205line')"; do
    [ "$(status --room "Trouble 3" --ticks 2 --demos demos --record "$name")" -eq 2 ] ||
        fail "a control character in a --record name"
    grep -q "a demo's name cannot hold a control character (U+00" err.txt ||
        fail "a control character refused without the reason: $(head -1 err.txt)"
done
ls demos | cmp -s - before.txt || fail "a refused --record name saved a demo"
[ "$(status --play "Run Back" --room "Trouble 3")" -eq 2 ] || fail play and room
# The sample demo plays from a scratch copy of the samples.
"$TOOL" --play "Classic Demo" --ticks 5 >out.txt
[ "$(grep -c '^[0-9]' out.txt)" -eq 5 ] || fail classic demo

# Training starts with the welcome, then the first lesson's text naming the
# hero's keys, each a help box answered with Return.
"$TOOL" --training --ticks 20 --dialog-png lesson.png >out.txt 2>/dev/null
sed -n 2p out.txt | grep -qx "# room \"Holvik's House\" 131" || fail training room
head -c 4 lesson.png | grep -q PNG || fail "no picture of the lesson's box"
[ "$(status --room "Trouble 3" --ticks 2 --dialog-png none.png)" -eq 1 ] || fail "a dialog's picture without a dialog"
grep -c '^# dialog ".*" Continue$' out.txt | grep -qx 2 || fail training boxes
grep -q '^# dialog "Let.s start with running.*\[A\] and \[D\] keys' out.txt || fail lesson 1

# The game's own pictures are needed: a missing one is the loader's fatal
# report.
for missing in "GH3 Graphics:173:Status Bar Back" "GH3 Levels:1000:Piece Masks"; do
    file=${missing%%:*}
    rest=${missing#*:}
    rm -rf data && cp -R "$DATA" data
    "$QNRES" delete "data/$file" PICT "${rest%%:*}"
    [ "$(status --data data --room "Trouble 3" --ticks 2)" -eq 1 ] || fail "without ${rest#*:}"
    grep -q "${rest#*:}" err.txt || fail "${rest#*:} not named"
done

# The enemies move: in "Zoo Enemies" the mutant and the guard of the
# floor row walk off their markers' places; in "Zoo Traps" the vulture
# flies onto its perch.
"$TOOL" --room "Zoo Enemies" --ticks 1 --objects >first.txt
"$TOOL" --room "Zoo Enemies" --ticks 15 --objects >later.txt
for who in "_MUTANT [0-9]* action 81 kind 1 marker 0x10B" "_GUARD [0-9]* action 78 kind 0 marker 0x10C"; do
    a=$(grep "^obj $who " first.txt | sed 's/.* rect //')
    b=$(grep "^obj $who " later.txt | sed 's/.* rect //')
    [ -n "$a" ] && [ -n "$b" ] && [ "$a" != "$b" ] || fail "walks: $who"
done
"$TOOL" --room "Zoo Traps" --skill 1 --ticks 30 --objects >out.txt
[ "$(grep -c '^obj _PEST [0-9]* action 101 kind 5 ' out.txt)" -eq 1 ] || fail "vulture perched"
# The end screen: a game ended by the final boss's defeat (--ending) opens
# it in the game screen's place; its ticks go on in the key script and
# --ticks ends it; a key fades it out and closes it. The picture is kept.
"$TOOL" --room "Trouble 3" --ending --ticks 40 --png end.png >out.txt
grep -c '^# screen' out.txt | grep -qx 2 || fail end screen events
sed -n '/^# screen EndScreen$/,$p' out.txt >end.txt
[ "$(grep -c '^[0-9]' end.txt)" -eq 38 ] || fail end screen ticks
[ "$(tail -1 out.txt)" = "# end ticks" ] || fail end screen by ticks
grep -q '^# room' end.txt && fail end screen room
[ "$(od -An -tx1 -N4 end.png | tr -d ' ')" = "89504e47" ] || fail end screen png
"$TOOL" --room "Trouble 3" --ending --keys ".*9 jump" --ticks 200 >out.txt
[ "$(tail -1 out.txt)" = "# end closed" ] || fail end screen closed
[ "$(sed -n '/^# screen EndScreen$/,$p' out.txt | grep -c '^[0-9]')" -eq 16 ] ||
    fail end screen fade out
[ "$(status --main --ending)" -eq 2 ] || fail ending without a room
# The scripted ending runs by itself from the final boss's defeat on
# Advanced (--defeat): the walk out of the throne room into "The End", the
# armour's swarm and the ropes there, and the fade after 83 s that opens the
# end screen, whose picture is kept.
"$TOOL" --room "Morgrath's Throne Room" --skill 3 --defeat --ticks 2100 --png ending.png >out.txt
grep -q '^# room "The End" 165$' out.txt || fail ending room
sed -n '/^# room "The End" 165$/,$p' out.txt | grep -q '^# screen EndScreen$' || fail ending screen
[ "$(od -An -tx1 -N4 ending.png | tr -d ' ')" = "89504e47" ] || fail ending png
