// Sound format conversion: a sound is converted once, when it is loaded,
// into the mixers' format (signed samples, at most the mixer's rate, 8-bit
// or mono where the mixer asks for it), so that the mixers only add.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_Memory.h"

struct SndCommand2;

// 1 when the loaded sound fits the mixer settings ("Sample Rate", "Sample
// Size", "Stereo"); otherwise a fatal report and 0.
uint8_t CheckSound(SndCommand2* sound);

// The converters: each takes a whole 'snd ' resource (or a block built by
// BuildSoundHandle) and answers a new locked block holding the converted
// header and samples, owned by the caller. The name gives the source and
// the result: sample size 8 or 16, m mono, s stereo. Samples are box-
// averaged down to the smaller of the source's rate and the mixer's
// "Sample Rate"; loop points follow and are cut to the result. A null
// block, a damaged header and a memory failure are fatal (null answered).
Handle ConvertSound_8m_8m(Handle source);
Handle ConvertSound_8s_8m(Handle source);
Handle ConvertSound_8s_8s(Handle source);
Handle ConvertSound_16m_8m(Handle source);
Handle ConvertSound_16s_8m(Handle source);
Handle ConvertSound_16s_8s(Handle source);
Handle ConvertSound_16m_16m(Handle source);
Handle ConvertSound_16s_16m(Handle source);
Handle ConvertSound_16s_16s(Handle source);
