/*
 * Fills double buffers with mixed sound. MixBuffer holds s_channelLOCK for a whole pass: it clears
 * the current ring slot, lets MixChannel add every channel to it, applies echo and smoothing in
 * place, writes the result out at the set volume and moves on to the next slot. MixChannel sets
 * levels, ramps and fades, and hands the sample loop to StepChannel, which keeps its place in the
 * channel between passes. The eight public procedures are instances of one template, by element
 * type, output channels and music or effects. The echo setters store parameters and convert them
 * under the same lock, so a pass sees either the old or the new values.
 */
#include "engine/sound/QN_SoftwareMixers.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Prefs.h"
#include "engine/core/QN_Strings.h"
#include "engine/sound/QN_MixLoops.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_MixerSetup.h"
#include "engine/sound/QN_MusicBoxSequencer.h"
#include "engine/sound/QN_Sounds.h"

// Both records start zeroed, so their powers are 0 and no echo plays until parameters have been
// stored and converted. The functions here read and write them under s_channelLOCK.
EchoInfo s_echoINFO;
EchoInfo m_echoINFO;
// Atomic, so a flag can be set without taking the mixers' lock; MixBuffer reads it once per
// buffer.
std::atomic<uint8_t> soundECHO{0};
std::atomic<uint8_t> musicECHO{0};

namespace {

// The code below takes the ring to hold exactly this many slots of one buffer each, so its memory
// must be at least 16 times the buffer size in elements.
constexpr int32_t kRingSlots = 16;

// What one pass over the channels reads once.
template <typename Elem> struct Pass {
    // Start of the slot being filled; stereo frames take two elements each, so it holds 2 * frames
    // elements then.
    Elem* slot;
    int32_t frames;
    int32_t outputRate; // whole hertz: the steppers' limit
    bool interpolate;
    bool fakeStereo;
};

// Samples in memory are signed, 16-bit ones with the high byte first: the bytes FF 00 read as
// -256.
template <int Bits> inline int32_t ReadSample(const uint8_t* p) {
    if constexpr (Bits == 8)
        return int8_t(p[0]);
    else
        return int16_t(uint16_t(p[0] << 8 | p[1]));
}

// What a sample adds at a level (256 full): on the 16-bit scale for 16-bit
// output, on the 8-bit scale (taken to 16 bits) for 8-bit output.
template <typename Elem, int Bits> inline int32_t Contribution(int32_t sample, int32_t level) {
    // An 8-bit sample times a level of 256 is already on the 16-bit scale (127 * 256 = 32512), so
    // only 16-bit samples are shifted back down. On the 8-bit scale the shift is needed: 100 at
    // level 128 adds 50.
    if constexpr (sizeof(Elem) == 4)
        return Bits == 8 ? sample * level : (sample * level) >> 8;
    else
        return int16_t((sample * level) >> 8);
}

// Elements wrap rather than overflow: 32-bit ones can only get there with
// levels far beyond full, 16-bit ones wrap as 16-bit arithmetic does.
template <typename Elem> inline void Add(Elem& e, int64_t value) {
    // The sum is made in unsigned arithmetic because signed overflow is undefined in C++.
    if constexpr (sizeof(Elem) == 4)
        e = int32_t(uint32_t(e) + uint32_t(value));
    else
        e = int16_t(uint16_t(e) + uint16_t(value));
}

template <typename Elem> inline Elem Saturate(int64_t value) {
    // Only the 32-bit form clamps; the 16-bit form keeps the low 16 bits.
    if constexpr (sizeof(Elem) == 4)
        return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    else
        return int16_t(value);
}

// The frames, at most most, that can be read from at one after another
// before the position reaches wrapAt (the loop's end or the data's).
inline int32_t StraightRun(size_t at, size_t wrapAt, size_t frameBytes, int32_t most) {
    // Also keeps the unsigned subtraction below from wrapping round when the position is already
    // past the loop's end.
    if (at >= wrapAt)
        return 0;
    // The 1 taken off leaves the last frame before wrapAt to the stepping loop, which does the
    // wrap or the stop. With 100 bytes left and one-byte frames the run is 99; with 8 bytes and
    // four-byte frames it is 1.
    return int32_t(std::min<size_t>((wrapAt - at - 1) / frameBytes, size_t(most)));
}

// Adds frames read one after another from the data, each as the stepping
// loop adds it.
template <typename Elem, bool StereoOut, int Bits, bool StereoIn>
void MixStraightRun(Elem* __restrict out, const uint8_t* __restrict data, int32_t frames,
                    int32_t levelL, int32_t levelR) {
    constexpr size_t kSampleBytes = Bits / 8;
    constexpr size_t kFrame = kSampleBytes * (StereoIn ? 2 : 1);
    // No wrap or end is tested here; the caller must have limited frames with StraightRun. On mono
    // output levelR goes unused.
    for (int32_t k = 0; k < frames; ++k) {
        const uint8_t* frame = data + size_t(k) * kFrame;
        const int32_t left = ReadSample<Bits>(frame);
        const int32_t right = StereoIn ? ReadSample<Bits>(frame + kSampleBytes) : left;
        if constexpr (StereoOut) {
            Add(out[2 * k], Contribution<Elem, Bits>(left, levelL));
            Add(out[2 * k + 1], Contribution<Elem, Bits>(right, levelR));
        } else {
            Add(out[k], Contribution<Elem, Bits>(left, levelL));
        }
    }
}

// Steps a channel through the frames of the pass, plain or interpolated.
// Answers true when the channel reached the end of its data and must stop.
template <typename Elem, bool StereoOut, int Bits, bool StereoIn, bool Interp>
bool StepChannel(MixerChannel& ch, const Pass<Elem>& pass, int32_t levelL, int32_t levelR) {
    constexpr size_t kSampleBytes = Bits / 8;
    constexpr size_t kFrame = kSampleBytes * (StereoIn ? 2 : 1);
    const uint8_t* const start = ch.start;
    // Offsets from start, so that no pointer is formed past the data.
    const size_t endAt = size_t(ch.end - start);
    const size_t loopStartAt = size_t(ch.loopStart - start);
    const size_t loopEndAt = size_t(ch.loopEnd - start);
    // The stepping state is worked on in locals and stored back once after the loop.
    size_t at = size_t(ch.position - start);
    // The error gains step for every output frame, and each time it reaches the output rate the
    // position moves one source frame. With step 22050 and limit 44100 every source frame is heard
    // twice.
    int32_t error = ch.error;
    const int32_t step = ch.step;
    const int32_t limit = pass.outputRate;
    // A fading sound no longer loops: it plays on past the loop's end towards the end of its data
    // while it gets quieter.
    const bool sustain = ch.sustain.load(std::memory_order_relaxed) && ch.fadeStep == 0;
    // Restarts the sound from its first byte at the end of the data, whether or not it has a
    // sustain loop.
    const bool whole = ch.loopWhole.load(std::memory_order_relaxed);
    int16_t currentL = ch.currentLeft;
    int16_t currentR = ch.currentRight;
    int16_t deltaL = ch.deltaLeft;
    int16_t deltaR = ch.deltaRight;
    Elem* const slot = pass.slot;
    bool stopped = false;
    // A sound at the output rate moves one frame per frame: between wraps
    // its frames are mixed as one straight run.
    const bool straight = !Interp && step == limit && error >= 0 && error < limit;
    // The first place where the position may have to jump or stop. While sustaining this is the
    // loop's end, but never beyond the data.
    const size_t wrapAt = sustain ? std::min(loopEndAt, endAt) : endAt;

    for (int32_t k = 0; k < pass.frames; ++k) {
        // After the run the code falls through and steps one frame the general way, which handles
        // the wrap. With 100 output frames to go and 40 source frames before the loop's end, 39 go
        // as a run, the 40th is stepped and wraps, and the next turn starts a new run.
        if (straight) {
            const int32_t run = StraightRun(at, wrapAt, kFrame, pass.frames - k);
            MixStraightRun<Elem, StereoOut, Bits, StereoIn>(slot + (StereoOut ? 2 : 1) * k,
                                                            start + at, run, levelL, levelR);
            k += run;
            at += size_t(run) * kFrame;
            if (k == pass.frames)
                break;
        }
        int32_t left;
        int32_t right;
        if constexpr (Interp) {
            // The interpolated value is kept in the channel, so a ramp between two source frames
            // carries on across buffers.
            left = currentL;
            right = currentR;
        } else {
            left = ReadSample<Bits>(start + at);
            right = StereoIn ? ReadSample<Bits>(start + at + kSampleBytes) : left;
        }
        if constexpr (StereoOut) {
            Add(slot[2 * k], Contribution<Elem, Bits>(left, levelL));
            Add(slot[2 * k + 1], Contribution<Elem, Bits>(right, levelR));
        } else {
            Add(slot[k], Contribution<Elem, Bits>(left, levelL));
        }
        error += step;
        if constexpr (Interp) {
            // Between source frames the value only moves by the delta worked out at the last one.
            if (error < limit) {
                currentL = int16_t(currentL + deltaL);
                currentR = int16_t(currentR + deltaR);
            } else {
                // One subtraction is enough: StepChannelBy interpolates only when step is below
                // the limit.
                error -= limit;
                currentL = int16_t(ReadSample<Bits>(start + at));
                currentR =
                    StereoIn ? int16_t(ReadSample<Bits>(start + at + kSampleBytes)) : currentL;
                // The number of output frames until the next source frame is due. With error 0,
                // step 20000 and limit 44100 it is 2 + 1 = 3: the error passes the limit on the
                // third step, so each delta is a third of the difference.
                int16_t m = int16_t(int16_t((limit - error) / step) + 1);
                // For very slow sounds the 16-bit cast can wrap, and a quotient of 65535 gives 0
                // here; the divisions below need a divisor other than 0.
                if (m == 0)
                    m = 1;
                // The last frame stands in for the one after it.
                const size_t nextAt = at + kFrame < endAt ? at + kFrame : at;
                const int32_t nextL = ReadSample<Bits>(start + nextAt);
                const int32_t nextR =
                    StereoIn ? ReadSample<Bits>(start + nextAt + kSampleBytes) : nextL;
                deltaL = int16_t((nextL - currentL) / m);
                deltaR = int16_t((nextR - currentR) / m);
                // From here on the position is one frame ahead of the frame being heard.
                at += kFrame;
                if (sustain && at >= loopEndAt)
                    at = loopStartAt;
            }
        } else {
            // A sound faster than the output skips frames, and the loop's end is tested at each
            // one. With step 44100 and limit 22050 the position moves two frames per output frame.
            while (error >= limit) {
                at += kFrame;
                error -= limit;
                if (sustain && at >= loopEndAt)
                    at = loopStartAt;
            }
        }
        // Reached when the sound has no loop, is fading, or its loop ends with the data's end or
        // later. Once stopped, the channel adds nothing to the rest of the slot.
        if (at >= endAt) {
            if (whole) {
                at = 0;
            } else {
                stopped = true;
                break;
            }
        }
    }

    // What the next frame would add, for the click ramp of a cut-off sound.
    if (!stopped && at < endAt) {
        // A sound that ran to its end skips this and keeps the zeros MixChannel stored before
        // stepping, so it leaves no ramp.
        const int32_t left = ReadSample<Bits>(start + at);
        const int32_t right = StereoIn ? ReadSample<Bits>(start + at + kSampleBytes) : left;
        ch.pendingLeft = Contribution<Elem, Bits>(left, levelL);
        if constexpr (StereoOut)
            ch.pendingRight = Contribution<Elem, Bits>(right, levelR);
    }
    // Held at the end of the data, since skipping frames can carry the offset past it.
    ch.position = start + std::min(at, endAt);
    ch.error = error;
    ch.currentLeft = currentL;
    ch.currentRight = currentR;
    ch.deltaLeft = deltaL;
    ch.deltaRight = deltaR;
    return stopped;
}

template <typename Elem, bool StereoOut, int Bits, bool StereoIn>
bool StepChannelBy(MixerChannel& ch, const Pass<Elem>& pass, int32_t levelL, int32_t levelR) {
    // Sounds slower than the output are interpolated when asked for.
    if (pass.interpolate && ch.step < pass.outputRate)
        return StepChannel<Elem, StereoOut, Bits, StereoIn, true>(ch, pass, levelL, levelR);
    // The choice is made once per pass, so the sample loops are compiled without testing it per
    // frame.
    return StepChannel<Elem, StereoOut, Bits, StereoIn, false>(ch, pass, levelL, levelR);
}

// Mixes one channel into the pass's slot. Answers nothing: a channel that
// ends, fades out or lost its sound's data is stopped here.
template <typename Elem, bool StereoOut, bool Music>
void MixChannel(MixerChannel& ch, const Pass<Elem>& pass) {
    // Only effect channels can be paused. Returning here leaves the pending levels and the started
    // flag alone, so a due click ramp is played once the channel runs again.
    if constexpr (!Music) {
        if (ch.paused.load(std::memory_order_relaxed))
            return;
    }
    // A channel without a sound still goes on below, since the tail of a sound just cut off may be
    // waiting to be ramped out.
    SndCommand2* sound = ch.sound;
    if (sound && !sound->data) {
        ch.Stop();
        sound = nullptr;
    }

    int32_t levelL;
    int32_t levelR;
    if constexpr (StereoOut) {
        // Both factors count 256 as full: left 128 with amplitude 256 gives level 128, and with
        // amplitude 128 gives 64.
        levelL = int16_t((int32_t(ch.left) * ch.amplitude) >> 8);
        levelR = int16_t((int32_t(ch.amplitude) * ch.right) >> 8);
        // Turns the right channel's phase over to widen a mono sound. The negative level also goes
        // into pendingRight, so a later ramp has the matching sign.
        if (sound && !ch.stereo && pass.fakeStereo)
            levelR = int16_t(-levelR);
    } else {
        // Mono output takes the mean of the two sides: left 256 and right 0 at full amplitude give
        // level 128.
        levelL = int16_t((((int32_t(ch.left) + ch.right) / 2) * ch.amplitude) >> 8);
        levelR = levelL;
    }

    // The click ramp: a sound cut off since the last pass fades from its
    // last level over 16 frames at 44100 Hz.
    const int32_t ramp = std::min<int32_t>(16 * pass.outputRate / 44100, pass.frames);
    if constexpr (StereoOut) {
        // A ramp is due only when the sound behind the pending levels is gone: a new one has
        // started in its place or the channel is empty. A sound that simply plays on needs none.
        if (ch.pendingLeft && ch.pendingRight && (ch.started || !sound)) {
            for (int32_t k = 0; k < ramp; ++k) {
                // Falls in a straight line: with ramp 16 and a pending level of 1600 it adds 1600,
                // 1500 and so on down to 100. A ramp of 0 frames never gets to the division.
                Add(pass.slot[2 * k], int64_t(ramp - k) * ch.pendingLeft / ramp);
                Add(pass.slot[2 * k + 1], int64_t(ramp - k) * ch.pendingRight / ramp);
            }
        }
        // Cleared whether used or not; StepChannel stores fresh values if the sound goes on.
        ch.pendingLeft = 0;
        ch.pendingRight = 0;
    } else {
        if (ch.pendingLeft && (ch.started || !sound)) {
            for (int32_t k = 0; k < ramp; ++k)
                Add(pass.slot[k], int64_t(ramp - k) * ch.pendingLeft / ramp);
        }
        ch.pendingLeft = 0;
    }

    if (sound) {
        bool faded = false;
        // The fade moves once per buffer, after this pass's levels were taken, so the new
        // amplitude is heard from the next pass. From 256 with step 100 the passes play at 256,
        // 156 and 56, and the fourth finds 0 and stops the channel.
        if (ch.fadeStep) {
            if (ch.amplitude == 0) {
                ch.Stop();
                faded = true;
            } else {
                const int32_t amplitude = ch.amplitude - ch.fadeStep;
                ch.amplitude = int16_t(amplitude < 0 ? 0 : amplitude);
            }
        }
        // A stereo sound on mono output and a 16-bit sound on 8-bit output
        // are not mixed and do not advance.
        const bool mixable = (StereoOut || !ch.stereo) && (sizeof(Elem) == 4 || ch.sampleSize == 8);
        // A channel already at its end is neither read nor stopped here.
        if (!faded && mixable && ch.position < ch.end) {
            bool stopped;
            if (ch.sampleSize == 8) {
                if (ch.stereo) {
                    // The constexpr test keeps a stereo stepper from being built for mono output;
                    // mixable has already ruled that case out at run time.
                    if constexpr (StereoOut)
                        stopped = StepChannelBy<Elem, true, 8, true>(ch, pass, levelL, levelR);
                    else
                        stopped = false;
                } else {
                    stopped = StepChannelBy<Elem, StereoOut, 8, false>(ch, pass, levelL, levelR);
                }
            } else if constexpr (sizeof(Elem) == 4) {
                if (ch.stereo) {
                    if constexpr (StereoOut)
                        stopped = StepChannelBy<Elem, true, 16, true>(ch, pass, levelL, levelR);
                    else
                        stopped = false;
                } else {
                    stopped = StepChannelBy<Elem, StereoOut, 16, false>(ch, pass, levelL, levelR);
                }
            } else {
                stopped = false;
            }
            if (stopped)
                ch.Stop();
        }
    }
    // The flag marks a start for one unpaused pass only; left set, it would ramp the sound's own
    // pending level on every pass.
    ch.started = 0;
}

template <typename Elem, bool StereoOut>
void ApplyEcho(Elem* ring, Elem* slot, int32_t size, const EchoInfo& echo) {
    const int64_t ringLength = int64_t(kRingSlots) * size;
    // The distance read back; held inside the ring whatever the record says.
    auto distance = [&](int32_t mixDelay) {
        // Mixed slots are read back with their echoes in them, so an echo is itself echoed and
        // dies away by its power each time round. The divisor is held at 1 or more against
        // division by zero.
        int64_t d = int64_t(mixDelay) / std::max<int8_t>(speedRatio, 1);
        // A mono frame is one element and a stereo frame two, so half the elements give the same
        // time.
        if (!StereoOut)
            d /= 2;
        return std::clamp<int64_t>(d, 0, ringLength - 1);
    };
    const int64_t first = slot - ring;
    int64_t read1 = first - distance(echo.mixDelay1);
    int64_t read2 = first - distance(echo.mixDelay2);
    // One addition is enough because the distance is less than the ring. With 1024-element slots,
    // a slot at 1024 and a distance of 3000, the read starts at -1976 + 16384 = 14408.
    if (read1 < 0)
        read1 += ringLength;
    if (read2 < 0)
        read2 += ringLength;
    const int32_t power1 = echo.mixPower1;
    const int32_t power2 = echo.mixPower2;
    const bool powersFit = power1 >= 0 && power1 <= 256 && power2 >= 0 && power2 <= 256;
    // The buffer in spans in which neither read wraps around the ring, each
    // a plain loop; in order, since a short echo reads what it just wrote.
    for (int32_t i = 0; i < size;) {
        // With a ring of 16384 and a read starting at 16000, the first span is 384 elements; the
        // read then returns to 0 and a second span covers the other 640 of a 1024-element buffer.
        const int32_t span =
            int32_t(std::min<int64_t>({int64_t(size - i), ringLength - read1, ringLength - read2}));
        const Elem* echo1 = ring + read1;
        const Elem* echo2 = ring + read2;
        Elem* out = slot + i;
        if constexpr (sizeof(Elem) == 4) {
            // The 32-bit loop only for echoes that do not read the span
            // itself, which it would change under them.
            auto apart = [&](const Elem* e) { return e + span <= out || out + span <= e; };
            // When the 32-bit loop answers false the 64-bit loops below do the span, which relies
            // on it having left the slot unchanged.
            if (powersFit && apart(echo1) && apart(echo2) &&
                MixEchoIn32Bits(FastestMixLoopBuild(), out, echo1, echo2, span, power1, power2)) {
                // Mixed.
            } else if (power2) {
                for (int32_t k = 0; k < span; ++k) {
                    // Both echoes are summed in 64 bits and clamped once, so a passing overshoot
                    // that the second echo cancels is not cut.
                    int64_t v = out[k];
                    v += (power1 * int64_t(echo1[k])) >> 8;
                    v += (power2 * int64_t(echo2[k])) >> 8;
                    out[k] = Saturate<Elem>(v);
                }
            } else {
                for (int32_t k = 0; k < span; ++k)
                    out[k] = Saturate<Elem>(int64_t(out[k]) + ((power1 * int64_t(echo1[k])) >> 8));
            }
        } else {
            for (int32_t k = 0; k < span; ++k) {
                Add(out[k], (power1 * int32_t(echo1[k])) >> 8);
                if (power2)
                    Add(out[k], (power2 * int32_t(echo2[k])) >> 8);
            }
        }
        i += span;
        read1 += span;
        read2 += span;
        // A span never passes the ring's end, so testing for equality is enough.
        if (read1 == ringLength)
            read1 = 0;
        if (read2 == ringLength)
            read2 = 0;
    }
}

// A one-pole low-pass per output channel: each element becomes the mean of
// itself and the element one frame before, already filtered.
template <typename Elem, bool StereoOut> void Smooth(Elem* ring, Elem* slot, int32_t size) {
    constexpr int32_t c = StereoOut ? 2 : 1;
    // The first slot follows the last one in time, so its predecessor is at the ring's end.
    const Elem* previous = slot == ring ? ring + (kRingSlots - 1) * size : slot - size;
    for (int32_t i = 0; i < size; ++i) {
        // The first frame uses the last frame of the previous buffer, which keeps the filter
        // continuous across buffers. An element of 100 after a filtered 50 becomes 75.
        const int64_t earlier = i < c ? previous[size - c + i] : slot[i - c];
        slot[i] = Elem((int64_t(slot[i]) + earlier) >> 1);
    }
}

template <typename Elem>
void WriteOutput(const Elem* slot, int32_t size, int32_t volume, uint8_t* out) {
    if constexpr (sizeof(Elem) == 4) {
        // Other volumes take the 64-bit loop below, where the product cannot overflow.
        if (volume >= 0 && volume <= 256)
            return WriteOutput16(FastestMixLoopBuild(), slot, size, volume, out);
    }
    for (int32_t i = 0; i < size; ++i) {
        // Volume is applied only on the way out. The slot keeps its full level, so changing the
        // volume does not alter the echo history.
        const int64_t v = (int64_t(volume) * slot[i]) >> 8;
        if constexpr (sizeof(Elem) == 4) {
            const uint16_t s = uint16_t(std::clamp<int64_t>(v, -32768, 32767));
            const uint8_t bytes[2] = {uint8_t(s >> 8), uint8_t(s)};
            std::memcpy(out + 2 * i, bytes, 2);
        } else {
            // Offset binary puts silence at 128: -128 becomes 0 and 127 becomes 255.
            out[i] = uint8_t(std::clamp<int64_t>(v, -128, 127) + 128);
        }
    }
}

template <typename Elem, bool StereoOut, bool Music>
void MixBuffer(SndChannel* chan, SndDoubleBuffer* buffer) {
    if (!chan || !buffer)
        return;
    // Held to the end of the pass, BufferPlayer included, so channels and echo records cannot be
    // changed under the same lock halfway through a buffer.
    std::lock_guard lock(s_channelLOCK);
    void* const large = Music ? m_largeDATA : s_largeDATA;
    // A reference, so that moving to the next slot at the end updates the shared pointer itself.
    void*& temp = Music ? m_tempDATA : s_tempDATA;
    const int32_t size = Music ? m_bufferSize : s_bufferSize;
    const int32_t outputRate = Music ? m_errorSize : s_errorSize;
    // Leaving early here does not mark the buffer ready or move the ring on.
    if (!large || !temp || size <= 0 || outputRate == 0)
        return;
    if constexpr (Music) {
        if (!activeSong)
            return;
    }
    Elem* const ring = static_cast<Elem*>(large);
    Elem* const slot = static_cast<Elem*>(temp);
    // The slot still holds the mix of sixteen buffers ago, and the channels only add to it.
    std::fill_n(slot, size, Elem(0));
    // Runs before the voices are mixed, so whatever it changes in them counts in this buffer. Its
    // argument shrinks with the speed ratio: 2048 at 1, 1024 at 2.
    if constexpr (Music)
        BufferPlayer(2048 / std::max<int8_t>(speedRatio, 1));

    const Pass<Elem> pass = {slot, StereoOut ? size / 2 : size, outputRate,
                             audioPREFS.interpFilter != 0, audioPREFS.fakeStereo != 0};
    if constexpr (Music) {
        for (auto& track : musicCHAN)
            for (MixerChannel& voice : track)
                MixChannel<Elem, StereoOut, true>(voice, pass);
    } else {
        s_channelLIST.ForEachItem(
            [&pass](MixerChannel* ch) { MixChannel<Elem, StereoOut, false>(*ch, pass); });
    }

    // The test below uses the converted powers, so parameters that were stored but not yet
    // converted start no echo.
    const EchoInfo& echo = Music ? m_echoINFO : s_echoINFO;
    const bool echoOn = (Music ? audioPREFS.musicEchos : audioPREFS.soundEchos) &&
                        (Music ? musicECHO : soundECHO).load() &&
                        (echo.mixPower1 || echo.mixPower2);
    // The order matters: echo and smoothing both work in the slot before it is written out, so the
    // history later passes read holds both.
    if (echoOn)
        ApplyEcho<Elem, StereoOut>(ring, slot, size, echo);
    if (audioPREFS.smoothFilter)
        Smooth<Elem, StereoOut>(ring, slot, size);
    WriteOutput(slot, size, Music ? audioPREFS.musicVol : audioPREFS.soundVol,
                DoubleBufferSamples(buffer));

    Elem* next = slot + size;
    // After the sixteenth slot the ring starts again at its first, overwriting the oldest history.
    temp = next == ring + kRingSlots * size ? ring : next;
    buffer->dbNumFrames = pass.frames;
    // Set last, when the samples and the frame count are in place, since the flag declares the
    // buffer ready to play.
    AddDoubleBufferFlags(buffer, dbBufferReady);
}

// Converts the echo's delays to the running mixer's rate and its powers to
// the 256 scale. The distance an echo reads back, the delay ÷ speedRatio
// (halved for mono output), is held inside the ring of 16 buffers.
void ConvertEcho(EchoInfo& echo, uint32_t rate, int32_t bufferSize, bool stereo,
                 ConstStringPtr power1Message, ConstStringPtr power2Message,
                 ConstStringPtr context) {
    // Works on a copy so that the lock is free while an error dialog may be open; held there, it
    // would block the mixers on the audio thread.
    const EchoInfo given = [&] {
        std::lock_guard lock(s_channelLOCK);
        return echo;
    }();
    Str255 number;
    for (int e = 0; e < 2; ++e) {
        const int16_t power = e == 0 ? given.power1 : given.power2;
        // The unsigned cast makes a negative power fail the test too. Returning leaves the
        // previously converted values in force.
        if (uint16_t(power) > 100) {
            // Makes the Pascal string empty, as the number is appended to it.
            number[0] = 0;
            AddNumToString(uint16_t(power), number);
            ParamText_(number, nullptr, nullptr, nullptr);
            ErrorDialog(e == 0 ? power1Message : power2Message, context, 0, 1);
            return;
        }
    }
    // The rate is 16.16 fixed point, so the shift gives whole hertz; at least 1, since it divides
    // below.
    const uint32_t hertz = std::max<uint32_t>(rate >> 16, 1);
    // Whole-number reduction from 44100 Hz: 2 at 22050, 4 at 11025, and 1 for rates at or above
    // 44100.
    const uint32_t f = std::max<uint32_t>(44100 / hertz, 1);
    // The reverse of the division ApplyEcho makes, so that the limit is in the units of mixDelay.
    const int64_t ratio = int64_t(std::max<int8_t>(speedRatio, 1)) * (stereo ? 1 : 2);
    // With 1024-element buffers and speed ratio 1 the longest delay is 16383 for stereo and 32766
    // for mono, which ApplyEcho halves to 16383.
    const int64_t longest = (int64_t(kRingSlots) * bufferSize - 1) * ratio;
    auto convert = [&](uint32_t delay) {
        return int32_t(std::min<int64_t>(delay / f, std::max<int64_t>(longest, 0)));
    };
    std::lock_guard lock(s_channelLOCK);
    echo.mixDelay1 = convert(given.delay1);
    echo.mixDelay2 = convert(given.delay2);
    // 50 per cent becomes 128 and 100 becomes 256, so the echo loops can scale with a shift by 8.
    echo.mixPower1 = int16_t(given.power1 * 256 / 100);
    echo.mixPower2 = int16_t(given.power2 * 256 / 100);
}

// Changes only the parameters as given; the mixers go on using the old converted values until
// ConvertEcho has run. A negative delay turns into a very large unsigned one, which ConvertEcho
// limits like any other.
void StoreEcho(EchoInfo& echo, int32_t delay1, uint8_t power1, int32_t delay2, uint8_t power2) {
    std::lock_guard lock(s_channelLOCK);
    echo.delay1 = uint32_t(delay1);
    echo.power1 = power1;
    echo.delay2 = uint32_t(delay2);
    echo.power2 = power2;
}

} // namespace

// 32-bit elements serve 16-bit output and take both 8-bit and 16-bit sounds.
void SoundMixer16_Stereo(SndChannel* chan, SndDoubleBuffer* buffer) {
    MixBuffer<int32_t, true, false>(chan, buffer);
}
void SoundMixer16_Mono(SndChannel* chan, SndDoubleBuffer* buffer) {
    MixBuffer<int32_t, false, false>(chan, buffer);
}
// 16-bit elements serve 8-bit output, for which MixChannel skips 16-bit sounds.
void SoundMixer8_Stereo(SndChannel* chan, SndDoubleBuffer* buffer) {
    MixBuffer<int16_t, true, false>(chan, buffer);
}
void SoundMixer8_Mono(SndChannel* chan, SndDoubleBuffer* buffer) {
    MixBuffer<int16_t, false, false>(chan, buffer);
}
void MusicMixer16_Stereo(SndChannel* chan, SndDoubleBuffer* buffer) {
    MixBuffer<int32_t, true, true>(chan, buffer);
}
void MusicMixer16_Mono(SndChannel* chan, SndDoubleBuffer* buffer) {
    MixBuffer<int32_t, false, true>(chan, buffer);
}
void MusicMixer8_Stereo(SndChannel* chan, SndDoubleBuffer* buffer) {
    MixBuffer<int16_t, true, true>(chan, buffer);
}
void MusicMixer8_Mono(SndChannel* chan, SndDoubleBuffer* buffer) {
    MixBuffer<int16_t, false, true>(chan, buffer);
}

void SoundEchoParams(int32_t delay1, uint8_t power1, int32_t delay2, uint8_t power2) {
    StoreEcho(s_echoINFO, delay1, power1, delay2, power2);
    // Does nothing while the mixer is not set up; the stored parameters then wait for a later
    // InitSoundEchos.
    InitSoundEchos();
}

void MusicEchoParams(int32_t delay1, uint8_t power1, int32_t delay2, uint8_t power2) {
    StoreEcho(m_echoINFO, delay1, power1, delay2, power2);
    InitMusicEchos();
}

void InitSoundEchos() {
    // The rate, buffer size and channel count used below describe a mixer that has been set up.
    if (!s_mixerInited)
        return;
    ConvertEcho(s_echoINFO, s_mixerHEAD.dbhSampleRate, s_bufferSize,
                s_mixerHEAD.dbhNumChannels == 2,
                "Sound echo power #1 is out of range ( ^0 of 0 to 100 )"_p,
                "Sound echo power #2 is out of range ( ^0 of 0 to 100 )"_p, "InitSoundEchos()"_p);
}

void InitMusicEchos() {
    // As for the sound echo: parameters stored earlier stay unconverted until this is called with
    // the music mixer set up.
    if (!m_mixerInited)
        return;
    ConvertEcho(m_echoINFO, m_mixerHEAD.dbhSampleRate, m_bufferSize,
                m_mixerHEAD.dbhNumChannels == 2,
                "Music echo power #1 is out of range ( 0 - 100 )"_p,
                "Music echo power #2 is out of range ( 0 - 100 )"_p, "InitMusicEchos()"_p);
}
