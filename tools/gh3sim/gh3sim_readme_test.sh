#!/bin/sh
# Runs every gh3sim example of the README as written (its continued lines
# joined), on the build's gh3sim and data, with a fresh user folder: each
# must end with status 0 and an "# end" line. The examples run shortened
# (--ticks 20 added, which overrides their own), so the test stays cheap;
# "gh3sim --help" prints the usage and ends with 0.
#   gh3sim_readme_test.sh GH3SIM README SOURCE_ROOT
set -eu
TOOL=$1
README=$2
ROOT=$3
. "$(dirname "$0")/../tool_test_support.sh"

export XDG_DATA_HOME="$WORK/share" XDG_CONFIG_HOME="$WORK/config"
# Key files are named from the source root.
ln -s "$ROOT/tools" tools

"$TOOL" --help >help.txt || fail "--help ended with $?"
grep -q '^usage: gh3sim ' help.txt || fail "--help printed no usage"

# The indented example lines, a line ending in "\" joined to the next.
awk '/^    +gh3sim / || joined {
         line = joined ? line " " $0 : $0
         if (sub(/\\$/, "", line)) { joined = 1; next }
         joined = 0
         sub(/^ +/, "", line)
         print line
     }' "$README" >examples.txt
# The examples that play (the synopsis lines hold brackets; --help is
# checked above).
grep -v -e '\[' -e '^gh3sim --help$' examples.txt >runs.txt || true
[ "$(wc -l <runs.txt)" -ge 10 ] || fail "too few examples found: $(cat examples.txt)"

n=0
while IFS= read -r example; do
    n=$((n + 1))
    # The example's words as the shell would take them, gh3sim replaced by
    # the built one.
    eval "set -- ${example#gh3sim }"
    status=0
    "$TOOL" "$@" --ticks 20 >"out$n.txt" 2>"err$n.txt" </dev/null || status=$?
    [ "$status" -eq 0 ] || fail "status $status: $example: $(cat "err$n.txt")"
    tail -n 1 "out$n.txt" | grep -q '^# end ' || fail "no end: $example: $(tail -n 3 "out$n.txt")"
done <runs.txt

echo "gh3sim README examples: $n passed"
