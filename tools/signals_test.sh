#!/bin/sh
# SIGTERM, SIGINT and SIGHUP end every program of the project from whatever
# loop it runs: gh3sim in a game, in a recording (kept), on the main screen
# and in a modal wait (the game ends as its quit does, the scratch folder
# goes, the status is 128 plus the signal's number), the game headless in
# its intro (the preferences saved, status 0) and the other tools in their
# work. The README promises half a second; the bound here leaves room for a
# busy machine and the sanitizers. Each run also shows --help's usage on
# standard output with status 0.
set -eu
GH3SIM=$1
GAME=$2
DATA=$3
shift 3
TOOL=$GH3SIM
. "$(dirname "$0")/tool_test_support.sh"

BOUND_MS=5000
# gh3sim's scratch folders go here, to be seen gone after each run.
export TMPDIR="$WORK/tmp"
mkdir -p "$TMPDIR"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Starts the command (env's: settings, then the program) in the background,
# its process in pid, with hang-ups at their default action: a test run
# under nohup would hand its ignored hang-ups on, and a program keeps those
# ignored.
start() {
    env --default-signal=HUP "$@" &
    pid=$!
}

# Waits (at most a minute) until the file holds a line matching the
# pattern, while the process runs.
wait_for() {
    wait_until "$3" "$4 ended before the signal" "$4 never printed $2" grep -qs "$2" "$1"
}

# Whether the process waits to write (x86-64's write or writev, or the poll
# the engine's output waits in for room), as /proc shows its system call;
# where the kernel does not show it, a wait long enough for a busy machine
# stands in.
waits_to_write() {
    if [ ! -r "/proc/$1/syscall" ]; then
        sleep 3
        return 0
    fi
    read -r call _ <"/proc/$1/syscall" 2>/dev/null || return 1
    case $call in 1 | 20 | 7 | 271) return 0 ;; *) return 1 ;; esac
}

# Sends the signal and sets code to the exit status once the process has
# ended (a watcher kills it past the bound, which fails the test).
stop() {
    pid=$1
    start=$(now_ms)
    (sleep $((BOUND_MS / 1000)) && kill -KILL "$pid" 2>/dev/null && echo late >watcher.txt) &
    watcher=$!
    rm -f watcher.txt
    kill -"$2" "$pid"
    set +e
    wait "$pid"
    code=$?
    set -e
    took=$(($(now_ms) - start))
    kill "$watcher" 2>/dev/null || true
    [ ! -f watcher.txt ] || fail "$3 still ran ${BOUND_MS} ms after SIG$2"
    echo "$3: SIG$2 ended it in $took ms, status $code" >&2
}

# gh3sim from its three kinds of loop: a game's ticks, the main screen's
# passes, a modal wait's passes.
# A marker of "" waits twice as long as the first run took to print its
# first tick (the polygon check prints nothing until it ends).
run_sim() {
    name=$1
    marker=$2
    signal=$3
    shift 3
    rm -f sim.txt
    launched=$(now_ms)
    start "$GH3SIM" "$@" >sim.txt 2>sim.err
    if [ -n "$marker" ]; then
        wait_for sim.txt "$marker" $pid "gh3sim $name"
        started=${started:-$(($(now_ms) - launched))}
    else
        sleep $((2 * started / 1000 + 1))
    fi
    stop $pid $signal "gh3sim $name"
    case $signal in TERM) number=15 ;; INT) number=2 ;; HUP) number=1 ;; esac
    [ "$code" -eq $((128 + number)) ] || fail "gh3sim $name: status $code"
    [ -z "$(ls -A "$TMPDIR")" ] || fail "gh3sim $name left its scratch folder: $(ls "$TMPDIR")"
}
run_sim game '^1 act=' TERM --room "Trouble 3" --keys "right*1000000" --ticks 2000000
tail -1 sim.txt | grep -qx '# end closed' || fail "the game did not close"
# A recording ends on the signal as soon (not when its buffer fills) and is
# kept under its --record name, without the name dialog the signal ends;
# it plays back. A hang-up (a closed terminal) does the same.
for signal in TERM HUP; do
    run_sim "recording ($signal)" '^1 act=' $signal --room "Trouble 3" --keys "right*1000000" \
        --ticks 2000000 --demos demos --record "Rec $signal"
    [ -f "demos/Rec $signal" ] || fail "the recording SIG$signal ended was not kept"
    last=$(grep -c '^[0-9]' sim.txt)
    "$GH3SIM" --play "Rec $signal" --demos demos --ticks $((last + 50)) >play.txt
    played=$(grep -c '^[0-9]' play.txt)
    [ "$played" -ge $((last - 1)) ] && [ "$played" -le $((last + 2)) ] ||
        fail "the kept recording of $last ticks played $played"
done
run_sim main '^1 ' INT --main --keys ".*1000000" --ticks 2000000
run_sim modal "" TERM --polygon-tests --keys "rightarrow*1000000" --ticks 2000000
grep -qx '# modal PolygonTests' sim.txt || fail "the polygon check did not run"

# The game in its intro, headless: it saves the preferences and ends with 0.
HOME_DIR="$WORK/home"
mkdir -p "$HOME_DIR"
PREFS="$HOME_DIR/config/gravenhold3/GH3 Prefs.plist"
for signal in TERM INT HUP; do
    rm -rf "$HOME_DIR/config" "$HOME_DIR/share"
    start XDG_CONFIG_HOME="$HOME_DIR/config" XDG_DATA_HOME="$HOME_DIR/share" HOME="$HOME_DIR" \
        "$GAME" --headless --data "$DATA" 2>game.err
    wait_until $pid "the game ended before the signal" "the game never wrote its preferences" \
        [ -f "$PREFS" ]
    sleep 1
    rm -f "$PREFS"
    stop $pid $signal "the game"
    [ "$code" -eq 0 ] || fail "the game: status $code"
    grep -q '<key>Show Intros</key>' "$PREFS" || fail "the game did not save its preferences"
done

# The other tools end on the signal at once (their own work holds nothing
# to save): a long render of qnmix, into a file or into a pipe no one
# reads.
for tool in "$@"; do
    case ${tool##*/} in
    qnmix)
        printf 'format 44100 16 stereo\nsound beep tone 441 0.5\nat 0 play beep\n' >long.mix
        for signal in TERM HUP; do
            start "$tool" --render 3600 --out long.wav long.mix 2>/dev/null
            sleep 0.3
            stop $pid $signal qnmix
            [ "$code" -ne 0 ] || fail "qnmix ended with 0 on SIG$signal"
        done
        # A render into its standard output, a pipe whose reader (this
        # shell, on descriptor 7) reads nothing: the signal ends its wait
        # for room, saying the render there is cut short.
        mkfifo stalled
        exec 7<>stalled
        start "$tool" --render 3600 --out /dev/stdout long.mix >stalled 2>err.txt
        # The signal comes once the render waits for room in the full pipe,
        # not at a set time: on a busy machine qnmix may not yet have set
        # its handlers by then.
        wait_until $pid "qnmix into a stalled pipe ended before the signal" \
            "qnmix never waited on the stalled pipe" waits_to_write $pid
        stop $pid TERM "qnmix into a stalled pipe"
        exec 7>&-
        [ "$code" -eq 143 ] || fail "qnmix into a stalled pipe: status $code: $(cat err.txt)"
        grep -qx 'qnmix: stopped by a signal; the render into /dev/stdout is cut short' err.txt ||
            fail "qnmix into a stalled pipe said: $(cat err.txt)"
        ;;
    esac
done

# --help: the usage on standard output, status 0, in every program.
for tool in "$GH3SIM" "$GAME" "$@"; do
    "$tool" --help >help.txt 2>help.err || fail "${tool##*/} --help: status $?"
    grep -q '^usage' help.txt || fail "${tool##*/} --help printed no usage"
    [ ! -s help.err ] || fail "${tool##*/} --help wrote to standard error"
done
