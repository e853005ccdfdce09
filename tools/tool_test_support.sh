# Sourced by the tools' command tests, never run: a scratch folder that is
# the working folder until the test exits, and holds the user's folders
# (home, configuration, data, cache), so that nothing a test runs writes
# anywhere else; and the failure helpers. Set TOOL to the command under
# test before sourcing when the test uses refused.
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/share" \
    XDG_CACHE_HOME="$WORK/cache"
mkdir "$HOME"
# The tools write UTF-8 (curly quotes in dialog lines): the tests' patterns
# match characters, not bytes, whatever locale the caller runs in. Debian's
# C library always has this one.
export LC_ALL=C.UTF-8

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# The command's exit status, its messages in err.txt.
status() {
    set +e
    "$TOOL" "$@" >/dev/null 2>err.txt
    code=$?
    set -e
    echo $code
}
# The command must exit non-zero and say why on standard error.
refused() {
    if "$TOOL" "$@" >out.txt 2>err.txt; then fail "${TOOL##*/} $* succeeded"; fi
    [ -s err.txt ] || fail "${TOOL##*/} $* printed no message"
}

# Waits, at most a minute, until the command given succeeds: fails with
# the first message when process pid ("" for none to watch) ends first,
# with the second when the minute ends.
wait_until() {
    watched=$1
    ended=$2
    never=$3
    shift 3
    tries=0
    until "$@"; do
        [ -z "$watched" ] || kill -0 "$watched" 2>/dev/null || fail "$ended"
        tries=$((tries + 1))
        [ $tries -lt 3000 ] || fail "$never"
        sleep 0.02
    done
}

# How long the tests that play the game play: "short" under the sanitizers,
# where a tick costs about ten times as much, "long" in the optimised build.
# QN_TEST_PLAY chooses; without it the build's default (set by ctest) holds.
PLAY_LENGTH=${QN_TEST_PLAY:-${QN_TEST_PLAY_DEFAULT:-long}}
long_play() { [ "$PLAY_LENGTH" = long ]; }

# Gives the game its data folder in the scratch folder (XDG_DATA_HOME), its
# heroes folder holding the heroes named, copied from the folder given first.
use_heroes() {
    from=$1
    shift
    export XDG_DATA_HOME="$WORK/share"
    mkdir -p "$XDG_DATA_HOME/gravenhold3/GH3 Heroes"
    for hero in "$@"; do
        cp "$from/$hero" "$XDG_DATA_HOME/gravenhold3/GH3 Heroes/"
    done
}
