#!/bin/sh
# The kit's rooms: the sample rooms build without a warning, and floor that
# the hero would walk into from the side (mask codes 140 to 251 rising
# beside a cell he stands in, with no wall code in its face) is named with
# its room and cell.
# Arguments: datakit, the repository's data folder.
set -eu
DATAKIT=$1
DATA=$2
. "$(dirname "$0")/../tool_test_support.sh"

"$DATAKIT" "$DATA" "$WORK/out" 2>err.txt || fail "the sample data: $(cat err.txt)"
if grep -q warning err.txt; then fail "the sample rooms warn: $(cat err.txt)"; fi

# "Trouble 3" with earth for the stone sides and steps of its pool: the
# hero at the pool's bottom walks into both sides.
cp -R "$DATA" src
room="src/levels/rooms/Trouble 3.txt"
sed -i 's/^GGx9 SS \.\.x8 SS GGx11$/GGx10 ..x8 GGx12/; s/^DDx9 SSx2 \.\.x6 SSx2 DDx11$/DDx10 ..x8 DDx12/' "$room"
grep -q '^DDx10 \.\.x8 DDx12$' "$room" || fail "the pool's sides were not replaced"
"$DATAKIT" src "$WORK/out2" 2>err.txt || fail "a warning failed the kit: $(cat err.txt)"
[ "$(grep -c warning err.txt)" -eq 2 ] || fail "two warnings expected: $(cat err.txt)"
grep -q 'Trouble 3.txt: warning: "Trouble 3" cell (9, 17) .* open cell (10, 17) ' err.txt ||
    fail "the left side: $(cat err.txt)"
grep -q 'Trouble 3.txt: warning: "Trouble 3" cell (18, 17) .* open cell (17, 17) ' err.txt ||
    fail "the right side: $(cat err.txt)"

echo "datakit levels: all checks passed"
