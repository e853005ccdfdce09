#!/bin/sh
# A pipe where a program expects a file is never waited on: a file named on
# the command line, a hero or a demo in the user's folders, the preferences.
# Each is refused at once, naming it and why, or left out as the listings
# leave it out, and the program goes on where it can; an output that is a
# pipe is refused, not replaced by a file. Every run is bounded: one that
# waits on a pipe is killed and fails the test. A pipe whose reader goes
# away ends gh3sim's printing, not its run. Every tool that writes a file
# saves it as the game saves its files: never into or over a pipe, nor in
# place of a link; an output that names a descriptor the tool was given
# (/dev/stdout) is written into it, as a program writes its output.
set -eu
GH3SIM=$1
GAME=$2
DATA=$3
QNMIX=$4
QNLEVELS=$5
GH3ROOM=$6
QNRES=$7
DATAKIT=$8
OGG_SEEDS=$9
SOURCES=${10}
. "$(dirname "$0")/tool_test_support.sh"

mkfifo pipe

# Runs the command, bounded; code holds its status, err.txt its messages.
run() {
    set +e
    timeout -s KILL 120 "$@" >out.txt 2>err.txt
    code=$?
    set -e
    [ "$code" -ne 137 ] || fail "${1##*/} waited on a pipe: $*"
}
# The last run ended with the status and said the text, if any.
said() {
    [ "$code" -eq "$1" ] || fail "status $code, not $1: $(cat err.txt)"
    [ -z "${2:-}" ] || grep -qF "$2" err.txt || fail "not said: $2: $(cat err.txt)"
}
NOT_A_FILE="it is not a regular file (a pipe, device or socket)"

# Files named on the command line.
run "$GH3SIM" --room "Trouble 3" --keys-file pipe --ticks 1
said 2 "cannot read key file pipe: $NOT_A_FILE"
run "$QNMIX" --render 1 --out out.wav pipe
said 2 "pipe: cannot be read: $NOT_A_FILE"
printf 'format 44100 16 stereo\nsound beep tone 441 0.5\nat 0 play beep\n' >tone.mix
run "$QNMIX" --render 1 --out pipe tone.mix
said 1 "cannot write pipe: $NOT_A_FILE"
[ -p pipe ] || fail "qnmix put its render in the place of the pipe"
printf 'format 44100 16 stereo\nresources pipe\n' >resources.mix
run "$QNMIX" --render 1 --out out.wav resources.mix
said 1 "cannot open ./pipe: $NOT_A_FILE"
run "$QNLEVELS" check pipe --data "$DATA"
said 1 "cannot open pipe: $NOT_A_FILE"
run "$GH3ROOM" pipe "Trouble 3"
said 1 "cannot open pipe: $NOT_A_FILE"

# Every tool that writes a file, each output in every form that is not a
# plain file: a pipe no one reads is refused at once, before any work is
# printed, naming it and why, and stays a pipe; a link to a descriptor the
# writer was given (/dev/fd/3, itself a link to /proc/self/fd/3) has the
# output written into that descriptor as it stands: after what a file
# opened to append held, one after the other in a loop of two, into a
# pipe, and a full device's failure said with status 1, the link staying;
# a link to a file elsewhere has the file it leads to replaced, the link
# staying; a folder the user may not write is
# named, with why. Each writer's output is first written to a plain file
# to compare with. A writer runs with the commands given after its output
# (a time limit, another user) and its output at the path given, or, for a
# tool that names its outputs itself, in the path's folder under the name
# out_name gives. datakit's first file refuses a pipe or a read-only
# folder at once; its whole build, which a link needs, is long, and the
# test datakit_levels makes one through a link.
write_with() {
    writer=$1
    out=$2
    shift 2
    case $writer in
    qnres-extract) "$@" "$QNRES" extract "$DATA/Gravenhold 3.rsrc" math 128 "$out" ;;
    qnres-pack) "$@" "$QNRES" pack tone.mix "$out" ;;
    qnmix) "$@" "$QNMIX" --render 0.1 --out "$out" tone.mix ;;
    gh3sim) "$@" "$GH3SIM" --room "Trouble 3" --ticks 2 --png "$out" ;;
    gh3room) "$@" "$GH3ROOM" "$DATA/GH3 Levels" "Trouble 3" --png "$out" ;;
    qnlevels) "$@" "$QNLEVELS" render "$DATA/GH3 Levels" "Trouble 3" --xy 0,0 --out "$out" \
        --data "$DATA" ;;
    datakit) "$@" "$DATAKIT" "$SOURCES" "$(dirname "$out")" ;;
    ogg_seeds) "$@" "$OGG_SEEDS" "$(dirname "$out")" ;;
    *) fail "no writer $writer" ;;
    esac
}
out_name() {
    case $1 in
    datakit) echo "Gravenhold 3.rsrc" ;;
    ogg_seeds) echo mono-8000.ogg ;;
    *) echo output ;;
    esac
}
# As root a folder is never read-only: the writer runs as nobody then,
# with folders of its own.
if [ "$(id -u)" -ne 0 ]; then
    as_user=
elif command -v setpriv >/dev/null; then
    chmod 711 "$WORK"
    mkdir -p user/tmp user/home
    chown -R 65534:65534 user
    as_user="setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=$WORK/user/home \
XDG_CONFIG_HOME=$WORK/user/config XDG_DATA_HOME=$WORK/user/share TMPDIR=$WORK/user/tmp"
else
    as_user=none
    echo "pipes: a read-only folder is not tried: as root, without setpriv to run as another user"
fi
mkdir ro
chmod 555 ro
bounded="timeout -s KILL 120"
for writer in qnres-extract qnres-pack qnmix gh3sim gh3room qnlevels datakit ogg_seeds; do
    name=$(out_name "$writer")
    rm -rf ref pipes links elsewhere
    mkdir ref pipes links elsewhere

    mkfifo "pipes/$name"
    set +e
    # shellcheck disable=SC2086
    write_with $writer "pipes/$name" $bounded >printed 2>err.txt
    code=$?
    set -e
    [ "$code" -ne 137 ] || fail "$writer waited on a pipe"
    [ "$code" -ne 0 ] || fail "$writer wrote into a pipe"
    grep -qF "pipes/$name: $NOT_A_FILE" err.txt || fail "$writer onto a pipe: $(cat err.txt)"
    [ ! -s printed ] || fail "$writer did its work before refusing a pipe: $(head -n 3 printed)"
    [ -p "pipes/$name" ] || fail "$writer put a file in the place of a pipe"

    if [ "$as_user" != none ]; then
        set +e
        # shellcheck disable=SC2086
        write_with $writer "ro/$name" $bounded $as_user >/dev/null 2>err.txt
        code=$?
        set -e
        [ "$code" -ne 0 ] || fail "$writer wrote into a read-only folder"
        grep -qE 'the folder "([^"]*/)?ro": permission denied' err.txt ||
            fail "$writer into a read-only folder: $(cat err.txt)"
        [ -z "$(ls -A ro)" ] || fail "$writer left $(ls -A ro) in a read-only folder"
    fi

    [ "$writer" != datakit ] || continue
    write_with "$writer" "ref/$name" >/dev/null 2>err.txt || fail "$writer: $(cat err.txt)"
    [ -s "ref/$name" ] || fail "$writer wrote nothing"

    ln -s /dev/fd/3 "links/$name"
    echo kept >captured
    for run in 1 2; do
        # shellcheck disable=SC2086
        write_with $writer "links/$name" $bounded 3>>captured >/dev/null 2>err.txt ||
            fail "$writer into a descriptor opened to append: $(cat err.txt)"
    done
    [ -L "links/$name" ] || fail "$writer replaced the link to a descriptor"
    { echo kept; cat "ref/$name" "ref/$name"; } | cmp -s - captured ||
        fail "$writer into a descriptor opened to append, twice: not kept, then its outputs"
    {
        # shellcheck disable=SC2086
        write_with $writer "links/$name" $bounded 3>&1 >/dev/null 2>err.txt
        echo $? >code.txt
    } | cat >piped
    [ "$(cat code.txt)" -eq 0 ] || fail "$writer into a pipe it holds: $(cat err.txt)"
    cmp -s piped "ref/$name" || fail "$writer into a pipe it holds: not its output"
    if [ -c /dev/full ]; then
        set +e
        # shellcheck disable=SC2086
        write_with $writer "links/$name" $bounded 3>/dev/full >/dev/null 2>err.txt
        code=$?
        set -e
        said 1 "cannot write links/$name: the disk is full"
    fi

    rm "links/$name"
    echo old >elsewhere/file
    ln -s ../elsewhere/file "links/$name"
    # shellcheck disable=SC2086
    write_with $writer "links/$name" $bounded >/dev/null 2>err.txt ||
        fail "$writer through a link: $(cat err.txt)"
    [ -L "links/$name" ] || fail "$writer replaced the link to a file"
    cmp -s elsewhere/file "ref/$name" || fail "$writer through a link: not its output in the file"
    [ "$(ls -A elsewhere)" = file ] || fail "$writer through a link left $(ls -A elsewhere)"
done
# gh3sim refuses its pictures' outputs before the run, not at its end.
for option in --png --dialog-png; do
    run "$GH3SIM" --room "Trouble 3" --ticks 2 "$option" pipe
    said 1 "cannot write pipe: $NOT_A_FILE"
    [ ! -s out.txt ] || fail "gh3sim played its run before refusing $option pipe"
done

# An output named /dev/stdout, /dev/stderr or /proc/self/fd/N is written
# into that descriptor: appended to a log, one after the other in a loop,
# into a pipe. One closed at the start (on /dev/null since) or open only
# for reading is refused, saying so, status 1, before a long run.
LEVELS="$DATA/GH3 Levels"
"$QNRES" extract "$LEVELS" levl 129 room129
"$QNRES" extract "$LEVELS" levl 130 room130
"$QNMIX" --render 0.1 --out tone.wav tone.mix
echo kept >log.txt
"$QNRES" extract "$LEVELS" levl 129 /dev/stdout >>log.txt || fail "qnres onto /dev/stdout >>"
"$QNMIX" --render 0.1 --out /dev/stdout tone.mix >>log.txt || fail "qnmix onto /dev/stdout >>"
{ echo kept; cat room129 tone.wav; } | cmp -s - log.txt || fail "/dev/stdout >> log: not kept"
for id in 129 130; do
    "$QNRES" extract "$LEVELS" levl $id /dev/stdout || fail "qnres $id onto /dev/stdout"
done >both.bin
cat room129 room130 | cmp -s - both.bin || fail "a loop onto /dev/stdout: not both outputs"
"$QNMIX" --render 0.1 --out /dev/stdout tone.mix | cmp -s - tone.wav ||
    fail "qnmix onto /dev/stdout piped: not its render"
"$QNRES" extract "$LEVELS" levl 129 /dev/stderr 2>stderr.bin || fail "qnres onto /dev/stderr"
"$QNRES" extract "$LEVELS" levl 129 /proc/self/fd/5 5>fd5.bin || fail "qnres onto descriptor 5"
cmp -s stderr.bin room129 && cmp -s fd5.bin room129 || fail "not the output in the descriptor"
set +e
"$QNRES" extract "$LEVELS" levl 129 /dev/stdout >&- 2>err.txt
code=$?
set -e
said 1 "cannot write /dev/stdout: it is closed"
run "$GH3SIM" --room "Trouble 3" --ticks 2 --png /dev/fd/5 5<room129
said 1 "cannot write /dev/fd/5: it is open only for reading"
[ ! -s out.txt ] || fail "gh3sim played its run before refusing a descriptor it cannot write"

# The user's heroes and demos: a pipe is no hero and no demo, and the
# demos beside it still play from gh3sim's copy of the folder.
USER_DATA="$XDG_DATA_HOME/gravenhold3"
mkdir -p "$USER_DATA/GH3 Heroes" "$USER_DATA/GH3 Demos"
mkfifo "$USER_DATA/GH3 Heroes/Pipe" "$USER_DATA/GH3 Demos/Pipe"
run "$GH3SIM" --room "Trouble 3" --hero Pipe --ticks 1
said 1 'the hero "Pipe" cannot be read'
run "$GH3SIM" --play Pipe --ticks 1
said 2 'no demo "Pipe"'
for demo in A B C D E F; do
    cp "$DATA/GH3 Demos/Classic Demo" "$USER_DATA/GH3 Demos/Demo $demo"
done
for demo in A B C D E F; do
    run "$GH3SIM" --play "Demo $demo" --ticks 1
    said 0
done

# The game's preferences: reported, the game plays on with its defaults,
# and the pipe is not replaced by a file.
mkdir -p "$XDG_CONFIG_HOME/gravenhold3"
mkfifo "$XDG_CONFIG_HOME/gravenhold3/GH3 Prefs.plist"
run "$GAME" --headless --data "$DATA"
said 0 "(\"GH3 Prefs.plist\": $NOT_A_FILE)"
[ -p "$XDG_CONFIG_HOME/gravenhold3/GH3 Prefs.plist" ] || fail "the preferences' pipe was replaced"

# A reader that goes away ends gh3sim's printing, not its run: a recording
# piped into head is kept and plays back, the scratch folder goes, and the
# status is a closed pipe's (128 + SIGPIPE), so that a pipeline that checks
# each command sees the output was not all read. Messages still reach
# standard error, and a run that failed keeps its own status. The traced
# lines fill more than the pipe holds, so the reader is gone before the
# run's end whatever the machine's pace. qnmix prints nothing on standard
# output: piped, its render is whole and kept.
export TMPDIR="$WORK/tmp"
mkdir -p "$TMPDIR"
# Runs the command, bounded, its standard output read by head -1; code
# holds its status, err.txt its messages.
piped() {
    { set +e; timeout -s KILL 120 "$@" 2>err.txt; echo $? >code.txt; } | head -1 >/dev/null
    code=$(cat code.txt)
}
piped "$GH3SIM" --room "Trouble 3" --ticks 300 --trace --demos demos --record Rec
said 141
[ -f demos/Rec ] || fail "the recording piped into head was not kept"
[ -z "$(ls -A "$TMPDIR")" ] || fail "gh3sim piped into head left $(ls "$TMPDIR")"
"$GH3SIM" --play Rec --demos demos --ticks 400 >play.txt
played=$(grep -c '^[0-9]' play.txt)
[ "$played" -ge 299 ] && [ "$played" -le 302 ] || fail "the recording of 300 ticks played $played"
piped "$GH3SIM" --room "Trouble 3" --ticks 300 --trace --dialog-png dialog.png
said 1 "gh3sim: no dialog's picture for dialog.png"
# A picture written into standard output after its reader went away: said,
# status 1.
piped "$GH3SIM" --room "Trouble 3" --ticks 300 --trace --png /dev/stdout
said 1 "gh3sim: cannot write /dev/stdout: its reader has closed it"
piped "$QNMIX" --render 1 --out piped.wav tone.mix
said 0
[ "$(wc -c <piped.wav)" -eq $((44 + 44100 * 4)) ] || fail "qnmix piped into head: $(ls -l piped.wav)"
# An output that fails otherwise (a full disk) is a failure, said.
if [ -c /dev/full ]; then
    if "$GH3SIM" --room "Trouble 3" --ticks 300 --trace >/dev/full 2>err.txt; then
        fail "gh3sim onto a full disk succeeded"
    fi
    grep -qx 'gh3sim: cannot write the output: No space left on device' err.txt ||
        fail "gh3sim onto a full disk: $(cat err.txt)"
fi
