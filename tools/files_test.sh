#!/bin/sh
# Every program and command that reads a file named to it or writes an
# output, each given what a user may give it in place of the file it
# expects: a pipe whose reader has gone (for an output, /dev/stdout into
# it; for what a command prints, its standard output), an empty name, a
# name of 240 bytes (80 CJK characters), a named pipe, a folder, a missing
# file (for an output, one in a missing folder) and a file of another
# kind. Each row names its status and what it says: no failure ends
# silently, each refusal says why in words, a name a file system takes is
# saved, and a printing run whose reader went away ends quietly with 141,
# as a command a closed pipe ends. Every row is run and printed; the test
# fails on the rows that do otherwise.
set -eu
GH3SIM=$1
GAME=$2
DATA=$3
HEROES=$4
QNRES=$5
QNLEVELS=$6
GH3ROOM=$7
QNMIX=$8
QNLAYOUT=$9
GH3HERO=${10}
OGG_SEEDS=${11}
DATAKIT=${12}
SOURCES=${13}
. "$(dirname "$0")/tool_test_support.sh"
LEVELS="$DATA/GH3 Levels"
# The scratch folder as the tools show absolute paths.
HERE=$(pwd -P)
NOT_A_FILE="it is not a regular file (a pipe, device or socket)"
NOT_RESOURCES="it is not a resource file, or a damaged one"
GONE="cannot write /dev/stdout: its reader has closed it"

# The inputs: a file of 240 bytes' name for each kind a command reads,
# made below as its kind needs; a named pipe, an empty folder, a text
# that is no file of any kind the tools read.
LONG=
i=0
while [ $i -lt 80 ]; do
    LONG="${LONG}界"
    i=$((i + 1))
done
mkfifo fifo
mkdir folder
echo "no file of the tools' kinds" >foreign
printf 'format 44100 16 stereo\nsound beep tone 441 0.5\nat 0 play beep\n' >tone.mix
"$QNRES" extract "$LEVELS" levl 129 room.bin
"$QNRES" pack room.bin packed.bin
# A levels file without rooms, for a short check.
"$QNRES" create Empty CUST GH3E
# Heroes that all read.
mkdir heroes
cp "$HEROES/Progress" "$HEROES/Beginner" heroes/
mkdir long
failures=0
# row LABEL COLUMN STATUS TEXT COMMAND...: runs the command, bounded, its
# output in out.txt and its messages in err.txt; with COLUMN "gone" its
# standard output is a pipe whose reader has gone before the command
# starts. The status must be STATUS, and the messages hold TEXT (say
# nothing at all for an empty TEXT; "-" leaves them unchecked).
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
            timeout -s KILL 120 "$@" 2>err.txt
            echo $? >code.txt
        } | {
            exec 0<&-
            echo >ready
        }
    else
        set +e
        timeout -s KILL 120 "$@" >out.txt 2>err.txt
        echo $? >code.txt
        set -e
    fi
    code=$(cat code.txt)
    said=$(grep -v '^usage:\|^       \|^  ' err.txt | head -n 1)
    echo "$label | $column | $code | $said"
    if [ "$code" -ne "$want" ]; then
        echo "  FAIL: status $code, not $want"
        failures=$((failures + 1))
    elif [ "$text" = - ]; then
        :
    elif [ -z "$text" ] && [ -s err.txt ]; then
        echo "  FAIL: said something"
        failures=$((failures + 1))
    elif [ -n "$text" ] && ! grep -qF -- "$text" err.txt; then
        echo "  FAIL: not said: $text"
        failures=$((failures + 1))
    fi
}

# ---- Outputs: each output named in each form ----------------------------
# out_rows LABEL LONG_STATUS COMMAND-BEFORE... -- COMMAND-AFTER...: the
# output's path goes between the two parts of the command.
out_rows() {
    label=$1
    shift
    before=
    while [ "$1" != -- ]; do
        before="$before$(printf '%s\036' "$1")"
        shift
    done
    shift
    after=
    for arg in "$@"; do
        after="$after$(printf '%s\036' "$arg")"
    done
    run_out() {
        column=$1
        want=$2
        text=$3
        path=$4
        old_ifs=$IFS
        IFS=$(printf '\036')
        # shellcheck disable=SC2086
        set -- $before"$path"$(printf '\036')$after
        IFS=$old_ifs
        row "$label" "$column" "$want" "$text" "$@"
    }
    run_out gone 1 "$GONE" /dev/stdout
    run_out empty "$EMPTY_STATUS" "$EMPTY_TEXT" ""
    run_out long 0 "" "long/$LONG"
    [ -s "long/$LONG" ] || {
        echo "  FAIL: nothing written under the long name"
        failures=$((failures + 1))
    }
    rm -rf "long/$LONG"
    run_out fifo 1 "cannot write fifo: $NOT_A_FILE" fifo
    run_out folder 1 "cannot write folder: it is a folder" folder
    run_out missing 1 'the folder "missing": it does not exist' missing/out
}
EMPTY_STATUS=1
EMPTY_TEXT='cannot write "": its name cannot be used for a file'
out_rows "qnres extract OUT" "$QNRES" extract "$LEVELS" levl 129 --
out_rows "qnres pack OUT" "$QNRES" pack room.bin --
out_rows "qnres unpack OUT" "$QNRES" unpack packed.bin --
out_rows "qnres crypt OUT" "$QNRES" crypt Key room.bin --
EMPTY_STATUS=2
EMPTY_TEXT="qnmix: --out needs a file"
out_rows "qnmix --out" "$QNMIX" --render 0.1 --out -- tone.mix
EMPTY_TEXT="gh3room: --png needs a file"
out_rows "gh3room --png" "$GH3ROOM" "$LEVELS" "Trouble 3" --png --
EMPTY_TEXT="qnlevels: --out needs a file"
out_rows "qnlevels render --out" "$QNLEVELS" render "$LEVELS" "Trouble 3" --xy 0,0 --out --
EMPTY_TEXT="gh3sim: --png needs a file"
out_rows "gh3sim --png" "$GH3SIM" --room "Trouble 3" --ticks 1 --png --
EMPTY_TEXT="gh3sim: --dialog-png needs a file"
row "gh3sim --dialog-png" empty 2 "$EMPTY_TEXT" "$GH3SIM" --room "Trouble 3" --ticks 1 --dialog-png ""
# qnres create makes a new resource file, never over an item of its name.
row "qnres create OUT" gone 1 "cannot create /dev/stdout: a file or folder of that name already exists" \
    "$QNRES" create /dev/stdout CUST GH3E
row "qnres create OUT" empty 1 'cannot create "": its name cannot be used for a file' \
    "$QNRES" create "" CUST GH3E
row "qnres create OUT" long 0 "" "$QNRES" create "long/$LONG" CUST GH3E
rm -rf "long/$LONG"
row "qnres create OUT" fifo 1 "cannot create fifo: a file or folder of that name already exists" \
    "$QNRES" create fifo CUST GH3E
row "qnres create OUT" folder 1 "cannot create folder: a file or folder of that name already exists" \
    "$QNRES" create folder CUST GH3E
row "qnres create OUT" missing 1 'the folder "missing": it does not exist' \
    "$QNRES" create missing/out CUST GH3E
# ogg_seeds and datakit write into a folder, which ogg_seeds does not make.
row "ogg_seeds DIR" empty 1 'cannot write into "": its name cannot be used for a folder' \
    "$OGG_SEEDS" ""
mkdir "long/$LONG"
row "ogg_seeds DIR" long 0 "" "$OGG_SEEDS" "long/$LONG"
[ -s "long/$LONG/mono-8000.ogg" ] || {
    echo "  FAIL: no seeds in the long-named folder"
    failures=$((failures + 1))
}
rm -rf "long/$LONG"
row "ogg_seeds DIR" fifo 1 "cannot write fifo/mono-8000.ogg: \"fifo\": it is not a folder" \
    "$OGG_SEEDS" fifo
row "ogg_seeds DIR" folder 0 "" "$OGG_SEEDS" folder
rm -f folder/*
row "ogg_seeds DIR" missing 1 'the folder "missing": it does not exist' "$OGG_SEEDS" missing
row "ogg_seeds DIR" foreign 1 '"foreign": it is a file, not a folder' "$OGG_SEEDS" foreign
row "datakit OUT" empty 1 'cannot create the folder "": its name cannot be used for a folder' \
    "$DATAKIT" "$SOURCES" ""
row "datakit OUT" fifo 1 "cannot create the folder fifo: it is not a folder" "$DATAKIT" "$SOURCES" fifo
row "datakit OUT" foreign 1 "cannot create the folder foreign: it is a file, not a folder" \
    "$DATAKIT" "$SOURCES" foreign

# ---- What commands print, into a pipe whose reader has gone -------------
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

# ---- Inputs: each file named in each form -------------------------------
# in_rows LABEL KIND LONG_STATUS LONG_TEXT COMMAND-BEFORE... -- COMMAND-AFTER...:
# the input's path goes between the two parts; KIND is the file copied
# under the long name (in the folder "long"), or "folder:PATH" for a folder
# linked there. The long name must be read (LONG_STATUS 0) or refused with
# its true reason.
in_rows() {
    label=$1
    kind=$2
    long_want=$3
    long_text=$4
    shift 4
    before=
    while [ "$1" != -- ]; do
        before="$before$(printf '%s\036' "$1")"
        shift
    done
    shift
    after=
    for arg in "$@"; do
        after="$after$(printf '%s\036' "$arg")"
    done
    run_in() {
        column=$1
        want=$2
        text=$3
        path=$4
        old_ifs=$IFS
        IFS=$(printf '\036')
        # shellcheck disable=SC2086
        set -- $before"$path"$(printf '\036')$after
        IFS=$old_ifs
        row "$label" "$column" "$want" "$text" "$@"
    }
    rm -rf "long/$LONG"
    case $kind in
    folder:*) ln -s "${kind#folder:}" "long/$LONG" ;;
    *) cp "$kind" "long/$LONG" ;;
    esac
    run_in empty "$IN_EMPTY_STATUS" "$IN_EMPTY" ""
    run_in long "$long_want" "$long_text" "long/$LONG"
    run_in fifo "$IN_STATUS" "${IN_FIFO-$NOT_A_FILE}" fifo
    run_in folder "$IN_FOLDER_STATUS" "${IN_FOLDER-it is a folder}" folder
    run_in missing "$IN_STATUS" "${IN_MISSING-it does not exist}" missing
    [ "$IN_FOREIGN" = - ] || run_in foreign "$IN_FOREIGN_STATUS" "$IN_FOREIGN" foreign
}
IN_STATUS=1
IN_FOLDER_STATUS=1
IN_EMPTY_STATUS=1
IN_EMPTY='"": its name cannot be used for a file'
IN_FOREIGN_STATUS=1
IN_FOREIGN="foreign: $NOT_RESOURCES"
MAC_ROMAN="its name has a character the game's files cannot have (they are named in Mac Roman)"
in_rows "qnres list FILE" "$LEVELS" 0 "" "$QNRES" list --
in_rows "qnres extract FILE" "$LEVELS" 0 "" "$QNRES" extract -- levl 129 extracted.bin
IN_FOREIGN_STATUS=0
IN_FOREIGN=
in_rows "qnres info FILE" "$LEVELS" 0 "" "$QNRES" info --
in_rows "qnres settype FILE" "$LEVELS" 0 "" "$QNRES" settype -- CUST GH3E
IN_FOREIGN_STATUS=1
IN_FOREIGN="foreign: $NOT_RESOURCES"
in_rows "qnres add FILE" "$LEVELS" 0 "" "$QNRES" add -- levl 300 Added room.bin
in_rows "qnres delete FILE" "$LEVELS" 0 "" "$QNRES" delete -- levl 129
in_rows "qnres fixids FILE" "$LEVELS" 0 "" "$QNRES" fixids -- levl
IN_FOREIGN=-
cp "$LEVELS" Levels
in_rows "qnres add IN" room.bin 0 "" "$QNRES" add Levels levl 301 -- 
in_rows "qnres pack IN" room.bin 0 "" "$QNRES" pack -- packed2.bin
in_rows "qnres crypt IN" room.bin 0 "" "$QNRES" crypt Key -- crypted.bin
IN_FOREIGN_STATUS=1
IN_FOREIGN="foreign is not a packed block, or a damaged one"
in_rows "qnres unpack IN" packed.bin 0 "" "$QNRES" unpack -- unpacked.bin
IN_FOREIGN="foreign: $NOT_RESOURCES"
in_rows "qnlevels dump FILE" "$LEVELS" 1 "$MAC_ROMAN" "$QNLEVELS" dump -- "Trouble 3" --data "$DATA"
in_rows "qnlevels render FILE" "$LEVELS" 1 "$MAC_ROMAN" \
    "$QNLEVELS" render -- "Trouble 3" --xy 0,0 --out view.png --data "$DATA"
in_rows "qnlevels check FILE" "$LEVELS" 1 "$MAC_ROMAN" "$QNLEVELS" check -- --data "$DATA"
# gh3room's data folder is the file's own.
ln -s "$DATA/Gravenhold 3.rsrc" "long/Gravenhold 3.rsrc"
ln -s "$DATA/Gravenhold 3.rsrc" "Gravenhold 3.rsrc"
in_rows "gh3room FILE" "$LEVELS" 1 "$MAC_ROMAN" "$GH3ROOM" -- "Trouble 3"
rm "Gravenhold 3.rsrc"
# A data folder named: a folder is what it takes.
IN_EMPTY_STATUS=2
IN_EMPTY="qnlevels: --data needs a folder"
IN_FIFO='"'"$HERE/fifo"'": it is not a folder'
IN_FOLDER="cannot open $HERE/folder/Gravenhold 3.rsrc, the data folder's resources: it does not exist"
IN_MISSING='the folder "'"$HERE/missing"'": it does not exist'
IN_FOREIGN='"'"$HERE/foreign"'": it is a file, not a folder'
in_rows "qnlevels --data" "folder:$DATA" 0 "" \
    "$QNLEVELS" dump "$LEVELS" "Trouble 3" --data --
# gh3sim and the game fail at their start, naming the folder and what it is.
IN_FOLDER="($HERE/folder)"
IN_EMPTY="gh3sim: --data needs a folder"
in_rows "gh3sim --data" "folder:$DATA" 0 "" "$GH3SIM" --room "Trouble 3" --ticks 1 --data --
IN_EMPTY="gravenhold3: --data needs a folder"
in_rows "game --data" "folder:$DATA" 0 "Level list exported." \
    "$GAME" --headless --export-level-list --data --
unset IN_FIFO IN_FOLDER IN_MISSING
IN_EMPTY="gh3sim: --keys-file needs a file"
IN_STATUS=2
IN_FOLDER_STATUS=2
IN_FOREIGN_STATUS=2
IN_FOREIGN='gh3sim: foreign: unknown key "no"'
printf 'right*2\n' >keys.txt
in_rows "gh3sim --keys-file" keys.txt 0 "" "$GH3SIM" --room "Trouble 3" --ticks 1 --keys-file --
IN_EMPTY='qnmix: "": cannot be read: its name cannot be used for a file'
IN_FOREIGN='qnmix: foreign:1: unknown command no'
in_rows "qnmix SCRIPT" tone.mix 0 "" "$QNMIX" --render 0.1 --out mixed.wav --
IN_STATUS=1
IN_FOLDER_STATUS=1
IN_EMPTY_STATUS=1
IN_FOREIGN_STATUS=1
IN_EMPTY='gh3hero: cannot find "": its name cannot be used for a file'
IN_FOREIGN="gh3hero: foreign is not a resource file"
in_rows "gh3hero dump FILE" "$HEROES/Progress" 1 "$MAC_ROMAN" "$GH3HERO" dump --
# A roster of an empty folder lists no one.
IN_FIFO="gh3hero: fifo is not a folder"
IN_FOLDER_STATUS=0
IN_FOLDER=
IN_FOREIGN="gh3hero: foreign is not a folder"
in_rows "gh3hero roster DIR" "folder:$HERE/heroes" 0 "" "$GH3HERO" roster --
IN_FOLDER_STATUS=1
IN_EMPTY='qnlayout: no folder "": its name cannot be used for a folder'
IN_FIFO='qnlayout: no folder fifo: "fifo": it is not a folder'
IN_FOLDER='qnlayout: The layout file "Torches" could not be found.'
IN_MISSING='qnlayout: no folder missing: the folder "missing": it does not exist'
IN_FOREIGN='qnlayout: no folder foreign: "foreign": it is a file, not a folder'
in_rows "qnlayout dump DIR" "folder:$DATA/Layouts" 0 "" "$QNLAYOUT" dump -- Torches

echo "$failures rows failed"
[ "$failures" -eq 0 ]
