#!/bin/sh
# gh3sim reads the user's folders and leaves them alone: run with a bare
# home folder (no XDG settings), no mode makes anything in it, the game's
# start-up making its folders in gh3sim's scratch folder. The run's copies
# of "GH3 Heroes" and "GH3 Demos" hold what the game lists there, one level
# deep: a link to the folder itself or to a folder elsewhere is neither
# followed nor copied over and over, and a folder the user may not read
# stops nothing after it. The main screen's demo chooser lists the user's
# demos; its picture is kept in CHOOSER_PNG to be looked at.
#   gh3sim_folders_test.sh GH3SIM HEROES DATA CHOOSER_PNG
set -eu
TOOL=$1
HEROES=$2
DATA=$3
CHOOSER_PNG=$4
. "$(dirname "$0")/../tool_test_support.sh"

# gh3sim's scratch folders go here, to be seen while a run goes on and gone
# after it.
export TMPDIR="$WORK/tmp"
mkdir "$TMPDIR"

# A run in each mode with only HOME set leaves the home folder empty.
left_alone() {
    [ -z "$(ls -A "$HOME")" ] || fail "$1 wrote in the home folder: $(cd "$HOME" && find . | tr '\n' ' ')"
    [ -z "$(ls -A "$TMPDIR")" ] || fail "$1 left its scratch folder"
}
(
    unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
    "$TOOL" --room "Trouble 3" --hero Beginner --ticks 2 >out.txt
    left_alone --room
    "$TOOL" --main --hero Test --keys ". return .*59" --ticks 62 >out.txt
    grep -q '^# room "Trouble 3"' out.txt || fail "--main played no game: $(grep '^#' out.txt)"
    left_alone --main
    "$TOOL" --play "Classic Demo" --ticks 2 >out.txt
    grep -q '^2 act=' out.txt || fail "--play played no demo"
    left_alone --play
)

# A link to the heroes folder itself, one to a folder elsewhere and one to
# a profile elsewhere: the copy the main screen lists (seen while it runs)
# holds the profile linked, read through its link, the links to folders as
# the empty folders the game passes by, and nothing from inside them.
USER_HEROES="$XDG_DATA_HOME/gravenhold3/GH3 Heroes"
mkdir -p "$USER_HEROES" elsewhere
cp "$HEROES/Beginner" "$USER_HEROES/"
cp "$HEROES/Pilot" elsewhere/
ln -s . "$USER_HEROES/Itself"
ln -s "$WORK/elsewhere" "$USER_HEROES/Elsewhere"
ln -s "$WORK/elsewhere/Pilot" "$USER_HEROES/Linked"
# The earlier run's lines go first: the run started in the background
# empties out.txt only once its process runs, and the wait below could
# read them meanwhile.
rm -f out.txt
"$TOOL" --main --keys ".*1000000" --ticks 1000000 >out.txt 2>err.txt &
pid=$!
tries=0
until grep -qs '^1 ' out.txt; do
    kill -0 $pid 2>/dev/null || fail "the main screen ended: $(cat err.txt)"
    tries=$((tries + 1))
    [ $tries -lt 3000 ] || fail "the main screen never printed its first tick"
    sleep 0.02
done
copy=$(echo "$TMPDIR"/gh3sim-*/share/gravenhold3/"GH3 Heroes")
listing=$(cd "$copy" && find . | sort | tr '\n' ' ')
linked=$(cmp -s "$copy/Linked" "$HEROES/Pilot" && [ ! -L "$copy/Linked" ] && echo copied || true)
kill -TERM $pid
wait $pid || true
[ "$listing" = ". ./Beginner ./Elsewhere ./Itself ./Linked " ] ||
    fail "the heroes' copy: $(echo "$listing" | cut -c 1-300)"
[ "$linked" = copied ] || fail "the profile linked was not copied through its link"
[ -z "$(ls -A "$TMPDIR")" ] || fail "the main screen left its scratch folder"

# The main screen's demo chooser lists the user's demos from the run's
# copy, after the sample the screen adds as the game does: the second row,
# chosen, plays the user's demo of "Zoo Doors" (the sample's room is
# "Trouble 3"), and the user's folder holds his demo alone.
USER_DEMOS="$XDG_DATA_HOME/gravenhold3/GH3 Demos"
"$TOOL" --room "Zoo Doors" --keys "right*20" --ticks 20 --demos recorded --record "My Run" >/dev/null
mkdir -p "$USER_DEMOS"
cp "recorded/My Run" "$USER_DEMOS/"
"$TOOL" --main --hero Test --keys ". click@262,460 . ." --ticks 4 --png "$CHOOSER_PNG" >out.txt
grep -qx '# modal ChooseDemo' out.txt || fail "the demo chooser did not open: $(grep '^#' out.txt)"
"$TOOL" --main --hero Test --keys ". click@262,460 . click@270,135 .*20" --ticks 30 >out.txt
grep -qx '# room "Zoo Doors" [0-9]*' out.txt ||
    fail "the chooser's second row: $(grep '^#' out.txt | tr '\n' '|')"
[ "$(ls -A "$USER_DEMOS")" = "My Run" ] || fail "the user's demos: $(ls -A "$USER_DEMOS")"
[ -z "$(ls -A "$TMPDIR")" ] || fail "the main screen left its scratch folder"

# A folder the user may not read among the demos and among the heroes: a
# demo listed after it plays, and the hero listed after it is the user's
# ("Complete", whose game starts in "Ante Room ll"), not a new one made in
# his place. The superuser reads any folder: as root the user is nobody.
if [ "$(id -u)" -eq 0 ]; then
    chmod 711 "$WORK"
    mkdir user
    chown 65534:65534 user
    as_user() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
else
    mkdir user
    as_user() { "$@"; }
fi
export HOME="$WORK/user/home" XDG_CONFIG_HOME="$WORK/user/config" \
    XDG_DATA_HOME="$WORK/user/share" TMPDIR="$WORK/user/tmp"
as_user mkdir -p "$HOME" "$TMPDIR"
# Copies of the file go into the folder beside a folder that cannot be read
# until one is listed after it; the name of the last one listed is printed.
beside_locked_folder() {
    as_user mkdir -p "$1/Locked"
    as_user chmod 000 "$1/Locked"
    n=0
    until [ $n -ge 3 ] && [ "$(ls -U "$1" | tail -n 1)" != Locked ]; do
        n=$((n + 1))
        [ $n -le 20 ] || fail "nothing is listed after the folder that cannot be read"
        as_user cp "$2" "$1/$3 $n"
    done
    ls -U "$1" | tail -n 1
}
demo=$(beside_locked_folder "$XDG_DATA_HOME/gravenhold3/GH3 Demos" "$DATA/GH3 Demos/Classic Demo" Demo)
as_user "$TOOL" --play "$demo" --ticks 2 >out.txt 2>err.txt ||
    fail "the demo listed after a folder that cannot be read: $(cat err.txt)"
hero=$(beside_locked_folder "$XDG_DATA_HOME/gravenhold3/GH3 Heroes" "$HEROES/Complete" Hero)
as_user "$TOOL" --main --hero "$hero" --keys ". return .*59" --ticks 62 >out.txt 2>err.txt
grep -qx '# room "Ante Room ll" 129' out.txt ||
    fail "the hero listed after a folder that cannot be read: $(grep '^#' out.txt | tr '\n' '|')"
[ -z "$(ls -A "$TMPDIR")" ] || fail "a run as the user left its scratch folder"
# The folders that cannot be read go with the scratch folder.
chmod -R u+rwx "$WORK/user"
