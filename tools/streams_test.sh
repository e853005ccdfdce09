#!/bin/sh
# A standard stream closed at a program's start (cmd >&-) is opened on
# /dev/null before anything else, so no file the program opens takes its
# descriptor: nothing it prints lands in a save, a recording or a socket.
# gh3sim and the tools run for what they print do their work, say on
# standard error that their output is closed (or why a write to it failed)
# and end with 1; a tool that prints nothing (qnmix's render) and the
# commands run for a file end as usual.
set -eu
GH3SIM=$1
GAME=$2
DATA=$3
HEROES=$4
QNRES=$5
QNLEVELS=$6
GH3HERO=$7
QNLAYOUT=$8
GH3ROOM=$9
QNMIX=${10}
. "$(dirname "$0")/tool_test_support.sh"
LEVELS="$DATA/GH3 Levels"
CLOSED="cannot write the output: standard output is closed"

# gh3sim's scratch folders go here, to be seen gone after each run.
export TMPDIR="$WORK/tmp"
mkdir -p "$TMPDIR"

# The recording a run with its streams open makes; the runs below make the
# same bytes whatever their streams.
"$GH3SIM" --room "Trouble 3" --skill 1 --demos open --record Rec --ticks 300 >/dev/null

# Its output closed, gh3sim plays the run to its end, saves its recording,
# removes its scratch folder, then says the output is closed and ends with
# 1. With every stream closed it does the same, silently.
set +e
"$GH3SIM" --room "Trouble 3" --skill 1 --demos output --record Rec --ticks 300 >&- 2>err.txt
code=$?
"$GH3SIM" --room "Trouble 3" --skill 1 --demos all --record Rec --ticks 300 <&- >&- 2>&-
code_all=$?
set -e
[ "$code" -eq 1 ] || fail "gh3sim with its output closed: status $code: $(cat err.txt)"
grep -qx "gh3sim: $CLOSED" err.txt || fail "gh3sim with its output closed said: $(cat err.txt)"
[ "$code_all" -eq 1 ] || fail "gh3sim with every stream closed: status $code_all"
for demos in output all; do
    [ -f "$demos/Rec" ] || fail "gh3sim ($demos closed) saved no recording"
    cmp -s open/Rec "$demos/Rec" || fail "gh3sim's recording ($demos closed) holds other bytes"
    [ "$(ls "$demos")" = Rec ] || fail "gh3sim ($demos closed) left $(ls "$demos")"
done
[ -z "$(ls -A "$TMPDIR")" ] || fail "gh3sim with closed streams left $(ls "$TMPDIR")"

# The game headless with every stream closed: in its intro its descriptors
# 0 to 2 are /dev/null, and the preferences it saves at the quit a signal
# asks hold the preferences alone.
PREFS="$XDG_CONFIG_HOME/gravenhold3/GH3 Prefs.plist"
"$GAME" --headless --data "$DATA" <&- >&- 2>&- &
pid=$!
wait_until $pid "the game ended before its preferences were written" \
    "the game never wrote its preferences" [ -f "$PREFS" ]
for fd in 0 1 2; do
    target=$(readlink "/proc/$pid/fd/$fd" || echo closed)
    [ "$target" = /dev/null ] || {
        kill -KILL $pid
        fail "the game's descriptor $fd: $target"
    }
done
rm -f "$PREFS"
kill -TERM $pid
set +e
wait $pid
code=$?
set -e
[ "$code" -eq 0 ] || fail "the game with every stream closed: status $code"
[ "$(head -c 6 "$PREFS")" = "<dict>" ] && [ "$(tail -c 7 "$PREFS")" = "</dict>" ] ||
    fail "the preferences hold more than a property list: $(head -c 80 "$PREFS")"
grep -q '<key>Show Intros</key>' "$PREFS" || fail "the game did not save its preferences"

# The tools run for what they print, and the game's version and usage: the
# work done, the output closed said, status 1; and so with an output that
# refuses the writes (/dev/full), its reason said.
printed() {
    set +e
    "$@" >&- 2>err.txt
    code=$?
    set -e
    [ "$code" -eq 1 ] || fail "${1##*/} $2 with its output closed: status $code: $(cat err.txt)"
    grep -qx "${1##*/}: $CLOSED" err.txt || fail "${1##*/} $2 with its output closed: $(cat err.txt)"
    [ -c /dev/full ] || return 0
    set +e
    "$@" >/dev/full 2>err.txt
    code=$?
    set -e
    [ "$code" -eq 1 ] || fail "${1##*/} $2 onto a full disk: status $code: $(cat err.txt)"
    grep -qx "${1##*/}: cannot write the output: No space left on device" err.txt ||
        fail "${1##*/} $2 onto a full disk: $(cat err.txt)"
}
printed "$GAME" --version
printed "$GAME" --help
printed "$QNRES" list "$LEVELS"
printed "$QNRES" info "$LEVELS"
printed "$QNRES" --help
printed "$QNMIX" --help
printed "$QNLEVELS" dump "$LEVELS" "Ante Room ll"
printed "$QNLEVELS" check "$LEVELS"
printed "$GH3HERO" dump "$HEROES/Progress"
printed "$GH3HERO" roster "$HEROES"
printed "$QNLAYOUT" dump "$DATA/Layouts" Torches
printed "$GH3ROOM" "$LEVELS" "Probe Exits"
# A failure keeps its own status and message.
set +e
"$QNRES" list missing >&- 2>err.txt
code=$?
set -e
[ "$code" -eq 1 ] && grep -q '^qnres: .*missing' err.txt && ! grep -q "$CLOSED" err.txt ||
    fail "qnres on a missing file with its output closed: status $code: $(cat err.txt)"

# The commands run for a file end as usual, saying nothing.
unprinted() {
    "$@" >&- 2>err.txt || fail "${1##*/} $2 with its output closed: status $?: $(cat err.txt)"
    [ ! -s err.txt ] || fail "${1##*/} $2 with its output closed said: $(cat err.txt)"
}
printf 'format 44100 16 stereo\nsound beep tone 441 0.5\nat 0 play beep\n' >tone.mix
unprinted "$QNMIX" --render 1 --out tone.wav tone.mix
[ "$(wc -c <tone.wav)" -eq $((44 + 44100 * 4)) ] || fail "qnmix's render: $(ls -l tone.wav)"
unprinted "$QNRES" extract "$LEVELS" levl 129 room.bin
[ -s room.bin ] || fail "qnres extracted nothing"
unprinted "$QNLEVELS" render "$LEVELS" "Great Hall" --xy 0,0 --out view.png
[ "$(od -An -tx1 -N4 view.png | tr -d ' ')" = "89504e47" ] || fail "qnlevels rendered no picture"
