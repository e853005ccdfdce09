#!/bin/sh
# The kit reads its sources as the engine reads a user's files: only a
# regular file is read, a pipe never waited on, and a source it cannot
# read is named with why (missing, a folder, a pipe or device, a path
# through a file), the run ending with 1. The data set in the output
# folder stays as it was: a refused run saves none of the files that
# several builders add to.
# Arguments: datakit, the repository's data folder.
set -eu
DATAKIT=$1
DATA=$2
. "$(dirname "$0")/../tool_test_support.sh"

mkdir out
for name in "Gravenhold 3.rsrc" "GH3 Graphics"; do
    echo old >"out/$name"
done
# Each case: how the copy of the sources is spoiled, and what the kit says.
# The room that is a folder is read after the home and graphics files are
# built; the hero that is a pipe is read last of all.
while IFS='|' read -r spoil said; do
    rm -rf src && cp -R "$DATA" src
    eval "$spoil"
    set +e
    timeout -s KILL 120 "$DATAKIT" src out </dev/null >/dev/null 2>err.txt
    code=$?
    set -e
    [ "$code" -ne 137 ] || fail "datakit waited on a source ($spoil)"
    [ "$code" -eq 1 ] || fail "datakit ended with $code ($spoil): $(cat err.txt)"
    grep -qxF "datakit: cannot read $said" err.txt || fail "$spoil: $(cat err.txt)"
    for name in "Gravenhold 3.rsrc" "GH3 Graphics"; do
        [ "$(cat "out/$name")" = old ] || fail "a refused run replaced $name ($spoil)"
    done
done <<'EOF'
rm src/home/home.txt|src/home/home.txt: it does not exist
rm src/home/home.txt && mkdir src/home/home.txt|src/home/home.txt: it is a folder
rm src/home/home.txt && mkfifo src/home/home.txt|src/home/home.txt: it is not a regular file (a pipe, device or socket)
rm src/home/home.txt && ln -s /dev/null src/home/home.txt|src/home/home.txt: it is not a regular file (a pipe, device or socket)
rm -r src/home && echo text >src/home|src/home/home.txt: "src/home": it is a file, not a folder
rm -r src/levels/rooms|the folder src/levels/rooms: it does not exist
rm -r src/levels/rooms && echo text >src/levels/rooms|the folder src/levels/rooms: it is a file, not a folder
mkdir "src/levels/rooms/Zz Room.txt"|src/levels/rooms/Zz Room.txt: it is a folder
rm src/heroes/Beginner.data.plist && mkfifo src/heroes/Beginner.data.plist|src/heroes/Beginner.data.plist: it is not a regular file (a pipe, device or socket)
EOF

echo "datakit sources: all checks passed"
