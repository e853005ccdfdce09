#!/bin/sh
# Renders scripts with qnmix and checks the WAV files by their samples: a
# tone comes out after the two buffers the mixer fills at start, at its
# level, on both sides; the sample data set's sounds load and play; a
# render stopped part-way leaves an earlier file whole, and the temporary
# of a killed one goes at the next render; an output that cannot be
# written is refused saying why; bad scripts are refused with a message.
set -eu
QNMIX=$1
DATA=$2
TOOL=$QNMIX
. "$(dirname "$0")/../tool_test_support.sh"

# The 16-bit sample at a frame and side of a 16-bit stereo WAV file.
sample() {
    od -A n -t d2 -j $((44 + 4 * $2 + 2 * $3)) -N 2 "$1" | tr -d ' '
}
near() {
    d=$(($1 - $2))
    [ "${d#-}" -le 1 ] || fail "sample $1, expected $2"
}

cat >tone.mix <<'MIX'
format 44100 16 stereo
set volume 256
sound beep tone 441 0.5
at 0 play beep
MIX
"$QNMIX" --render 1 --out tone.wav tone.mix
[ "$(wc -c <tone.wav)" -eq $((44 + 44100 * 4)) ] || fail "tone.wav size"
[ "$(head -c 4 tone.wav)" = RIFF ] || fail "no RIFF header"
near "$(sample tone.wav 2047 0)" 0
near "$(sample tone.wav 2048 0)" 0
near "$(sample tone.wav 2073 0)" 16384
near "$(sample tone.wav 2073 1)" 16384
near "$(sample tone.wav 2123 0)" -16384
near "$(sample tone.wav $((2048 + 22050)) 0)" 0
near "$(sample tone.wav $((2048 + 22075)) 0)" 0

# Positioned at the left edge: the right side at a third of the level.
cat >left.mix <<'MIX'
set volume 256
sound beep tone 441 0.5
at 0 locate beep 0 240
MIX
"$QNMIX" --render 0.1 --out left.wav left.mix
near "$(sample left.wav 2073 0)" 16384
near "$(sample left.wav 2073 1)" $((16384 * 85 / 256))

# The sample data set: an effect file, a resource, a loop and an echo.
cat >castle.mix <<MIX
format 22050 16 stereo
sounds "$DATA/GH3 Audio.gh3data/Sounds"
resources "$DATA/Gravenhold 3.rsrc"
echo 17000 25 11000 15
sound step file "Floors/Step Floor.aiff"
sound shield resource "Shield"
sound wind file "loops/wind.aiff"
at 0 play step
at 0.2 loop wind 0
at 0.4 play shield
at 0.8 quiet 0
MIX
"$QNMIX" --render 1 --out castle.wav castle.mix
[ "$(wc -c <castle.wav)" -eq $((44 + 22050 * 4)) ] || fail "castle.wav size"
loud=$(od -A n -t d2 -j 44 castle.wav | tr -s ' ' '\n' | grep -c -v -E '^(0|-?[0-9]{1,2})?$' || true)
[ "$loud" -gt 1000 ] || fail "the castle mix is nearly silent"

# Waits for the render under way to make its temporary in "renders".
has_temporary() { ls -A renders | grep -q '^\.mix\.wav\.qn-save~'; }
await_temporary() {
    wait_until "" "" "the render never made its temporary" has_temporary
}

# A render replaces its file only when complete: stopped by a signal it
# leaves the earlier file whole and no temporary; finished, it replaces the
# file and keeps its permissions; an output that is a folder is refused at
# once.
mkdir renders
cp tone.wav renders/mix.wav
chmod 640 renders/mix.wav
"$QNMIX" --render 3600 --out renders/mix.wav tone.mix 2>stopped.txt &
pid=$!
await_temporary
kill -TERM $pid
set +e
wait $pid
code=$?
set -e
[ "$code" -eq $((128 + 15)) ] || fail "a render stopped by SIGTERM: status $code"
grep -q 'not written' stopped.txt || fail "a stopped render said nothing"
cmp -s tone.wav renders/mix.wav || fail "a stopped render changed the earlier file"
[ "$(ls -A renders)" = mix.wav ] || fail "a stopped render left $(ls -A renders)"
"$QNMIX" --render 0.1 --out renders/mix.wav left.mix
cmp -s left.wav renders/mix.wav || fail "a finished render did not replace the file"
[ "$(stat -c %a renders/mix.wav)" = 640 ] || fail "the render lost the file's permissions"
[ "$(ls -A renders)" = mix.wav ] || fail "a finished render left $(ls -A renders)"
refused --render 1 --out renders tone.mix
grep -q 'folder' err.txt || fail "a folder as output: $(cat err.txt)"

# A killed render leaves its temporary (hidden, as large as the render so
# far); the next render of that output, started later, removes it.
"$QNMIX" --render 3600 --out renders/mix.wav tone.mix 2>/dev/null &
pid=$!
await_temporary
kill -KILL $pid
wait $pid || true
[ "$(ls -A renders | wc -l)" -eq 2 ] || fail "a killed render left $(ls -A renders)"
# As if the next render came a while later: the temporary is older than it.
touch -d '1 hour ago' renders/.mix.wav.qn-save~*
"$QNMIX" --render 0.1 --out renders/mix.wav left.mix
cmp -s left.wav renders/mix.wav || fail "the render after a killed one did not replace the file"
[ "$(ls -A renders)" = mix.wav ] || fail "the killed render's temporary stayed: $(ls -A renders)"

# An output that cannot be written is refused with the reason: a missing
# folder, a full disk (the file-size limit, its signal ignored as a disk
# gives none), a folder the user may not write (the superuser may).
refused --render 1 --out nowhere/mix.wav tone.mix
grep -qx 'qnmix: cannot write nowhere/mix.wav: the folder "nowhere": it does not exist' err.txt ||
    fail "a missing folder: $(cat err.txt)"
if (trap '' XFSZ && ulimit -f 1 && "$QNMIX" --render 1 --out renders/mix.wav tone.mix) 2>err.txt; then
    fail "a render onto a full disk succeeded"
fi
grep -qx 'qnmix: cannot write renders/mix.wav: the disk is full' err.txt ||
    fail "a full disk: $(cat err.txt)"
cmp -s left.wav renders/mix.wav || fail "a render onto a full disk changed the file"
[ "$(ls -A renders)" = mix.wav ] || fail "a render onto a full disk left $(ls -A renders)"
mkdir locked
chmod 555 locked
if [ ! -w locked ]; then
    refused --render 1 --out locked/mix.wav tone.mix
    grep -qx 'qnmix: cannot write locked/mix.wav: the folder "locked": permission denied' err.txt ||
        fail "an unwritable folder: $(cat err.txt)"
fi
chmod 755 locked

# Bad scripts and arguments are refused with a message.
printf 'format 48000 16 stereo\n' >bad.mix
refused --render 1 --out bad.wav bad.mix
printf 'at 0 play nothing\n' >bad2.mix
refused --render 1 --out bad.wav bad2.mix
printf 'sound x file "Missing.aiff"\n' >bad3.mix
refused --render 1 --out bad.wav bad3.mix
refused --render 1 tone.mix
refused tone.mix
echo "qnmix: all checks passed"
