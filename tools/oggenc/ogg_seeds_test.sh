#!/bin/sh
# ogg_seeds in a scratch folder: --help anywhere shows the usage and writes
# nothing; a folder gets the seven seeds, each an Ogg stream, and no
# scratch file; a wrong count of arguments or a folder that is not there
# is refused with a message.
set -eu
OGG_SEEDS=$1
TOOL=$OGG_SEEDS
. "$(dirname "$0")/../tool_test_support.sh"

for args in "--help" "seeds --help" "--help seeds"; do
    mkdir seeds
    # shellcheck disable=SC2086
    "$OGG_SEEDS" $args >help.txt 2>help.err || fail "ogg_seeds $args: status $?"
    grep -q '^usage: ogg_seeds' help.txt || fail "ogg_seeds $args printed no usage"
    [ ! -s help.err ] || fail "ogg_seeds $args wrote to standard error"
    [ -z "$(ls -A seeds)" ] || fail "ogg_seeds $args wrote seeds"
    [ ! -e ./--help ] || fail "ogg_seeds $args took --help for a folder"
    rmdir seeds
done

[ "$(status)" -eq 2 ] || fail "no folder: not refused as a usage mistake"
grep -q '^usage' err.txt || fail "no folder: no usage"
[ "$(status one two)" -eq 2 ] || fail "two folders: not refused as a usage mistake"
refused missing

mkdir seeds
"$OGG_SEEDS" seeds
[ "$(ls -A seeds | tr '\n' ' ')" = "chained.ogg cut.ogg headers-only.ogg lost-page.ogg \
mono-8000.ogg stereo-22050.ogg unbuildable-codebook.ogg " ] || fail "seeds: $(ls -A seeds)"
for seed in seeds/*; do
    [ "$(head -c 4 "$seed")" = OggS ] || fail "$seed is not an Ogg stream"
done
