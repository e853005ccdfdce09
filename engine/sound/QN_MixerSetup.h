// Starting and stopping the two software mixers from the audio
// preferences, the pool of sound-effect channels, and the state each mixer
// runs on. Main thread only; a running mixer's state is read by its mixer
// procedure on the audio thread.
#pragma once

#include <cstdint>

#include "engine/sound/QN_DoubleBuffer.h"

// The mixer runs.
extern uint8_t s_mixerInited;
extern uint8_t m_mixerInited;
// Each mixer's channel, double-buffer header and two buffers.
extern SndChannel* soundMixerCHAN;
extern SndChannel* musicMixerCHAN;
extern SndDoubleBufferHeader s_mixerHEAD;
extern SndDoubleBufferHeader m_mixerHEAD;
extern SndDoubleBuffer* s_doubleBUFF[2];
extern SndDoubleBuffer* m_doubleBUFF[2];
// The mix ring (sixteen slots of bufferSize elements) and its current slot.
extern void* s_largeDATA;
extern void* s_tempDATA;
extern void* m_largeDATA;
extern void* m_tempDATA;
// Samples per buffer, counting both channels of a stereo frame: 2048 ÷
// speedRatio for stereo output, half that for mono.
extern int32_t s_bufferSize;
extern int32_t m_bufferSize;
// 44100 ÷ the output rate: 1, 2 or 4, shared by both mixers.
extern int8_t speedRatio;
// The output rate in whole hertz, the limit of the channels' steppers.
extern uint16_t s_errorSize;
extern uint16_t m_errorSize;

// 1 once the player was told that no sound device could be opened: a run
// tells it once, however often the mixers start again.
extern uint8_t noSoundDeviceTOLD;

// (Re)start a mixer from the preferences ("Sound On" or "Music On" off
// leaves it stopped). The sound mixer brings a new pool of "Num Channels"
// channels. A rate other than 44100, 22050 or 11025 Hz and a sample size
// other than 8 or 16 in the preferences take their defaults; more than 8
// channels are cut to 8. Memory failures are fatal. Without a sound device
// the mixer runs silent, and the player is told so once (not fatal).
void InitSoundMixer();
void InitMusicMixer();
// Stop a running mixer and free what it holds; nothing when it is stopped.
void DisposeSoundMixer();
void DisposeMusicMixer();
// The pool: channels 0 to "Num Channels" - 1 of sndCHAN, appended to
// s_channelLIST; and their disposal, every slot emptied.
void InitSoundChans();
void DisposeSoundChans();
// The mixers read the volume preferences at every buffer: nothing to do.
void SetSoundMixerVolume(int16_t volume);
void SetMusicMixerVolume(int16_t volume);
