/*
 * Keeps the running flags of the two mixers and opens no sound output.
 */
#include "engine/app/QN_StandInsSound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_Prefs.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_ResourceStore.h"
#include "engine/platform/QN_Window.h"

// ---- Sound ------------------------------------------------------------------------------

SndCommand quietCMD = {0, 0, 0};
uint8_t s_mixerInited = 0;
uint8_t m_mixerInited = 0;

void InitSoundMixer() {
    // Disposing first makes a repeated start go through the same steps as the first one. The flag
    // is raised last, after audioPREFS.Init has run.
    DisposeSoundMixer();
    audioPREFS.Init();
    s_mixerInited = 1;
}

void DisposeSoundMixer() {
    s_mixerInited = 0;
}

void DisposeMusicMixer() {
    m_mixerInited = 0;
}

void DisposeMusicProcess() {}
