/*
 * Starts, positions and stops sounds on the mixer's channels and decides which pool slot the next
 * sound gets. The play calls work out a left and a right level, then run Setup, which stops the
 * old sound and points the channel at the new data, and Start, which stores the sound and so makes
 * the channel busy. Setup must come before Start, because the use it counts is given back by Stop
 * only when a sound is stored. Channel changes are made under s_channelLOCK, except for the paused
 * flag.
 */
#include "engine/sound/QN_MixerChannels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/core/QN_Atomics.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Prefs.h"
#include "engine/platform/QN_BigEndian.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/sound/QN_MixerSetup.h"
#include "engine/sound/QN_MusicBoxSequencer.h"
#include "engine/sound/QN_SoundHeaders.h"
#include "engine/sound/QN_Sounds.h"

MixerChannel* sndCHAN[kPoolChannels];
// A nonzero entry keeps a busy slot from being taken over by NextChan; a free slot is handed out
// whatever its entry says.
uint8_t chanRSRV[kPoolChannels];
int8_t _nextChan = 0;
// Never destroyed, like soundLIST: sounds that are globals of other files
// silence their channels when they are released at exit.
AtomicItemListTemplate<MixerChannel*>& s_channelLIST = *new AtomicItemListTemplate<MixerChannel*>;
// Recursive because callers holding it go on to Setup, Start and Stop, which take it again.
std::recursive_mutex& s_channelLOCK = *new std::recursive_mutex;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// The pool's size: "Num Channels", never more than its eight slots.
int PoolSize() {
    // The count is read as a signed byte before the clamp, so a stored 200 becomes -56 and gives a
    // pool of 0.
    return std::clamp<int>(int8_t(audioPREFS.numChans), 0, kPoolChannels);
}

// The header of a sound's data.
const uint8_t* HeaderOf(const SndCommand2* sound) {
    return reinterpret_cast<const uint8_t*>(*sound->data);
}

// The output rate of the sound mixer (16.16) and its whole hertz.
uint32_t SoundMixerRate() {
    return s_mixerHEAD.dbhSampleRate;
}

// The step of a transposed note: ((p ÷ 2) × (b ÷ 2) ÷ output rate) × 4,
// wrapping at 32 bits.
int32_t NoteStep(int32_t pitch, uint32_t baseRate) {
    if (s_errorSize == 0)
        return 0;
    // The product is taken in 64 bits so that it cannot overflow before the division. Halving
    // drops the lowest bit: a rate of 11025 counts as 5512.
    const int64_t q = (int64_t(pitch >> 1) * int64_t(int32_t(baseRate) >> 1)) / s_errorSize;
    return int32_t(uint32_t(q) * 4u);
}

// The common end of the play calls: lock the sound, set the channel up at
// the sound mixer's rate with the levels, transpose it, start it.
void SetUpAndStart(SndCommand2* sound, MixerChannel* channel, uint8_t note, int16_t left,
                   int16_t right) {
    sound->TempLock();
    // Ends the call before Setup, so whatever the channel was playing goes on.
    if (!sound->param2)
        return;
    const uint32_t rate = SoundMixerRate();
    // For a whole rate q is 65536: 22050 Hz in 16.16 divided by 22050. A header rate of 11025 Hz
    // in 16.16 then gives b = 11025.
    const uint32_t q = (rate >> 16) ? rate / (rate >> 16) : 0;
    const uint32_t b = q ? GetU32(HeaderOf(sound) + kHeaderRate) / q : 0;
    const int32_t pitch = GetNotePitch(note);
    // One hold spans Setup, the step and Start, so no other holder of the lock sees the channel
    // half set up.
    Lock lock(s_channelLOCK);
    channel->Setup(sound, rate, left, right, 60);
    // Setup leaves the bare note pitch in step; it is replaced here by one scaled to the sound's
    // own rate.
    if (note != 60)
        channel->step = NoteStep(pitch, b);
    channel->Start(sound);
}

} // namespace

void MixerChannel::Setup(SndCommand2* snd, uint32_t rate, int16_t leftVolume, int16_t rightVolume,
                         uint8_t note) {
    if (!snd)
        return;
    if (!snd->data || !*snd->data) {
        ErrorDialog("Tried to play a sound that wasn't loaded!"_p, ""_p, 0, 1);
        return;
    }
    const int32_t pitch = note != 60 ? GetNotePitch(note) : 0;
    Lock lock(s_channelLOCK);
    // Comes before any field changes: it gives back the old sound's use and leaves the channel
    // without a sound until Start.
    Stop();
    started = 1;
    // Realign stores plain addresses into this block, so the block must not move while the channel
    // plays it.
    HLock(snd->data);
    AtomicAdd16(1, reinterpret_cast<int16_t*>(&snd->useCount));
    snd->param2 = reinterpret_cast<intptr_t>(*snd->data);
    Realign(snd);
    left = leftVolume;
    right = rightVolume;
    position = start;
    amplitude = 256;
    sustain = 0;
    error = 0;
    fadeStep = 0;
    const uint8_t* h = HeaderOf(snd);
    // A rate below 1 Hz would divide by zero; baseStep and step then keep their earlier values.
    if ((rate >> 16) != 0) {
        const uint32_t q = rate / (rate >> 16);
        baseStep = GetU32(h + kHeaderRate) / q;
        step = note == 60 ? int32_t(baseStep) : pitch;
    }
    if (h[kHeaderEncode] == extSH) {
        // The size is a big-endian 16-bit field, so its low byte is the second one.
        sampleSize = h[kHeaderSampleSize + 1];
        // In an extended header the length field's place holds the channel count.
        stereo = GetU32(h + kHeaderLength) == 2 ? 1 : 0;
    } else {
        sampleSize = 8;
        stereo = 0;
    }
    Reset();
}

void MixerChannel::Start(SndCommand2* snd) {
    Lock lock(s_channelLOCK);
    sound = snd;
}

void MixerChannel::Stop() {
    Lock lock(s_channelLOCK);
    if (SndCommand2* playing = sound) {
        // Cleared along with the use, so a second Stop finds nothing and the count falls only
        // once.
        sound = nullptr;
        AtomicAdd16(-1, reinterpret_cast<int16_t*>(&playing->useCount));
    }
}

// Works out the play and loop addresses from where the data lies now. A header it cannot use
// leaves the earlier addresses in place.
void MixerChannel::Realign(SndCommand2* snd) {
    if (!snd || !snd->data || !*snd->data)
        return;
    const size_t size = GetHandleSize(snd->data);
    const uint8_t* h = HeaderOf(snd);
    if (size < kStdHeaderSize)
        return;
    size_t headerSize;
    size_t frameSize;
    size_t frames;
    if (h[kHeaderEncode] == stdSH) {
        headerSize = kStdHeaderSize;
        frameSize = 1;
        // An odd length loses its last sample: 1001 becomes 1000.
        frames = GetU32(h + kHeaderLength) & ~uint32_t(1);
    } else if (h[kHeaderEncode] == extSH && size >= kExtHeaderSize) {
        const uint32_t channels = GetU32(h + kHeaderLength);
        if (channels != 1 && channels != 2)
            return;
        headerSize = kExtHeaderSize;
        // Stereo at 16 bits makes 4 bytes a frame, mono at 8 bits 1.
        frameSize = channels * (h[kHeaderSampleSize + 1] == 16 ? 2 : 1);
        frames = GetU32(h + kHeaderFrames);
    } else {
        return;
    }
    // Never past the block, whatever the header says.
    frames = std::min(frames, (size - headerSize) / frameSize);
    start = h + headerSize;
    end = start + frames * frameSize;
    const uint32_t storedStart = GetU32(h + kHeaderLoopStart);
    if (storedStart != 0) {
        const size_t endAt = frames * frameSize;
        const size_t loopStartAt = std::min<size_t>(size_t(storedStart) * frameSize, endAt);
        const size_t loopEndAt =
            std::min<size_t>(size_t(GetU32(h + kHeaderLoopEnd)) * frameSize, endAt);
        loopEnd = start + loopEndAt;
        // Keeps the loop from starting after its end: a stored 500 to 400 becomes an empty loop at
        // 400.
        loopStart = start + std::min(loopStartAt, loopEndAt);
    } else {
        // A loop cannot begin at the first frame.
        loopStart = end;
        loopEnd = end;
    }
}

void MixerChannel::Reset() {
    currentLeft = 0;
    currentRight = 0;
    deltaLeft = 0;
    deltaRight = 0;
}

// Hands out a free slot, searching from the highest down; when all are busy it takes the next
// unreserved one in turn, which Setup will stop. Null when the pool is empty or every slot is
// reserved.
MixerChannel* NextChan() {
    const int n = PoolSize();
    if (n == 0)
        return nullptr;
    Lock lock(s_channelLOCK);
    for (int i = n - 1; i >= 0; --i) {
        if (sndCHAN[i] && !sndCHAN[i]->sound)
            return sndCHAN[i];
    }
    auto advance = [n] { _nextChan = int8_t(_nextChan < n - 1 ? _nextChan + 1 : 0); };
    const int8_t first = _nextChan;
    advance();
    // One turn at most: a slot at or above the count (after the count was
    // lowered) is passed over the same way.
    for (int turns = 0; chanRSRV[_nextChan]; ++turns) {
        // Back at the first slot, all have been tried. With a count of 4 and a start at slot 6
        // that slot never comes round again, so the number of turns ends the search.
        if (_nextChan == first || turns > kPoolChannels)
            return nullptr;
        advance();
    }
    return sndCHAN[_nextChan];
}

// The same search as NextChan without the takeover: null when nothing is free.
MixerChannel* FreeChan() {
    const int n = PoolSize();
    Lock lock(s_channelLOCK);
    for (int i = n - 1; i >= 0; --i) {
        if (sndCHAN[i] && !sndCHAN[i]->sound)
            return sndCHAN[i];
    }
    return nullptr;
}

void PlaySound(SndCommand2* sound, MixerChannel* channel, uint8_t note) {
    if (!channel || !sound || !audioPREFS.soundOn || !sound->data)
        return;
    sound->TempLock();
    if (!sound->param2)
        return;
    PlaySound_Mix(sound, channel, note);
}

void PlaySound_Mix(SndCommand2* sound, MixerChannel* channel, uint8_t note) {
    if (!audioPREFS.soundOn || !channel || !sound)
        return;
    SetUpAndStart(sound, channel, note, 256, 256);
}

void PlaySoundRate(SndCommand2* sound, MixerChannel* channel, int8_t rate) {
    // Rate 1 gives note 60, the sound's own pitch; rate 2 gives 48, an octave down, and rate 0
    // gives 72, an octave up.
    PlaySound(sound, channel, uint8_t(72 - 12 * rate));
}

void PlaySound_Stereo(SndCommand2* sound, MixerChannel* channel, const Rect* rect, int16_t volume,
                      uint8_t note, int16_t, int16_t) {
    if (!rect)
        return;
    const int16_t h = int16_t(rect->left + (rect->right - rect->left) / 2);
    const int16_t v = int16_t(rect->top + (rect->bottom - rect->top) / 2);
    PlayLocationSound(sound, channel, h, v, volume, note);
}

void PlayLocationSound(SndCommand2* sound, MixerChannel* channel, int16_t h, int16_t v,
                       int16_t volume, uint8_t note) {
    if (!audioPREFS.soundOn || !channel || !sound || !sound->data)
        return;
    const int32_t W = mainRECT.right - mainRECT.left;
    const int32_t H = mainRECT.bottom - mainRECT.top;
    if (W <= 0)
        return;
    // Each side is full at its own edge and falls by two thirds of a pixel
    // per pixel away from it; the loudness falls the same way above and
    // below the middle row.
    const int32_t L = std::max(W - std::abs(h * 256 / 384), 0);
    // In a window 640 wide, h = 0 gives L = 640 and R = 640 - 426 = 214.
    const int32_t R = std::max(W - std::abs((h - 2 * (W / 2)) * 256 / 384), 0);
    const double wide = 1.5 * W;
    // At 640 by 480 with v = 0, D is 960 - 160 = 800, so a volume of 256 becomes 213.
    const int32_t D = int32_t(std::trunc(wide - double(std::abs((v - H / 2) * 256 / 384))));
    const int16_t loud = int16_t(int32_t(std::trunc(double(volume) * std::max(D, 0) / wide)));
    // With those figures left is 640 x 213 / 640 = 213 and right is 214 x 213 / 640 = 71.
    const int32_t left = L * loud / W;
    const int32_t right = R * loud / W;
    // A sound too faint on both sides leaves the channel's present sound alone.
    if (left == 0 && right == 0)
        return;
    SetUpAndStart(sound, channel, note, int16_t(left), int16_t(right));
}

void PlaySound_StereoLR(SndCommand2* sound, int16_t leftVolume, int16_t rightVolume,
                        MixerChannel* channel) {
    if (!channel || !sound)
        return;
    // Set up and started in two holds of the lock: a sound that is not
    // loaded is reported by Setup with the lock free.
    channel->Setup(sound, SoundMixerRate(), leftVolume, rightVolume, 60);
    if (sound->data)
        channel->Start(sound);
}

void SetChanVolume(MixerChannel* channel, int16_t leftVolume, int16_t rightVolume) {
    if (!channel)
        return;
    Lock lock(s_channelLOCK);
    channel->left = leftVolume;
    channel->right = rightVolume;
}

void SetChanAmplitude(MixerChannel* channel, int16_t amplitude) {
    if (!channel)
        return;
    Lock lock(s_channelLOCK);
    channel->amplitude = std::clamp<int16_t>(amplitude, 0, 256);
}

// Setup, Start and Stop do not touch the flag, so a paused channel stays paused when it is given
// another sound.
void PauseChannel(MixerChannel* channel, uint8_t paused) {
    if (channel)
        channel->paused = paused;
}

void QuietChannel(MixerChannel* channel) {
    if (channel)
        channel->Stop();
}

void QuietAllChans() {
    if (!s_mixerInited)
        return;
    Lock lock(s_channelLOCK);
    s_channelLIST.ForEachItem([](MixerChannel* channel) { channel->Stop(); });
}

void QuietChannelsPlaying(SndCommand2* sound) {
    if (!sound)
        return;
    Lock lock(s_channelLOCK);
    s_channelLIST.ForEachItem([sound](MixerChannel* channel) {
        if (channel->sound == sound)
            channel->Stop();
    });
    // The music voices are searched as well as the list, so none of them keeps a pointer to the
    // sound either.
    for (auto& track : musicCHAN) {
        for (MixerChannel& voice : track) {
            if (voice.sound == sound)
                voice.Stop();
        }
    }
}

// The new channel belongs to the list until SndDisposeChannel2 deletes it; a null result pointer
// is allowed.
OSErr SndNewChannel2(MixerChannel** channel, int16_t, int32_t, void*) {
    MixerChannel* made = new (std::nothrow) MixerChannel;
    if (!made) {
        ReportMemoryError("SndNewChannel2()"_p);
        return memFullErr;
    }
    uint8_t listed;
    {
        Lock lock(s_channelLOCK);
        listed = s_channelLIST.AddLastItem(made);
    }
    if (!listed) {
        delete made;
        ReportMemoryError("SndNewChannel2()"_p);
        return memFullErr;
    }
    if (channel)
        *channel = made;
    return noErr;
}

OSErr SndDisposeChannel2(MixerChannel* channel, uint8_t) {
    if (!channel)
        return 1;
    {
        // Unlisted under the lock, so no mixing pass still holds it.
        Lock lock(s_channelLOCK);
        // Stopping first gives back the sound's use, which would otherwise stay counted after the
        // channel is gone.
        channel->Stop();
        s_channelLIST.RemoveItem(channel);
    }
    delete channel;
    return noErr;
}
