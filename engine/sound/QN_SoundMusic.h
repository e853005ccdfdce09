// The sound area's chief header: loaded sounds and their conversion, the
// mixer channels, the software mixers with their double-buffered output,
// the mixers' set-up, the music box, and streamed music with its players
// and timer.
#pragma once

#include "engine/sound/QN_CompressedSound.h"
#include "engine/sound/QN_CompressedSoundChannel.h"
#include "engine/sound/QN_DoubleBuffer.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_MixerSetup.h"
#include "engine/sound/QN_Music.h"
#include "engine/sound/QN_MusicBoxSequencer.h"
#include "engine/sound/QN_MusicTimer.h"
#include "engine/sound/QN_SoftwareMixers.h"
#include "engine/sound/QN_SoundConvert.h"
#include "engine/sound/QN_SoundHeaders.h"
#include "engine/sound/QN_Sounds.h"
