#!/bin/sh
# gh3hero on the test heroes the kit builds: the dump of a profile, the
# roster of the folder, and refusals.
set -eu
GH3HERO=$1
HEROES=$2
TOOL=$GH3HERO
. "$(dirname "$0")/../tool_test_support.sh"
tab=$(printf '\t')

"$GH3HERO" dump "$HEROES/Progress" >dump.txt
grep -q '^== Hero Data ==$' dump.txt || fail "no Hero Data"
grep -q '<key>Pedestal Orb Room 2</key>' dump.txt || fail "not unscrambled"
grep -q "^percentage${tab}35%$" dump.txt || fail "percentage"
grep -q "^orbs${tab}4$" dump.txt || fail "orbs"
grep -q "^max lives${tab}4$" dump.txt || fail "lives"
grep -q "^time${tab}14:30:05$" dump.txt || fail "time"

"$GH3HERO" roster "$HEROES" >roster.txt 2>err.txt
[ "$(cat roster.txt)" = "Complete${tab}100%${tab}25${tab}Advanced${tab}23:59:59
Progress${tab}35%${tab}4${tab}Beginner${tab}14:30:05
Finale${tab}8%${tab}0${tab}Advanced${tab}0:00:00
Bombardier${tab}6%${tab}0${tab}Beginner${tab}0:00:00
Beginner${tab}0%${tab}0${tab}Beginner${tab}0:00:00
Old Style${tab}0%${tab}0${tab}Beginner${tab}0:00:00
Pilot${tab}0%${tab}0${tab}Beginner${tab}0:00:00
Sepia Zero${tab}0%${tab}0${tab}Novice${tab}0:00:00" ] || fail "roster: $(cat roster.txt)"
grep -q Garbage err.txt || fail "the unreadable profile is not named"

refused dump "$HEROES/Garbage"
refused dump "$HEROES/missing"
grep -qxF "gh3hero: cannot find $HEROES/missing: it does not exist" err.txt ||
    fail "a missing profile: $(cat err.txt)"
echo file >ef
refused dump ef/Beginner
grep -qxF 'gh3hero: cannot find ef/Beginner: "ef": it is a file, not a folder' err.txt ||
    fail "a profile past a file: $(cat err.txt)"
refused roster "$HEROES/Progress"

# A profile that cannot be read is told apart from one that is not a
# resource file, and the roster names the profiles it leaves out: one cut
# within its header, one whose container header is damaged, a pipe.
refused dump .
grep -q 'cannot be read: it is a folder' err.txt || fail "dump of a folder: $(cat err.txt)"
mkfifo pipe
refused dump pipe
grep -q 'cannot be read: it is not a regular file' err.txt || fail "dump of a pipe: $(cat err.txt)"
refused dump "$HEROES/Garbage"
grep -q 'cannot be read:' err.txt && fail "a damaged profile is called unreadable"
cp "$HEROES/Progress" unreadable
chmod 000 unreadable
if ! cat unreadable >/dev/null 2>&1; then
    refused dump unreadable
    grep -q 'cannot be read: permission denied' err.txt || fail "unreadable: $(cat err.txt)"
fi
mkdir roster
cp "$HEROES/Progress" roster/Progress
head -c 10 "$HEROES/Progress" >roster/Cut
{ head -c 4 "$HEROES/Progress"; printf '\377\377\377\377'; tail -c +9 "$HEROES/Progress"; } >roster/Header
mkfifo roster/Pipe
printf 'notes\n' >roster/notes.txt
head -c 300 /dev/urandom | tr '\000' '\001' >roster/Random
touch roster/.hidden
# A killed save's temporary, holding a whole profile, is neither listed nor
# named, and dump will not take it.
cp "$HEROES/Progress" "roster/.Progress.qn-save~d2BSLf"
refused dump "roster/.Progress.qn-save~d2BSLf"
grep -q 'temporary file of an unfinished save' err.txt || fail "dump of a temporary: $(cat err.txt)"
"$GH3HERO" roster roster >roster.txt 2>err.txt
[ "$(cut -f1 roster.txt)" = "Progress" ] || fail "damaged roster: $(cat roster.txt)"
# Each file left out is named with the reason; hidden files are passed by.
for line in '"Cut": it is damaged' '"Header": it is damaged' '"Pipe": it is not a regular file' \
    '"notes.txt": it is not a hero profile' '"Random": it is not a hero profile'; do
    grep -qF "$line" err.txt || fail "not named: $line: $(cat err.txt)"
done
grep -q 'hidden\|qn-save' err.txt && fail "a hidden file is named: $(cat err.txt)"

# A profile larger than any and one the user may not read (where
# permissions hold) are named once each, in words, in the one alert, and
# dump says the same of the large one.
mkdir told
cp "$HEROES/Progress" told/Progress
cp "$HEROES/Progress" told/Big
truncate -s 17M told/Big
cp "$HEROES/Garbage" told/Garbage
locked=
if ! cat unreadable >/dev/null 2>&1; then
    cp "$HEROES/Progress" told/Locked
    chmod 000 told/Locked
    locked='"Locked": permission denied'
fi
"$GH3HERO" roster told >roster.txt 2>err.txt
[ "$(cut -f1 roster.txt)" = "Progress" ] || fail "told roster: $(cat roster.txt)"
for line in '"Big": it is larger than 16 MB, far more than a hero profile takes' \
    '"Garbage": it is damaged' ${locked:+"$locked"}; do
    [ "$(grep -oF "$line" err.txt | wc -l)" -eq 1 ] || fail "not named once: $line: $(cat err.txt)"
done
[ "$(grep -c 'An error occured' err.txt)" -eq 1 ] || fail "more than one alert: $(cat err.txt)"
grep -q 'Error:\|(-26)' err.txt && fail "a bare code: $(cat err.txt)"
refused dump told/Big
[ "$(cat err.txt)" = "gh3hero: told/Big cannot be read as a hero: it is larger than 16 MB, far more than a hero profile takes" ] ||
    fail "dump of a large file: $(cat err.txt)"
exit 0
