// The game's preferences: eleven options, kept in the engine's preferences
// file beside its own keys, with the names of the last hero and room, and
// the game's pane of the engine's preferences window.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

struct OpaqueWindowPtr;
using WindowRef = OpaqueWindowPtr*;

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

// The engine's hooks: a new file's keys, reading them at start-up, and
// writing them after the engine's own keys. A key that is missing, or a
// boolean holding another value, keeps the default.
void NewCustomPrefs();
void LoadCustomPrefs();
void SaveCustomPrefs();

// The game's pane, "Game Prefs" of the game's interface description: its
// seven check boxes set options 0 to 6 when it is closed with OK. 32 for OK,
// 33 otherwise. The options are written by the engine's window.
int32_t PrefsDialog(WindowRef parent);
