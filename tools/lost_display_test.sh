#!/bin/sh
# The X server going away ends the game cleanly wherever the player is: on
# the main screen, in a game in "Trouble 3", in a lesson box, at the quit
# question, in the game's own panel (the hero configuration) and in a
# dialog window (the recording's), during a recording and during a
# playback. Each case runs the game in a window on an X server of its own
# (Xvfb, on a display it picks free), brings it there with xdotool as a
# player would, seeing each step on the window's pixels, then ends the
# server. The game must end at once with status 1, saying so on standard
# error, with no crash, abort, core or sanitizer's report, and leave the
# player's files as they were: the preferences and the hero whole and
# unchanged, no new demo and no save's temporary file. Skipped (status 77)
# where Xvfb is not installed.
set -eu
GAME=$1
DATA=$2
HEROES=$3
# The cases to run, named as below: ctest runs them in two groups side by
# side, each case on its own server.
shift 3
. "$(dirname "$0")/tool_test_support.sh"

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "skipped: Xvfb is not installed" >&2
    exit 77
fi

# A failure leaves no server or game running.
game=""
server=""
trap 'kill $game $server 2>/dev/null || true; rm -rf "$WORK"' EXIT

# How long the game may take to end once its server is gone (a watcher
# kills it past this, which fails the test); the sanitizers and a busy
# machine included.
BOUND_S=30

# The game's window, 640 x 480 at one to one, so that its pixels are the
# game's own picture. Points are x,y in the window; colours RRGGBB.
MAIN="500,200=E7D6A5 40,460=4A7B31"           # the parchment, the lawn
GAME_SHOWN="10,470=DECE9C 60,450=DECE9C"       # the status bar's room name box
QUESTION="200,200=DECE9C 218,262=DECE9C"       # a box without a check box
LESSON="200,200=DECE9C 218,262=000000"         # a box with "Skip Help Screens"
HERO_PANEL="200,200=BDAD8C"                    # the hero configuration
CHOOSER="300,200=E7D6A5 40,400=213918"         # the demo list over the dimmed lawn
RECORD_BUTTON="280,459=293142 260,459=738CB5"  # "Record" on the Demo button
RECORD_WINDOW="165,93=D1D1D1 400,243=5A96EB"   # its title bar, its OK button
# The main screen's Demo and Training buttons.
DEMO_BUTTON="260 459"
TRAINING_BUTTON="546 459"
CLASSIC_DEMO="274 113" # the chooser's first line

# The colours of the window's pixels at the points given ("x,y x,y ...").
colours() {
    format=""
    # shellcheck disable=SC2086 # the points are words
    set -- $1
    for point in "$@"; do
        format="$format%[hex:p{$point}] "
    done
    import -silent -window "$window" -depth 8 -format "$format" info: 2>/dev/null || true
}

# Waits (at most a minute and a half, each look taking a quarter of a
# second or more) until each point of the probes ("x,y=RRGGBB ...") shows
# its colour, while the game runs.
shows() {
    what=$1
    points=""
    want=""
    # shellcheck disable=SC2086 # the probes are words
    set -- $2
    for probe in "$@"; do
        points="$points ${probe%=*}"
        want="$want${probe#*=} "
    done
    tries=0
    while [ "$(colours "$points")" != "$want" ]; do
        kill -0 "$game" 2>/dev/null || fail "$case: the game ended before $what showed: $(cat game.err)"
        tries=$((tries + 1))
        [ $tries -lt 200 ] || fail "$case: $what never showed (the window shows $(colours "$points"))"
        sleep 0.2
    done
}

# Clicks a point ("x y") of the window, twice with a second argument.
click() {
    # shellcheck disable=SC2086 # x and y
    xdotool mousemove --window "$window" $1 click --repeat "${2:-1}" --delay 80 1
}

# The folders of a player who has played before: his hero "Beginner"
# chosen, no intros, a window.
prepare_home() {
    rm -rf home
    mkdir -p home/config/gravenhold3 "home/share/gravenhold3/GH3 Heroes"
    cp "$HEROES/Beginner" "home/share/gravenhold3/GH3 Heroes/"
    printf '%s%s\n' '<dict><key>Show Intros</key><false/><key>Full Screen</key><false/>' \
        '<key>Previous Hero</key><string>Beginner</string></dict>' \
        >"home/config/gravenhold3/GH3 Prefs.plist"
}

# What the player's folders hold: each file with its checksum.
files() {
    (cd home && find config share -type f -exec md5sum {} + | sort -k 2)
}

# Starts a server on a free display (Xvfb picks it and names it on
# descriptor 3), then the game on it, and waits for its main screen. Without
# -noreset the server resets as its last client leaves (a look for the
# window before the game has connected) and refuses the game meanwhile.
start() {
    rm -f display.txt
    Xvfb -displayfd 3 -noreset -screen 0 800x600x24 -nolisten tcp 3>display.txt 2>xvfb.log &
    server=$!
    wait_until "$server" "$case: Xvfb ended at its start" "$case: Xvfb named no display" \
        [ -s display.txt ]
    DISPLAY=:$(head -n 1 display.txt)
    export DISPLAY
    prepare_home
    env HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/config" \
        XDG_DATA_HOME="$WORK/home/share" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
        "$GAME" --data "$DATA" >game.out 2>game.err &
    game=$!
    window=""
    tries=0
    until window=$(xdotool search --onlyvisible --name '^Gravenhold 3$' 2>/dev/null | head -n 1) &&
        [ -n "$window" ]; do
        kill -0 "$game" 2>/dev/null || fail "$case: the game ended before its window showed: $(cat game.err)"
        tries=$((tries + 1))
        [ $tries -lt 450 ] || fail "$case: the game's window never showed"
        sleep 0.2
    done
    shows "the main screen" "$MAIN"
}

# Ends the server, and checks how the game ended.
lose_display() {
    before=$(files)
    kill "$server"
    (sleep $BOUND_S && kill -KILL "$game" 2>/dev/null && echo late >watcher.txt) &
    watcher=$!
    rm -f watcher.txt
    set +e
    wait "$game"
    code=$?
    set -e
    kill "$watcher" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    game=""
    server=""
    [ ! -f watcher.txt ] || fail "$case: the game still ran $BOUND_S s after its display went"
    [ "$code" -eq 1 ] || fail "$case: status $code, not 1: $(cat game.err)"
    grep -q "^gravenhold3: the connection to the display $DISPLAY was lost; ending$" game.err ||
        fail "$case: the game did not say its display was lost: $(cat game.err)"
    if grep -Eq 'Sanitizer|runtime error|terminate called|Assertion|Error: ' game.err; then
        fail "$case: the game's end reported: $(cat game.err)"
    fi
    [ -z "$(find . -maxdepth 1 -name 'core*')" ] || fail "$case: the game left a core"
    [ "$(files)" = "$before" ] || fail "$case: the player's files changed:
$before
now:
$(files)"
    grep -q '</dict>$' "home/config/gravenhold3/GH3 Prefs.plist" ||
        fail "$case: the preferences are not whole"
    echo "$case: the display's loss ended the game with status 1 ($(($(date +%s) - began)) s)" >&2
}

for case in "$@"; do
    began=$(date +%s)
    start
    case $case in
    main) ;;
    play)
        xdotool key Return
        shows "Trouble 3" "$GAME_SHOWN"
        ;;
    lesson)
        click "$TRAINING_BUTTON"
        shows "the first lesson" "$LESSON"
        ;;
    question)
        xdotool key Return
        shows "Trouble 3" "$GAME_SHOWN"
        xdotool key Escape
        shows "the quit question" "$QUESTION"
        ;;
    dialog)
        xdotool key ctrl+i
        shows "the hero configuration" "$HERO_PANEL"
        ;;
    record-window | recording)
        # Option held makes the Demo button "Record".
        xdotool mousemove --window "$window" 300 300 keydown alt
        shows "the Record button" "$RECORD_BUTTON"
        click "$DEMO_BUTTON"
        xdotool keyup alt
        shows "the recording's window" "$RECORD_WINDOW"
        if [ "$case" = recording ]; then
            xdotool key Return
            shows "the recording in Trouble 3" "$GAME_SHOWN"
        fi
        ;;
    playback)
        click "$DEMO_BUTTON"
        shows "the demo chooser" "$CHOOSER"
        click "$CLASSIC_DEMO" 2
        shows "the playback in Trouble 3" "$GAME_SHOWN"
        ;;
    *) fail "no case $case" ;;
    esac
    lose_display
done
