/*
 * Builds and tears down the two software mixers, sound effects and music, from the audio
 * preferences. Each Init routine first disposes its running mixer, then fills the engine's link
 * slots and corrects the preferences, and only then looks at its on/off switch. StartMixer and
 * StopMixer serve both mixers through a Mixer record that refers to one mixer's globals. Starting
 * goes from channel to header, ring and two filled buffers, and ends by playing the buffer chain.
 * Stopping silences what plays, then disposes the channel before its memory. The inited flags
 * decide whether a Dispose call has work to do.
 */
#include "engine/sound/QN_MixerSetup.h"

#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Prefs.h"
#include "engine/core/QN_SoundLink.h"
#include "engine/platform/QN_Audio.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_MusicBoxSequencer.h"
#include "engine/sound/QN_MusicTimer.h"
#include "engine/sound/QN_SoftwareMixers.h"
#include "engine/sound/QN_Sounds.h"

uint8_t s_mixerInited = 0;
uint8_t m_mixerInited = 0;
SndChannel* soundMixerCHAN = nullptr;
SndChannel* musicMixerCHAN = nullptr;
SndDoubleBufferHeader s_mixerHEAD;
SndDoubleBufferHeader m_mixerHEAD;
SndDoubleBuffer* s_doubleBUFF[2];
SndDoubleBuffer* m_doubleBUFF[2];
void* s_largeDATA = nullptr;
void* s_tempDATA = nullptr;
void* m_largeDATA = nullptr;
void* m_tempDATA = nullptr;
int32_t s_bufferSize = 0;
int32_t m_bufferSize = 0;
int8_t speedRatio = 1;
uint16_t s_errorSize = 0;
uint16_t m_errorSize = 0;
uint8_t noSoundDeviceTOLD = 0;

namespace {

// 16.16 fixed point, like the other rates: the high word 0x2B11 is 11025, so rate >> 16 gives
// whole hertz.
constexpr uint32_t kRate11025 = 0x2B110000;

// One mixer's state, so that both are started and stopped by one routine.
struct Mixer {
    // References, not copies: a Mixer passed by value still writes the globals that the mixer
    // procedures read.
    SndChannel*& channel;
    SndDoubleBufferHeader& header;
    SndDoubleBuffer** buffers;
    void*& large;
    void*& temp;
    int32_t& bufferSize;
    uint16_t& errorSize;
    SndDoubleBackProcPtr procs[4]; // by output format
    ConstStringPtr ringContext;
    ConstStringPtr bufferContext;
};

Mixer SoundMixer() {
    return {soundMixerCHAN,
            s_mixerHEAD,
            s_doubleBUFF,
            s_largeDATA,
            s_tempDATA,
            s_bufferSize,
            s_errorSize,
            {SoundMixer8_Mono, SoundMixer8_Stereo, SoundMixer16_Mono, SoundMixer16_Stereo},
            "InitSoundMixer()"_p,
            "InitSoundBuffer()"_p};
}

Mixer MusicMixer() {
    return {musicMixerCHAN,
            m_mixerHEAD,
            m_doubleBUFF,
            m_largeDATA,
            m_tempDATA,
            m_bufferSize,
            m_errorSize,
            {MusicMixer8_Mono, MusicMixer8_Stereo, MusicMixer16_Mono, MusicMixer16_Stereo},
            "InitMusicMixer()"_p,
            "InitMusicBuffer()"_p};
}

// The preferences as the mixers can play them: other rates and sample sizes
// take their defaults, and the pool has eight slots.
void TakePlayablePrefs() {
    // Writes the corrected values back into audioPREFS itself, so every later reader of the
    // preferences sees the same format as the mixers.
    AudioPrefs& p = audioPREFS;
    if (p.sampRate != kRate44100 && p.sampRate != kRate22050 && p.sampRate != kRate11025)
        p.sampRate = kRate44100;
    if (p.sampSize != 8 && p.sampSize != 16)
        p.sampSize = 16;
    if (p.stereo > 1)
        p.stereo = 1;
    if (p.numChans > kPoolChannels)
        p.numChans = kPoolChannels;
}

// The shell reaches the sound engine through its slots.
void LinkSoundEngine() {
    soundLINK.GetSoundQuality = GetSoundQuality;
    soundLINK.DisposeSoundMixer = DisposeSoundMixer;
    soundLINK.DisposeMusicMixer = DisposeMusicMixer;
    soundLINK.DisposeMusicProcess = DisposeMusicProcess;
    soundLINK.NextChan = NextChan;
    soundLINK.PlaySound_Stereo = PlaySound_Stereo;
}

// The game goes on silent without a sound device; the player hears
// nothing and is told why, once a run.
void TellNoSoundDevice() {
    if (noSoundDeviceTOLD)
        return;
    noSoundDeviceTOLD = 1;
    Str255 why;
    Utf8ToPascal(AudioOutputFailure(), 255, why);
    ErrorDialog("No sound device could be opened, so the game plays without sound."_p, why, 0, 0);
}

void StartMixer(Mixer m) {
    const uint32_t rate = audioPREFS.sampRate;
    const int16_t channels = int16_t(audioPREFS.stereo + 1);
    const int16_t size = audioPREFS.sampSize;
    // The device plays what the mixers make: both run at the preferences'
    // format. Its failure, like the channel's, leaves the mixer silent.
    if (AudioOpenOutput(rate, channels, size) == notEnoughHardwareErr)
        TellNoSoundDevice();
    SndNewChannelOrig(&m.channel, 5, 0, nullptr);
    audioPREFS.Init();
    m.header = SndDoubleBufferHeader{
        channels, size, 0, 0, rate, {nullptr, nullptr}, m.procs[audioPREFS.mixerFormat & 3]};
    {
        // Shared with the other mixer, which may be mixing.
        std::lock_guard lock(s_channelLOCK);
        // 44100 gives 1, 22050 gives 2 and 11025 gives 4. The division is exact because
        // TakePlayablePrefs has let no other rate through.
        speedRatio = int8_t(44100 / (rate >> 16));
    }
    // A buffer lasts equally long in every format: 22050 Hz stereo gives 1024 samples, which are
    // 512 frames, and 22050 Hz mono gives 512 samples, also 512 frames.
    m.bufferSize = 2048 / speedRatio;
    if (!audioPREFS.stereo)
        m.bufferSize /= 2;
    // Sixteen slots of bufferSize elements at four bytes each make the 64; at 44100 Hz stereo that
    // is 64 × 2048 = 131072 bytes. The block must start zeroed, as the ring is mixed into before
    // anything has cleared it.
    m.large = NewPtrClear(size_t(64) * size_t(m.bufferSize));
    if (!m.large) {
        ReportMemoryError(m.ringContext);
        return;
    }
    m.temp = m.large;
    // The steppers' limit is set before the buffers are first filled.
    m.errorSize = uint16_t(rate >> 16);
    for (int b = 0; b < 2; ++b) {
        // Two bytes a sample hold the 16-bit formats; 8-bit output gets the same block. The
        // overhead is the room for the buffer's own header.
        Ptr block = NewPtrClear(size_t(2 * m.bufferSize + kDoubleBufferOverhead));
        if (!block) {
            ReportMemoryError(m.bufferContext);
            return;
        }
        m.buffers[b] = reinterpret_cast<SndDoubleBuffer*>(block);
        m.header.dbhBufferPtr[b] = m.buffers[b];
        // Each buffer is filled here by a direct call of the mixer procedure, so both hold output
        // before the chain starts. The channel, ring and errorSize must therefore be ready by now.
        m.header.dbhDoubleBack(m.channel, m.buffers[b]);
    }
    CarbonSndPlayDoubleBuffer(m.channel, &m.header);
}

// Clears the caller's pointer only after the block is really gone; a null pointer is ignored, so
// freeing twice does no harm.
void FreeBlock(void*& block) {
    if (!block)
        return;
    if (DisposePtr(static_cast<Ptr>(block)) != noErr) {
        ErrorDialog("DisposePtr():  Couldn't dispose the pointer!  File:  QN_Sound&Music"_p, ""_p,
                    0, 1);
        return;
    }
    block = nullptr;
}

// After the quiet command: the channel goes first, so no callback still
// runs when the ring and the buffers are freed.
void StopMixer(Mixer m) {
    SndDisposeChannelOrig(m.channel, 1);
    FreeBlock(m.large);
    m.temp = nullptr;
    for (int b = 0; b < 2; ++b) {
        // FreeBlock takes a reference to a void*, which a typed pointer cannot bind to, so the
        // pointer goes through a local and its result is stored back.
        void* block = m.buffers[b];
        FreeBlock(block);
        m.buffers[b] = static_cast<SndDoubleBuffer*>(block);
        m.header.dbhBufferPtr[b] = nullptr;
    }
}

} // namespace

void InitSoundMixer() {
    SetOutputRate();
    DisposeSoundMixer();
    LinkSoundEngine();
    TakePlayablePrefs();
    if (!audioPREFS.soundOn)
        return;
    // The pool exists before the mixer's first pass, and the flag is set only once the mixer has
    // been started.
    InitSoundChans();
    StartMixer(SoundMixer());
    s_mixerInited = 1;
    InitSoundEchos();
}

void InitMusicMixer() {
    SetOutputRate();
    DisposeMusicMixer();
    LinkSoundEngine();
    TakePlayablePrefs();
    if (!audioPREFS.musicOn)
        return;
    StartMixer(MusicMixer());
    m_mixerInited = 1;
    InitMusicEchos();
}

void DisposeSoundMixer() {
    if (!s_mixerInited)
        return;
    // Must come while s_mixerInited is still set, since QuietAllChans acts only on a running
    // mixer.
    QuietAllChans();
    DisposeSoundChans();
    const SndCommand quiet = {quietCmd, 0, 0};
    if (soundMixerCHAN && MySndDoImmediate(soundMixerCHAN, &quiet) != noErr) {
        ErrorDialog("Couldn't stop the sound mixer channel!"_p, ""_p, 0, 1);
        // The flag stays set here, so the mixer still counts as running and keeps its memory.
        return;
    }
    StopMixer(SoundMixer());
    s_mixerInited = 0;
    // GetNotePitch keeps the rate it last used in errorSize. Zero makes it take the rate afresh,
    // so notes after a change from 44100 to 22050 Hz are not pitched by the old rate.
    errorSize = 0;
    RestoreOutputRate();
}

void DisposeMusicMixer() {
    if (!m_mixerInited)
        return;
    // StopSong does nothing once m_mixerInited is clear, and it uses the channel, the buffers and
    // the ring, so it has to run before StopMixer.
    if (activeSong)
        StopSong(activeSong, 1);
    UnlockSoundMemory();
    const SndCommand quiet = {quietCmd, 0, 0};
    MySndDoImmediate(musicMixerCHAN, &quiet);
    StopMixer(MusicMixer());
    m_mixerInited = 0;
    errorSize = 0;
    RestoreOutputRate();
}

void InitSoundChans() {
    // The count is read as a signed byte: one above 127 turns negative and creates no channels.
    const int n =
        int8_t(audioPREFS.numChans) > kPoolChannels ? kPoolChannels : int8_t(audioPREFS.numChans);
    for (int i = 0; i < n; ++i) {
        // A slot that is already filled keeps its channel, so a second call leaks nothing.
        if (!sndCHAN[i])
            SndNewChannel2(&sndCHAN[i], 5, 0, nullptr);
    }
}

void DisposeSoundChans() {
    // The loop variable refers to the slot itself. SndDisposeChannel2 gets only a copy of the
    // pointer, so the slot is emptied here and cannot keep a freed channel.
    for (MixerChannel*& channel : sndCHAN) {
        if (channel)
            SndDisposeChannel2(channel, 1);
        channel = nullptr;
    }
}

void SetSoundMixerVolume(int16_t) {}

void SetMusicMixerVolume(int16_t) {}
