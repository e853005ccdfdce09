// Stand-ins for the sound mixers, until the sound area lands.
// Each does what its caller relies on with the platform layer alone; the
// owning area's definitions replace these (delete this file and its line in
// QN_StandIns.h).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/app/QN_ApplInfo.h"
#include "engine/core/QN_Array.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/QN_Offscreen.h"

// ---- Sound ------------------------------------------------------------------------------

// A sound command: its number and two parameters.
struct SndCommand {
    uint16_t cmd;
    int16_t param1;
    int32_t param2;
};
// The quiet command (number 3, set by InitGlobals).
extern SndCommand quietCMD;
// Set while the sound-effect mixer or the music mixer runs.
extern uint8_t s_mixerInited;
extern uint8_t m_mixerInited;
// Starts the sound-effect mixer: no output device is opened yet, only the
// flag is set.
void InitSoundMixer();
// Stop what runs and clear the flags; nothing when it does not run.
void DisposeSoundMixer();
void DisposeMusicMixer();
void DisposeMusicProcess();
