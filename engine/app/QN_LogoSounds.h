// Gives the logo screen the sound engine's operations. Only a program that
// links the sound engine includes this and calls LinkLogoSounds, once,
// before the logo screen plays.
#pragma once

#include "engine/app/QN_LogoScreen.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_SoftwareMixers.h"
#include "engine/sound/QN_Sounds.h"

inline void LinkLogoSounds() {
    logoSoundLINK.NewSound = [] { return new SndCommand2; };
    logoSoundLINK.DeleteSound = [](SndCommand2* sound) { delete sound; };
    logoSoundLINK.LoadSound = LoadSound;
    logoSoundLINK.DisposeSound = DisposeSound;
    logoSoundLINK.NextChan = NextChan;
    logoSoundLINK.PlaySound = PlaySound;
    logoSoundLINK.SetChanAmplitude = SetChanAmplitude;
    logoSoundLINK.QuietChannel = QuietChannel;
    logoSoundLINK.QuietAllChans = QuietAllChans;
    logoSoundLINK.soundEcho = &soundECHO;
}
