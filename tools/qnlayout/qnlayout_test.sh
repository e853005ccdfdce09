#!/bin/sh
# Dumps a layout of the sample data set and checks what qnlayout prints; a
# layout found under its ".plist" name prints the same; a missing, damaged
# or badly named layout is refused with a message and a non-zero exit.
# Arguments: qnlayout, qnres, the sample data set's Layouts folder.
set -eu
QNLAYOUT=$1
QNRES=$2
LAYOUTS=$3
TOOL=$QNLAYOUT
. "$(dirname "$0")/../tool_test_support.sh"

"$QNLAYOUT" dump "$LAYOUTS" Torches >torches.txt
[ "$(head -10 torches.txt)" = 'layout "Torches" version 1 records 8
1 "torchFRAME[0]" array 4 0 0 rect 2 2 34 18
  align 0 34 10
  align 1 18 10
  align 2 2 10
  align 3 18 18
  align 4 18 2
  hotrect 6 6 30 14
  hotpoint 18 10
2 "torchFRAME[1]" rect 2 20 34 36' ] || fail "dump of Torches"
[ "$(grep -c '^[0-9]' torches.txt)" = 8 ] || fail "Torches has 8 records"
[ "$(grep -c ' array ' torches.txt)" = 2 ] || fail "Torches has 2 arrays"
grep -q '^5 "flameFRAME\[0\]" array 4 0 0 ' torches.txt || fail "flameFRAME starts at record 5"

# Two dimensions: the columns as the array size, the rows as the first extra one.
"$QNLAYOUT" dump "$LAYOUTS" "Hero Animations Main" | grep -q '^1 "stanceFRAME\[0\]" array 5 2 0 ' ||
    fail "stanceFRAME's shape"

mkdir plist
cp "$LAYOUTS/Torches" plist/Torches.plist
"$QNLAYOUT" dump plist Torches >plist.txt
cmp -s plist.txt torches.txt || fail "the .plist name reads differently"

refused dump "$LAYOUTS" Ghost
grep -q 'The layout file "Ghost" could not be found.' err.txt || fail "missing layout message"
refused dump nowhere Torches
grep -qxF 'qnlayout: no folder nowhere: the folder "nowhere": it does not exist' err.txt ||
    fail "a missing folder: $(cat err.txt)"
refused dump "$LAYOUTS/Torches" Torches
grep -qxF "qnlayout: no folder $LAYOUTS/Torches: \"$LAYOUTS/Torches\": it is a file, not a folder" \
    err.txt || fail "a file for the folder: $(cat err.txt)"
refused dump "$LAYOUTS" ../Layouts/Torches
refused dump "$LAYOUTS"
refused list "$LAYOUTS" Torches

# A layout cut short inside its second record (records 1 and 2 take 165 bytes
# after the 44-byte header).
mkdir broken
"$QNRES" extract "$LAYOUTS/Torches" layo 128 whole.bin
head -c 200 whole.bin >short.bin
"$QNRES" create broken/Broken layo 'QNEL'
"$QNRES" add broken/Broken layo 128 Broken short.bin
refused dump broken Broken
grep -q 'damaged record 2' err.txt || fail "damaged record message"
[ "$(head -1 out.txt)" = 'layout "Torches" version 1 records 8' ] || fail "header of the damaged layout"

echo "qnlayout: all checks passed"
