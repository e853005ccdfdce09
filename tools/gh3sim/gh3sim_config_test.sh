#!/bin/sh
# A new hero made on the main screen with gh3sim: Return opens the hero
# configuration, a click on the action key's box and "z" bind it, "2" goes
# into the name, Return takes the name and Return saves. The profile lands
# in the --heroes folder, read back with gh3hero.
set -eu
TOOL=$1
GH3HERO=$2
. "$(dirname "$0")/../tool_test_support.sh"

export XDG_DATA_HOME="$WORK/share"
mkdir -p H
# A word a pass; a pass that waits for the button or the key to be let go
# takes its word too ('.').
"$TOOL" --main --heroes H --keys ". return click@232,152 . z . 2 . return . return" \
    --ticks 40 >out.txt 2>err.txt
grep -qx '# modal Configure' out.txt || fail "no Configure wait: $(cat out.txt)"
grep -qx '# modal end Configure' out.txt || fail "the panel stays open"
grep -q '^# dialog' out.txt && fail "a dialog was shown: $(grep '^# dialog' out.txt)"
[ -f H/Holvik2 ] || fail "no Holvik2 in H: $(ls H)"
[ ! -e "$XDG_DATA_HOME/gravenhold3/GH3 Heroes/Holvik2" ] || fail "written to the user's folder"

"$GH3HERO" dump H/Holvik2 >dump.txt
tr -d '\r\n\t ' <dump.txt >flat.txt
grep -q '<key>KeyChar4</key><integer>122</integer>' flat.txt || fail "KeyChar 4: $(cat dump.txt)"
grep -q '<key>KeyNum4</key><integer>1</integer>' flat.txt || fail "KeyNum 4: $(cat dump.txt)"

# The panel's picture: the wait's last scripted pass, before Return closes it.
"$TOOL" --main --heroes H --keys ". return ." --ticks 3 --png panel.png >out.txt 2>err.txt
head -c 4 panel.png | grep -q PNG || fail "no picture of the panel"
