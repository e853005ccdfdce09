#!/bin/sh
# Every program and command that reads a file named to it or writes an
# output, each given what a user may give it in place of the file it
# expects: a pipe whose reader has gone (for an output, /dev/stdout into
# it; for what a command prints, its standard output), an empty name, a
# name of 240 bytes (80 CJK characters), a named pipe, a folder, a missing
# file (for an output, one in a missing folder) and a file of another
# kind. Each row gives the status and what the command says: no failure
# ends silently, each refusal says why in words, a name a file system
# takes is saved, and a printing run whose reader went away ends quietly
# with 141, as a command a closed pipe ends. Every row is run and printed;
# the test fails on the rows that do otherwise. PART is "outputs" (the
# outputs and what commands print) or "inputs": the halves run as two
# tests, side by side.
set -eu
PART=$1
GH3SIM=$2
GAME=$3
DATA=$4
HEROES=$5
QNRES=$6
QNLEVELS=$7
GH3ROOM=$8
QNMIX=$9
QNLAYOUT=${10}
GH3HERO=${11}
OGG_SEEDS=${12}
DATAKIT=${13}
SOURCES=${14}
. "$(dirname "$0")/tool_test_support.sh"
LEVELS="$DATA/GH3 Levels"
# The scratch folder as the tools show absolute paths.
HERE=$(pwd -P)
NOT_A_FILE="it is not a regular file (a pipe, device or socket)"
NOT_RESOURCES="it is not a resource file, or a damaged one"
MAC_ROMAN="its name has a character the game's files cannot have (they are named in Mac Roman)"

# What stands in place of a file: a name of 240 bytes (in the folder
# "long", where each command's file of its kind is put under it), a named
# pipe, an empty folder, a text that is no file of the tools' kinds.
LONG=
i=0
while [ $i -lt 80 ]; do
    LONG="${LONG}界"
    i=$((i + 1))
done
mkdir long folder
mkfifo fifo
echo "no file of the tools' kinds" >foreign
# Files of each kind the commands read.
printf 'format 44100 16 stereo\nsound beep tone 441 0.5\nat 0 play beep\n' >tone.mix
printf 'right*2\n' >keys.txt
"$QNRES" extract "$LEVELS" levl 129 room.bin
"$QNRES" pack room.bin packed.bin
"$QNRES" create Empty CUST GH3E
cp "$LEVELS" Levels
mkdir heroes
cp "$HEROES/Progress" "$HEROES/Beginner" heroes/

failures=0
# row LABEL COLUMN STATUS TEXT COMMAND...: runs the command, bounded, its
# output in out.txt and its messages in err.txt; in the column "gone" its
# standard output is a pipe whose reader has gone before the command
# starts. The status must be STATUS, and the messages hold TEXT (say
# nothing at all for an empty TEXT).
row() {
    label=$1
    column=$2
    want=$3
    text=$4
    shift 4
    if [ "$column" = gone ]; then
        rm -f ready
        mkfifo ready
        {
            read -r _ <ready
            set +e
            timeout -s KILL 120 "$@" </dev/null 2>err.txt
            echo $? >code.txt
        } | {
            exec 0<&-
            echo >ready
        }
    else
        set +e
        timeout -s KILL 120 "$@" </dev/null >out.txt 2>err.txt
        echo $? >code.txt
        set -e
    fi
    code=$(cat code.txt)
    echo "$label | $column | $code | $(grep -v '^usage:\|^ ' err.txt | head -n 1)"
    if [ "$code" -ne "$want" ]; then
        echo "  FAIL: status $code, not $want"
        failures=$((failures + 1))
    elif [ -z "$text" ] && [ -s err.txt ]; then
        echo "  FAIL: said something"
        failures=$((failures + 1))
    elif [ -n "$text" ] && ! grep -qF -- "$text" err.txt; then
        echo "  FAIL: not said: $text"
        failures=$((failures + 1))
    fi
}

# with_path LABEL COLUMN STATUS TEXT PATH COMMAND...: the row of the
# command whose argument @ is the path.
with_path() {
    label=$1
    column=$2
    want=$3
    text=$4
    path=$5
    shift 5
    for arg; do
        shift
        [ "$arg" != @ ] || arg=$path
        set -- "$@" "$arg"
    done
    row "$label" "$column" "$want" "$text" "$@"
}

# rows LABEL KIND COMMAND... <TABLE: the command once for each line of the
# table, "COLUMN STATUS [TEXT]", its argument @ what stands in that
# column's place. KIND is what is put under the long name first: a file of
# the command's kind (a path), a folder ("folder:PATH", linked), a new
# empty folder ("new folder"), or nothing for an output ("output"). What
# a command did with the long name must be there: an output written, a
# folder filled.
rows() {
    label=$1
    kind=$2
    shift 2
    rm -rf "long/$LONG"
    case $kind in
    output) ;;
    "new folder") mkdir "long/$LONG" ;;
    folder:*) ln -s "${kind#folder:}" "long/$LONG" ;;
    *) cp "$kind" "long/$LONG" ;;
    esac
    while read -r column want text; do
        case $column in
        gone) path=/dev/stdout ;;
        empty) path= ;;
        long) path="long/$LONG" ;;
        missing) path=missing ;;
        *) path=$column ;;
        esac
        [ "$kind" != output ] || [ "$column" != missing ] || path=missing/out
        with_path "$label" "$column" "$want" "$text" "$path" "$@"
        case $kind in
        output | "new folder")
            if [ "$column" = long ] && [ "$want" -eq 0 ] && [ ! -s "long/$LONG" ] &&
                [ -z "$(ls -A "long/$LONG" 2>/dev/null)" ]; then
                echo "  FAIL: nothing written under the long name"
                failures=$((failures + 1))
            fi
            ;;
        esac
    done
    rm -rf "long/$LONG"
}

outputs() {
    GONE="cannot write /dev/stdout: its reader has closed it"
    # qnres's commands that write one file are told alike.
    QNRES_OUTPUT=$(
        cat <<EOF
gone 1 qnres: $GONE
empty 1 qnres: cannot write "": its name cannot be used for a file
long 0
fifo 1 qnres: cannot write fifo: $NOT_A_FILE
folder 1 qnres: cannot write folder: it is a folder
missing 1 qnres: cannot write missing/out: the folder "missing": it does not exist
EOF
    )
    rows "qnres extract OUT" output "$QNRES" extract "$LEVELS" levl 129 @ <<EOF
$QNRES_OUTPUT
EOF
    rows "qnres pack OUT" output "$QNRES" pack room.bin @ <<EOF
$QNRES_OUTPUT
EOF
    rows "qnres unpack OUT" output "$QNRES" unpack packed.bin @ <<EOF
$QNRES_OUTPUT
EOF
    rows "qnres crypt OUT" output "$QNRES" crypt Key room.bin @ <<EOF
$QNRES_OUTPUT
EOF
    # A new resource file is never made over an item of its name.
    rows "qnres create OUT" output "$QNRES" create @ CUST GH3E <<EOF
gone 1 qnres: cannot create /dev/stdout: a file or folder of that name already exists
empty 1 qnres: cannot create "": its name cannot be used for a file
long 0
fifo 1 qnres: cannot create fifo: a file or folder of that name already exists
folder 1 qnres: cannot create folder: a file or folder of that name already exists
missing 1 qnres: cannot create missing/out: the folder "missing": it does not exist
EOF
    rows "qnmix --out" output "$QNMIX" --render 0.1 --out @ tone.mix <<EOF
gone 1 qnmix: $GONE
empty 2 qnmix: --out needs a file
long 0
fifo 1 qnmix: cannot write fifo: $NOT_A_FILE
folder 1 qnmix: cannot write folder: it is a folder
missing 1 qnmix: cannot write missing/out: the folder "missing": it does not exist
EOF
    rows "gh3room --png" output "$GH3ROOM" "$LEVELS" "Trouble 3" --png @ <<EOF
gone 1 gh3room: $GONE
empty 2 gh3room: --png needs a file
long 0
fifo 1 gh3room: cannot write fifo: $NOT_A_FILE
folder 1 gh3room: cannot write folder: it is a folder
missing 1 gh3room: cannot write missing/out: the folder "missing": it does not exist
EOF
    rows "qnlevels render --out" output \
        "$QNLEVELS" render "$LEVELS" "Trouble 3" --xy 0,0 --out @ <<EOF
gone 1 qnlevels: $GONE
empty 2 qnlevels: --out needs a file
long 0
fifo 1 qnlevels: cannot write fifo: $NOT_A_FILE
folder 1 qnlevels: cannot write folder: it is a folder
missing 1 qnlevels: cannot write missing/out: the folder "missing": it does not exist
EOF
    rows "gh3sim --png" output "$GH3SIM" --room "Trouble 3" --ticks 1 --png @ <<EOF
gone 1 gh3sim: $GONE
empty 2 gh3sim: --png needs a file
long 0
fifo 1 gh3sim: cannot write fifo: $NOT_A_FILE
folder 1 gh3sim: cannot write folder: it is a folder
missing 1 gh3sim: cannot write missing/out: the folder "missing": it does not exist
EOF
    rows "gh3sim --dialog-png" output "$GH3SIM" --room "Trouble 3" --ticks 1 --dialog-png @ <<EOF
empty 2 gh3sim: --dialog-png needs a file
EOF
    # ogg_seeds writes its seeds into a folder it does not make.
    rows "ogg_seeds DIR" "new folder" "$OGG_SEEDS" @ <<EOF
empty 1 ogg_seeds: cannot write into "": its name cannot be used for a folder
long 0
fifo 1 ogg_seeds: cannot write fifo/mono-8000.ogg: "fifo": it is not a folder
folder 0
missing 1 ogg_seeds: cannot write missing/mono-8000.ogg: the folder "missing": it does not exist
foreign 1 ogg_seeds: cannot write foreign/mono-8000.ogg: "foreign": it is a file, not a folder
EOF
    rm -f folder/*
    # datakit's whole build is long: its refusals.
    rows "datakit OUT" output "$DATAKIT" "$SOURCES" @ <<EOF
empty 1 datakit: cannot create the folder "": its name cannot be used for a folder
fifo 1 datakit: cannot create the folder fifo: it is not a folder
foreign 1 datakit: cannot create the folder foreign: it is a file, not a folder
EOF

    # What commands print, into a pipe whose reader has gone.
    row "qnres list" gone 141 "" "$QNRES" list "$LEVELS"
    row "qnres info" gone 141 "" "$QNRES" info "$LEVELS"
    row "qnres --help" gone 141 "" "$QNRES" --help
    row "qnlevels dump" gone 141 "" "$QNLEVELS" dump "$LEVELS" "Trouble 3"
    row "qnlevels check" gone 141 "" "$QNLEVELS" check Empty --data "$DATA"
    row "qnlevels render" gone 141 "" "$QNLEVELS" render "$LEVELS" "Trouble 3" --xy 0,0 --out view.png
    row "gh3room" gone 141 "" "$GH3ROOM" "$LEVELS" "Trouble 3"
    row "gh3hero dump" gone 141 "" "$GH3HERO" dump "$HEROES/Progress"
    row "gh3hero roster" gone 141 "" "$GH3HERO" roster heroes
    row "qnlayout dump" gone 141 "" "$QNLAYOUT" dump "$DATA/Layouts" Torches
    row "gh3sim" gone 141 "" "$GH3SIM" --room "Trouble 3" --ticks 2
    row "game --version" gone 141 "" "$GAME" --version
    row "qnmix --help" gone 141 "" "$QNMIX" --help
    row "ogg_seeds --help" gone 141 "" "$OGG_SEEDS" --help
    row "datakit --help" gone 141 "" "$DATAKIT" --help
}

inputs() {
    # The commands of one program that open the file named are told alike:
    # refused PROGRAM DOING LONG prints the rows of a refusal "PROGRAM:
    # cannot DOING NAME: why", LONG the row's end for a long name.
    refused() {
        cat <<EOF
empty 1 $1: cannot $2 "": its name cannot be used for a file
long $3
fifo 1 $1: cannot $2 fifo: $NOT_A_FILE
folder 1 $1: cannot $2 folder: it is a folder
missing 1 $1: cannot $2 missing: it does not exist
EOF
    }
    QNRES_OPEN=$(
        refused qnres open 0
        echo "foreign 1 qnres: cannot open foreign: $NOT_RESOURCES"
    )
    QNRES_READ=$(refused qnres read 0)
    QNLEVELS_OPEN=$(
        refused qnlevels open "1 $MAC_ROMAN"
        echo "foreign 1 qnlevels: cannot open foreign: $NOT_RESOURCES"
    )
    rows "qnres list FILE" "$LEVELS" "$QNRES" list @ <<EOF
$QNRES_OPEN
EOF
    rows "qnres extract FILE" "$LEVELS" "$QNRES" extract @ levl 129 extracted.bin <<EOF
$QNRES_OPEN
EOF
    # Any file has a type and creator (none, for a plain file).
    rows "qnres info FILE" "$LEVELS" "$QNRES" info @ <<EOF
$QNRES_READ
foreign 0
EOF
    rows "qnres settype FILE" "$LEVELS" "$QNRES" settype @ CUST GH3E <<EOF
$(refused qnres "set the type of" 0)
foreign 0
EOF
    rows "qnres add FILE" "$LEVELS" "$QNRES" add @ levl 300 Added room.bin <<EOF
$QNRES_OPEN
EOF
    rows "qnres delete FILE" "$LEVELS" "$QNRES" delete @ levl 129 <<EOF
$QNRES_OPEN
EOF
    rows "qnres fixids FILE" "$LEVELS" "$QNRES" fixids @ levl <<EOF
$QNRES_OPEN
EOF
    # Any file's bytes are data to add, pack or scramble.
    rows "qnres add IN" room.bin "$QNRES" add Levels levl 301 @ <<EOF
$QNRES_READ
EOF
    rows "qnres pack IN" room.bin "$QNRES" pack @ packed2.bin <<EOF
$QNRES_READ
EOF
    rows "qnres crypt IN" room.bin "$QNRES" crypt Key @ crypted.bin <<EOF
$QNRES_READ
EOF
    rows "qnres unpack IN" packed.bin "$QNRES" unpack @ unpacked.bin <<EOF
$QNRES_READ
foreign 1 qnres: foreign is not a packed block, or a damaged one
EOF
    # The engine's files (the levels, a hero) are named in Mac Roman: a name
    # without that form is refused, saying so.
    rows "qnlevels dump FILE" "$LEVELS" "$QNLEVELS" dump @ "Trouble 3" --data "$DATA" <<EOF
$QNLEVELS_OPEN
EOF
    rows "qnlevels render FILE" "$LEVELS" \
        "$QNLEVELS" render @ "Trouble 3" --xy 0,0 --out view.png --data "$DATA" <<EOF
$QNLEVELS_OPEN
EOF
    rows "qnlevels check FILE" "$LEVELS" "$QNLEVELS" check @ --data "$DATA" <<EOF
$QNLEVELS_OPEN
EOF
    # gh3room's data folder is the file's own.
    ln -s "$DATA/Gravenhold 3.rsrc" "Gravenhold 3.rsrc"
    ln -s "$DATA/Gravenhold 3.rsrc" "long/Gravenhold 3.rsrc"
    rows "gh3room FILE" "$LEVELS" "$GH3ROOM" @ "Trouble 3" <<EOF
$(refused gh3room open "1 $MAC_ROMAN")
foreign 1 gh3room: cannot open foreign: $NOT_RESOURCES
EOF
    rows "gh3hero dump FILE" "$HEROES/Progress" "$GH3HERO" dump @ <<EOF
empty 1 gh3hero: cannot find "": its name cannot be used for a file
long 1 $MAC_ROMAN
fifo 1 gh3hero: fifo cannot be read: $NOT_A_FILE
folder 1 gh3hero: folder cannot be read: it is a folder
missing 1 gh3hero: cannot find missing: it does not exist
foreign 1 gh3hero: foreign is not a resource file
EOF
    # A roster of an empty folder lists no one.
    rows "gh3hero roster DIR" "folder:$HERE/heroes" "$GH3HERO" roster @ <<EOF
empty 1 gh3hero: cannot find "": its name cannot be used for a file
long 0
fifo 1 gh3hero: fifo is not a folder
folder 0
missing 1 gh3hero: cannot find missing: it does not exist
foreign 1 gh3hero: foreign is not a folder
EOF
    rows "qnlayout dump DIR" "folder:$DATA/Layouts" "$QNLAYOUT" dump @ Torches <<EOF
empty 1 qnlayout: no folder "": its name cannot be used for a folder
long 0
fifo 1 qnlayout: no folder fifo: "fifo": it is not a folder
folder 1 qnlayout: The layout file "Torches" could not be found.
missing 1 qnlayout: no folder missing: the folder "missing": it does not exist
foreign 1 qnlayout: no folder foreign: "foreign": it is a file, not a folder
EOF
    # A script or key file that cannot be read is a mistake in the command
    # line (status 2).
    rows "qnmix SCRIPT" tone.mix "$QNMIX" --render 0.1 --out mixed.wav @ <<EOF
empty 2 qnmix: "": cannot be read: its name cannot be used for a file
long 0
fifo 2 qnmix: fifo: cannot be read: $NOT_A_FILE
folder 2 qnmix: folder: cannot be read: it is a folder
missing 2 qnmix: missing: cannot be read: it does not exist
foreign 2 qnmix: foreign:1: unknown command no
EOF
    rows "gh3sim --keys-file" keys.txt "$GH3SIM" --room "Trouble 3" --ticks 1 --keys-file @ <<EOF
empty 2 gh3sim: --keys-file needs a file
long 0
fifo 2 gh3sim: cannot read key file fifo: $NOT_A_FILE
folder 2 gh3sim: cannot read key file folder: it is a folder
missing 2 gh3sim: cannot read key file missing: it does not exist
foreign 2 gh3sim: foreign: unknown key "no"
EOF
    # A data folder named: what is no folder is said to be so; gh3sim and
    # the game end at their start, naming the folder where the game's
    # resources were looked for.
    rows "qnlevels --data" "folder:$DATA" "$QNLEVELS" dump "$LEVELS" "Trouble 3" --data @ <<EOF
empty 2 qnlevels: --data needs a folder
long 0
fifo 1 qnlevels: cannot open $HERE/fifo/Gravenhold 3.rsrc, the data folder's resources: "$HERE/fifo": it is not a folder
folder 1 qnlevels: cannot open $HERE/folder/Gravenhold 3.rsrc, the data folder's resources: it does not exist
missing 1 qnlevels: cannot open $HERE/missing/Gravenhold 3.rsrc, the data folder's resources: the folder "$HERE/missing": it does not exist
foreign 1 qnlevels: cannot open $HERE/foreign/Gravenhold 3.rsrc, the data folder's resources: "$HERE/foreign": it is a file, not a folder
EOF
    rows "gh3sim --data" "folder:$DATA" "$GH3SIM" --room "Trouble 3" --ticks 1 --data @ <<EOF
empty 2 gh3sim: --data needs a folder
long 0
fifo 1 ("$HERE/fifo": it is not a folder)
folder 1 ($HERE/folder)
missing 1 (the folder "$HERE/missing": it does not exist)
foreign 1 ("$HERE/foreign": it is a file, not a folder)
EOF
    rows "game --data" "folder:$DATA" "$GAME" --headless --export-level-list --data @ <<EOF
empty 2 gravenhold3: --data needs a folder
long 0 Level list exported.
fifo 1 ("$HERE/fifo": it is not a folder)
folder 1 ($HERE/folder)
missing 1 (the folder "$HERE/missing": it does not exist)
foreign 1 ("$HERE/foreign": it is a file, not a folder)
EOF
}

case $PART in
outputs | inputs) $PART ;;
*) fail "no part $PART" ;;
esac
echo "$failures rows failed"
[ "$failures" -eq 0 ]
