// The application record: everything the engine needs to know of the one
// game it runs (names and signature, feature switches, picture size and
// depths, a few of the game's globals) and the hook slots through which the
// engine calls the game. The game fills APPL before Startup; the engine only
// reads it. Every slot may be left empty: its wrapper then does nothing and
// answers the slot's default.
//
// Header-only so the engine's lower layers can read APPL without linking
// the application shell.
#pragma once

#include <cstdint>

#include "engine/core/QN_Strings.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_MacTypes.h"

struct OpaqueWindowPtr;
using WindowRef = OpaqueWindowPtr*;
struct PixMap;
using PixMapHandle = PixMap**;
struct Frame;
class Level;
class PieceSet;

// The game's hook functions, in the record's order.
struct ApplHooks {
    void (*InitLocalMenus)() = nullptr;
    void (*UpdateLocalMenus)() = nullptr;
    void (*InitLocalAppleEvents)() = nullptr;
    void (*CustomEvents)() = nullptr;
    void (*NewCustomPrefs)() = nullptr;
    void (*LoadCustomPrefs)() = nullptr;
    void (*SaveCustomPrefs)() = nullptr;
    void (*AboutDialog)() = nullptr;
    void (*VideoFadeIn)() = nullptr;
    void (*VideoFadeOut)() = nullptr;
    void (*DisposeGlobals)() = nullptr;
    void (*LockLocalPixMaps)() = nullptr;
    void (*UnlockLocalPixMaps)() = nullptr;
    void (*RealignBuildPixMap)() = nullptr;
    void (*SaveDemoPrefs)() = nullptr;
    void (*RestoreDemoPrefs)() = nullptr;
    void (*KeyboardDialog)() = nullptr;
    // The preferences window; the caller ignores the answer.
    int32_t (*PrefsDialog)(WindowRef window) = nullptr;
    // One file of an open-documents event; 0 when it was opened.
    OSErr (*AE_OpenFile)(FSSpec* file) = nullptr;
    void (*AE_OpenFilesDone)() = nullptr;
    // One zero-terminated URL of a get-URL event.
    void (*AE_GetURL)(const char* url) = nullptr;
    void (*InitInputNeeds)() = nullptr;
    void (*ResetInputs)() = nullptr;
    // Non-zero when a device input under the mask is active.
    int32_t (*AnyISInput)(uint32_t mask) = nullptr;
    void (*ProcessInputs)() = nullptr;
    // Horizontal and vertical deltas, button, Return key, Escape key; the two
    // key pointers may be null.
    void (*DoInterruptInput)(int16_t* dh, int16_t* dv, uint8_t* button, uint8_t* returnKey,
                             uint8_t* escapeKey) = nullptr;
    // A piece's property value, or -1 to keep the engine's own.
    int32_t (*CalcCustomPieceProp)(PieceSet* set, uint16_t piece) = nullptr;
    // Non-zero when the demo was saved.
    uint8_t (*SaveDemo)() = nullptr;
};

struct ApplInfo {
    constexpr ApplInfo() { Init(); }

    // The defaults that are not zero: a 640 x 480 picture, a bundle.
    constexpr void Init() {
        gameWidth = 640;
        gameHeight = 480;
        bundleResources = 1;
    }

    // An empty short name takes the name. The preferences name is the short
    // name followed by " Prefs", cut to 31 characters should the short name
    // be longer than 25.
    void SetName(ConstStringPtr newName, ConstStringPtr newShortName) {
        CopyString(newName, name);
        if (!newShortName || newShortName[0] == 0)
            CopyString(newName, shortName);
        else
            CopyString(newShortName, shortName);
        CopyString(shortName, prefsName);
        AddString(" Prefs"_p, prefsName);
    }

    void SetCreatorCode(OSType code) { creator = code; }

    // The wrappers: each calls its slot when set and answers the empty
    // slot's default otherwise.
    void InitLocalMenus() const { Call(hooks.InitLocalMenus); }
    void UpdateLocalMenus() const { Call(hooks.UpdateLocalMenus); }
    void InitLocalAppleEvents() const { Call(hooks.InitLocalAppleEvents); }
    void CustomEvents() const { Call(hooks.CustomEvents); }
    void NewCustomPrefs() const { Call(hooks.NewCustomPrefs); }
    void LoadCustomPrefs() const { Call(hooks.LoadCustomPrefs); }
    void SaveCustomPrefs() const { Call(hooks.SaveCustomPrefs); }
    void AboutDialog() const { Call(hooks.AboutDialog); }
    void VideoFadeIn() const { Call(hooks.VideoFadeIn); }
    void VideoFadeOut() const { Call(hooks.VideoFadeOut); }
    void DisposeGlobals() const { Call(hooks.DisposeGlobals); }
    void LockLocalPixMaps() const { Call(hooks.LockLocalPixMaps); }
    void UnlockLocalPixMaps() const { Call(hooks.UnlockLocalPixMaps); }
    void RealignBuildPixMap() const { Call(hooks.RealignBuildPixMap); }
    void SaveDemoPrefs() const { Call(hooks.SaveDemoPrefs); }
    void RestoreDemoPrefs() const { Call(hooks.RestoreDemoPrefs); }
    void KeyboardDialog() const { Call(hooks.KeyboardDialog); }
    int32_t PrefsDialog(WindowRef window) const {
        return hooks.PrefsDialog ? hooks.PrefsDialog(window) : 0;
    }
    OSErr AE_OpenFile(FSSpec* file) const {
        return hooks.AE_OpenFile ? hooks.AE_OpenFile(file) : -1;
    }
    void AE_OpenFilesDone() const { Call(hooks.AE_OpenFilesDone); }
    void AE_GetURL(const char* url) const {
        if (hooks.AE_GetURL)
            hooks.AE_GetURL(url);
    }
    void InitInputNeeds() const { Call(hooks.InitInputNeeds); }
    void ResetInputs() const { Call(hooks.ResetInputs); }
    int32_t AnyISInput(uint32_t mask) const {
        return hooks.AnyISInput ? hooks.AnyISInput(mask) : 0;
    }
    void ProcessInputs() const { Call(hooks.ProcessInputs); }
    void DoInterruptInput(int16_t* dh, int16_t* dv, uint8_t* button, uint8_t* returnKey,
                          uint8_t* escapeKey) const {
        if (hooks.DoInterruptInput)
            hooks.DoInterruptInput(dh, dv, button, returnKey, escapeKey);
    }
    int32_t CalcCustomPieceProp(PieceSet* set, uint16_t piece) const {
        return hooks.CalcCustomPieceProp ? hooks.CalcCustomPieceProp(set, piece) : -1;
    }
    uint8_t SaveDemo() const { return hooks.SaveDemo ? hooks.SaveDemo() : 0; }

    Str31 name = {0};
    Str31 shortName = {0};
    Str31 prefsName = {0};
    OSType creator = 0;
    uint8_t gameWindow = 0;
    uint8_t onlinePane = 0;
    uint8_t keysPane = 0;
    uint8_t gamePane = 0;
    uint8_t lineSkipping = 0;
    uint8_t taskKeys = 0;
    int8_t gameDepth = 0;
    int8_t altDepth = 0;
    uint16_t gameWidth = 0;
    uint16_t gameHeight = 0;
    uint32_t demoBytes = 0;
    PixMapHandle* backPixMap = nullptr;
    PixMapHandle* heroPixMap = nullptr;
    PixMapHandle* forePixMap = nullptr;
    Frame** frameList = nullptr; // the table of frame-array heads
    int16_t* curFrame = nullptr; // the number of arrays registered in frameList
    Level* mainLevel = nullptr;
    // The input-device layer's array of need records; its type is that layer's.
    void* inputNeeds = nullptr;
    uint16_t inputNeedCount = 0;
    uint8_t bundleResources = 0;
    RGBColor backColor = {0, 0, 0};
    ApplHooks hooks;

private:
    static void Call(void (*hook)()) {
        if (hook)
            hook();
    }
};

inline ApplInfo APPL;
