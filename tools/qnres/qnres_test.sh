#!/bin/sh
# Runs every qnres command in a scratch folder, checks what it prints and
# writes, that a file written by qnres reads back byte-identical, and that
# bad input is refused with a message and a non-zero exit.
set -eu
QNRES=$1
TOOL=$QNRES
. "$(dirname "$0")/../tool_test_support.sh"
tab=$(printf '\t')

"$QNRES" create Levels levl 'GH3!'
[ "$("$QNRES" info Levels)" = "type 'levl' creator 'GH3!'" ] || fail info
printf 'room one' >one.bin
printf 'room two, longer' >two.bin
"$QNRES" add Levels levl 200 'Entry Hall' one.bin
"$QNRES" add Levels levl 128 two.bin
"$QNRES" add Levels 'snd ' -5 one.bin
[ "$("$QNRES" list Levels)" = "'levl'${tab}200${tab}8${tab}\"Entry Hall\"
'levl'${tab}128${tab}16
'snd '${tab}-5${tab}8" ] || fail list
"$QNRES" extract Levels levl 128 out.bin
cmp -s out.bin two.bin || fail extract

# Written by qnres, changed and changed back: the same bytes.
cp Levels before
"$QNRES" add Levels TEXT 1 one.bin
"$QNRES" delete Levels TEXT 1
cmp -s Levels before || fail "not byte-identical after an add and a delete"

# 200 and 128 in index order become 128 and 129: the first step would
# collide with the resource still numbered 128 if it were taken directly.
"$QNRES" fixids Levels levl
[ "$("$QNRES" list Levels)" = "'levl'${tab}128${tab}8${tab}\"Entry Hall\"
'levl'${tab}129${tab}16
'snd '${tab}-5${tab}8" ] || fail fixids
"$QNRES" delete Levels 'snd ' -5
[ "$("$QNRES" list Levels | wc -l)" -eq 2 ] || fail delete
"$QNRES" settype Levels demo QNEd
[ "$("$QNRES" info Levels)" = "type 'demo' creator 'QNEd'" ] || fail settype
"$QNRES" extract Levels levl 129 out.bin
cmp -s out.bin two.bin || fail "resources lost by settype"

# 300 equal bytes pack as a length and three runs (127, 127, 46).
head -c 300 /dev/zero | tr '\0' 'A' >runs.bin
"$QNRES" pack runs.bin packed.bin
[ "$(wc -c <packed.bin)" -eq 10 ] || fail pack
"$QNRES" unpack packed.bin out.bin
cmp -s out.bin runs.bin || fail unpack
: >empty.bin
"$QNRES" pack empty.bin packed.bin
"$QNRES" unpack packed.bin out.bin
cmp -s out.bin empty.bin || fail "empty pack"

"$QNRES" crypt 'Gravenhold' two.bin crypted.bin
if cmp -s crypted.bin two.bin; then fail "crypt changed nothing"; fi
"$QNRES" crypt 'Gravenhold' crypted.bin out.bin
cmp -s out.bin two.bin || fail "crypt twice"

refused
refused frobnicate Levels
refused list missing
refused list one.bin
mkdir folder
refused list folder
grep -q 'is a folder' err.txt || fail "a folder was not named as one"
# A named pipe without a writer is refused at once, never waited on.
mkfifo pipe
refused list pipe
grep -q 'not a regular file' err.txt || fail "a pipe was not refused as one"
refused add Levels levl 129 one.bin
refused add Levels levels 1 one.bin
refused add Levels levl 40000 one.bin
refused add Levels levl 12x one.bin
refused add Levels levl 1 missing.bin
refused extract Levels levl 999 out.bin
refused delete Levels levl 999
refused create Levels levl 'GH3!'
refused unpack one.bin out.bin
refused crypt '' two.bin out.bin
# Each refusal names the file and says why in the words the game's saves
# use, never as a bare error code: a path that leads through a file, or
# through a folder that is missing, is told by what is in its way.
refused_saying() {
    said=$1
    shift
    refused "$@"
    grep -qxF "qnres: $said" err.txt || fail "qnres $*: $(cat err.txt)"
}
ln -s loop loop
echo file >ef
refused_saying 'cannot open loop: it is a link that leads round in a loop' add loop TEXT 1 one.bin
refused_saying 'cannot read loop: it is a link that leads round in a loop' pack loop out.bin
refused_saying 'cannot open ef/x: "ef": it is a file, not a folder' list ef/x
refused_saying 'cannot write ef/: "ef": it is a file, not a folder' extract Levels levl 129 ef/
refused_saying 'cannot write ef/x.bin: "ef": it is a file, not a folder' pack one.bin ef/x.bin
refused_saying 'cannot write gone/x.bin: the folder "gone": it does not exist' pack one.bin gone/x.bin
refused_saying 'cannot write "": its name cannot be used for a file' extract Levels levl 129 ''
refused_saying 'cannot create "": its name cannot be used for a file' create '' levl 'GH3!'
[ "$(cat ef)" = file ] || fail "a refused output changed the file in its way"
printf 'not a resource file' >plain.txt
refused add plain.txt levl 1 one.bin
[ "$(cat plain.txt)" = 'not a resource file' ] || fail "a refused file was changed"

echo "qnres: all commands behave"
