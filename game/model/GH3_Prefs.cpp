/*
 * Moves the game's options and three remembered names between globals and the preferences tree
 * shared with the engine. Loading starts from the defaults and lets the stored keys override them;
 * saving reads the stored tree first and changes only the game's keys in it, so that the others
 * survive.
 */
#include "game/model/GH3_Prefs.h"

#include <string>

#include "engine/core/QN_Prefs.h"
#include "engine/core/QN_Strings.h"
#include "game/model/GH3_GameState.h"

Preferences PREFS;
Str255 prevHERO = {0};
Str255 prevLEVEL = {0};
Str255 keptDEMO = {0};

namespace {

// The keys in the order they are written: the three colour unlocks run
// from option 9 down to 7.
struct OptionKey {
    const char* key;
    Preferences::Option option;
};

// Each row pairs a key with its option by name, so the order of writing is free of the enum's
// order. A new option needs a row here, or its key stays null.
constexpr OptionKey kOptionKeys[Preferences::kOptionCount] = {
    {"Enhanced FPS", Preferences::kEnhancedFPS},
    {"Skip Frames", Preferences::kSkipFrames},
    {"Show FPS", Preferences::kShowFPS},
    {"Smooth Scaling", Preferences::kSmoothScaling},
    {"Sprite Shadows", Preferences::kSpriteShadows},
    {"Sky Objects", Preferences::kSkyObjects},
    {"Show Intros", Preferences::kShowIntros},
    {"Grayscale Unlock", Preferences::kGrayscaleUnlock},
    {"Sepia Unlock", Preferences::kSepiaUnlock},
    {"BlackWhite Unlock", Preferences::kBlackWhiteUnlock},
    {"Mirror Unlock", Preferences::kMirrorUnlock},
};

constexpr const char* kPreviousHero = "Previous Hero";
constexpr const char* kPreviousLevel = "Previous Level";
constexpr const char* kKeptDemo = "Kept Demo";

std::string Text(ConstStringPtr s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

} // namespace

void Preferences::Reset() {
    for (uint8_t& o : option)
        o = 0;
    option[kEnhancedFPS] = 1;
    // Relies on the enum's order: options 3 to 6 are the four that default to on, so an option
    // inserted between them would be switched on too.
    for (int i = kSmoothScaling; i <= kShowIntros; ++i)
        option[i] = 1;
}

void NewCustomPrefs() {
    PREFS.Reset();
    SaveCustomPrefs();
}

void LoadCustomPrefs() {
    PREFS.Reset();
    PrefsTree root;
    LoadPrefsTree(root);
    for (const OptionKey& k : kOptionKeys)
        root.GetBoolean(k.key, &PREFS.option[k.option], 0);
    root.GetString(kPreviousHero, prevHERO, 0);
    root.GetString(kPreviousLevel, prevLEVEL, 0);
    // An absent key is the normal case here, so a name left from an earlier load must not survive
    // it.
    keptDEMO[0] = 0;
    root.GetString(kKeptDemo, keptDEMO, 0);
}

void SaveCustomPrefs() {
    PrefsTree root;
    // Without a tree that may be written back, nothing is saved.
    if (!PrefsTreeWritable(LoadPrefsTree(root)))
        return;
    for (const OptionKey& k : kOptionKeys)
        SetPrefsBoolean(&root, k.key, PREFS.option[k.option]);
    SetPrefsString(&root, kPreviousHero, Text(prevHERO).c_str());
    SetPrefsString(&root, kPreviousLevel, Text(prevLEVEL).c_str());
    // The key stands only while there is a kept demo to tell of.
    if (keptDEMO[0])
        SetPrefsString(&root, kKeptDemo, Text(keptDEMO).c_str());
    else
        root.DeleteTag(kKeptDemo);
    SavePrefsTree(root);
}
