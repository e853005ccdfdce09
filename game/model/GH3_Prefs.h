// The game's preferences: eleven options, kept in the engine's preferences
// file beside its own keys, with the names of the last hero and room and of
// a demo a quit signal kept. The game's pane of the engine's preferences
// window is GH3_PrefsDialog.h.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

// The options, 1 on and 0 off.
struct Preferences {
    enum Option : uint8_t {
        kEnhancedFPS,
        kSkipFrames,
        kShowFPS,
        kSmoothScaling,
        kSpriteShadows,
        kSkyObjects,
        kShowIntros,
        kBlackWhiteUnlock,
        kSepiaUnlock,
        kGrayscaleUnlock,
        kMirrorUnlock,
        kOptionCount
    };

    // The defaults: Enhanced FPS, Smooth Scaling, Sprite Shadows, Sky
    // Objects and Show Intros on, the rest off.
    void Reset();

    uint8_t option[kOptionCount];
};

extern Preferences PREFS;
// The name of the hero last selected, and of the last room (stored and read
// back only).
extern Str255 prevHERO;
extern Str255 prevLEVEL;
// The demo a quit signal ended and kept under a free name, which the next
// start tells the player of ("Kept Demo"); empty when there is none.
extern Str255 keptDEMO;

// The engine's hooks: a new file's keys, reading them at start-up, and
// writing them after the engine's own keys. A key that is missing, or a
// boolean holding another value, keeps the default.
void NewCustomPrefs();
void LoadCustomPrefs();
void SaveCustomPrefs();
