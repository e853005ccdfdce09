#!/bin/sh
# A run of the kit over an existing data set, stopped at any moment by
# SIGTERM or SIGKILL, leaves every file of the set (and of the test heroes
# beside it) whole: byte for byte the file that was there or the one the
# run makes, here the same, as the set was built from these sources. A
# killed save may leave its hidden temporary, which the next save of that
# file removes. The moments are shares of the time a whole run took.
# Arguments: datakit, the repository's data folder.
set -eu
DATAKIT=$1
DATA=$2
. "$(dirname "$0")/../tool_test_support.sh"

mkdir set
began=$(date +%s%N)
"$DATAKIT" "$DATA" set/data 2>err.txt || fail "the data set: $(cat err.txt)"
took=$((($(date +%s%N) - began) / 1000000))
# The files under a folder, hidden ones (the saves' temporaries) left out.
files() {
    (cd "$1" && find . -type f ! -name '.*' | LC_ALL=C sort)
}
files set >set.txt

for moment in 15:TERM 45:KILL 80:TERM; do
    share=${moment%%:*}
    signal=${moment#*:}
    rm -rf run && cp -R set run
    "$DATAKIT" "$DATA" run/data 2>/dev/null &
    pid=$!
    sleep "$(awk -v ms="$took" -v share="$share" 'BEGIN { printf "%.3f", ms * share / 100000 }')"
    kill -s "$signal" "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    stopped="stopped by SIG$signal at $share% of a run"
    files run >run.txt
    cmp -s set.txt run.txt || fail "$stopped, files are missing or new: $(diff set.txt run.txt)"
    while IFS= read -r file; do
        cmp -s "set/$file" "run/$file" || fail "$stopped, $file is not a whole file of the set"
    done <set.txt
done

echo "datakit stop: all checks passed"
