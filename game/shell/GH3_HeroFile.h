// The current hero profile, heroFILE. Stand-in: until hero profiles are
// read and written, it holds only what the shell and the object model read
// of a profile, with the values of a new hero: the default key bindings,
// every video option off, skill Beginner, no custom levels.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

constexpr int kBoundKeys = 9;
constexpr int kCustomLevelSlots = 4;
constexpr int kSkillLevels = 4;

// The running totals of the current game.
struct HeroInfo {
    // The counters, flags and exit record 0, then the score recalculated;
    // the inventory, the held weapon, the aim mode and objectsFlag stay.
    void Reset();

    uint8_t score = 0; // completion percentage
    uint8_t lives = 0;
    uint8_t throwFlag = 0;
    uint8_t rocks = 0;
    uint8_t elixirs = 0;
    uint8_t warps = 0;
    uint8_t keys = 0;
    uint8_t bombs = 0;
    uint8_t gas = 0; // the flying machine's fuel
    uint8_t weaponHeld = 0;
    uint8_t weaponStep = 0;
    uint8_t doorState = 0;
    uint8_t aimMode = 0;
    int16_t adjustRef = 0;
    uint8_t weaponStowed = 0;
    uint8_t weaponSwing = 0;
    uint8_t animInfo = 0;
    int16_t prevRoom = 0;  // the room the hero came from
    int16_t exitCode = 0;  // how he left it: side exit or door
    int16_t exitPiece = 0; // the exit or door piece used
    uint8_t objectsFlag = 0;
    // Flags other code keeps in the running record; Reset clears them.
    uint8_t storeToggle = 0;
    uint8_t mouseAction = 0;
    uint8_t weaponOut = 0;
    uint8_t drawWeapon = 0;
    uint8_t rockReady = 0;
    uint8_t doorLocked = 0;
    uint8_t aimTurned = 0;
    uint8_t shortRunJump = 0;
    uint8_t shieldLoopOn = 0;
    uint8_t reachedSaveRoom = 0;
};

class HeroFile {
public:
    // 0 Novice, 1 Beginner, 2 Intermediate, 3 Advanced.
    int8_t SkillLevel() const { return skill; }
    // Recalculates the score of the current game, stores it in info and
    // answers it. Counts nothing until the hero profiles can.
    uint8_t CalculateScore(int8_t forSkill, uint8_t flag);
    // The file name of a custom-levels slot 0 to 3; the empty name for any
    // other slot.
    void CustomLevelsName(int8_t slot, StringPtr out) const;

    // The key numbers of the nine controls (HeroFile::DefaultKeys).
    uint8_t keyNums[kBoundKeys] = {7, 5, 10, 6, 11, 9, 54, 35, 55};
    // "Video FlipH": the picture and the sounds are mirrored during play.
    uint8_t videoFlipH = 0;
    int8_t skill = 1;
    HeroInfo info;
    Str255 customLevelsName[kCustomLevelSlots] = {};
    uint8_t customTrophies[kSkillLevels][kCustomLevelSlots] = {};
};

extern HeroFile heroFILE;
