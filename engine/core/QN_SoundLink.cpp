/*
 * Forwards sound queries, shut-down and widget sounds through the slots of one shared soundLINK,
 * testing each slot before calling it, so the shell can run with no sound engine attached.
 */
#include "engine/core/QN_SoundLink.h"

SoundLink soundLINK;
SndCommand quietCMD = {0, 0, 0};

OSErr AskSoundQuality(int16_t* numChannels, int16_t* sampleSize, uint32_t* sampleRate) {
    if (soundLINK.GetSoundQuality)
        return soundLINK.GetSoundQuality(numChannels, sampleSize, sampleRate);
    *numChannels = 2;
    *sampleSize = 16;
    *sampleRate = 0xAC440000; // 44100 Hz in 16.16
    return noErr;
}

void ShutdownSoundLink() {
    if (soundLINK.DisposeSoundMixer)
        soundLINK.DisposeSoundMixer();
    if (soundLINK.DisposeMusicMixer)
        soundLINK.DisposeMusicMixer();
    if (soundLINK.DisposeMusicProcess)
        soundLINK.DisposeMusicProcess();
}

void PlaySoundAtRect(SndCommand2* sound, const Rect* rect) {
    // Both slots are needed, since NextChan's result goes straight on as PlaySound_Stereo's
    // channel.
    if (!sound || !soundLINK.NextChan || !soundLINK.PlaySound_Stereo)
        return;
    soundLINK.PlaySound_Stereo(sound, soundLINK.NextChan(), rect, 255, 60, -1, -1);
}
