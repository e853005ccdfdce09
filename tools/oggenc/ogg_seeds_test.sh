#!/bin/sh
# ogg_seeds in a scratch folder: --help anywhere shows the usage and writes
# nothing; a folder gets the seven seeds, each an Ogg stream, and nothing
# else of it changes; a wrong count of arguments, a folder that is not
# there or cannot be one, an empty name or a full disk is refused with a
# message naming the seed.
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
# A folder that cannot take the seeds is refused once, before any is
# encoded, naming the first seed and why.
echo file >ef
for folder in missing missing/ ef; do
    refused "$folder"
    case $folder in
    ef) why='"ef": it is a file, not a folder' ;;
    *) why='the folder "missing": it does not exist' ;;
    esac
    [ "$(cat err.txt)" = "ogg_seeds: cannot write ${folder%/}/mono-8000.ogg: $why" ] ||
        fail "ogg_seeds $folder: $(cat err.txt)"
done
# An empty name is no folder (nor the root folder). As root it is tried as
# another user, who cannot write there either way.
if [ "$(id -u)" -ne 0 ]; then
    as_user=
elif command -v setpriv >/dev/null; then
    as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
else
    as_user=none
fi
if [ "$as_user" != none ]; then
    # shellcheck disable=SC2086
    if $as_user "$OGG_SEEDS" '' 2>err.txt; then fail "ogg_seeds took an empty name"; fi
    grep -qxF 'ogg_seeds: cannot write into "": its name cannot be used for a folder' err.txt ||
        fail "an empty name: $(cat err.txt)"
fi

mkdir seeds
# The streams are made in memory: a file of the folder under any name the
# tool might have used for its work stays as it was.
echo mine >seeds/.ogg_seeds.tmp
"$OGG_SEEDS" seeds
[ "$(cat seeds/.ogg_seeds.tmp)" = mine ] || fail "a file of the folder was changed"
rm seeds/.ogg_seeds.tmp
[ "$(ls -A seeds | tr '\n' ' ')" = "chained.ogg cut.ogg headers-only.ogg lost-page.ogg \
mono-8000.ogg stereo-22050.ogg unbuildable-codebook.ogg " ] || fail "seeds: $(ls -A seeds)"
# A full disk (the file-size limit, its signal ignored as a disk gives
# none) is told for the first seed, the file it could not write.
mkdir full
if (trap '' XFSZ && ulimit -f 1 && "$OGG_SEEDS" full) 2>err.txt; then
    fail "seeds onto a full disk were said to be written"
fi
[ "$(cat err.txt)" = "ogg_seeds: cannot write full/mono-8000.ogg: the disk is full" ] ||
    fail "a full disk: $(cat err.txt)"
[ -z "$(ls -A full)" ] || fail "a full disk left $(ls -A full)"
for seed in seeds/*; do
    [ "$(head -c 4 "$seed")" = OggS ] || fail "$seed is not an Ogg stream"
done
