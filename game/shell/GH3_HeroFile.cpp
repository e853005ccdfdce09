/*
 * Holds the one shared hero profile, clears its running record for a new game, and answers its
 * score and custom-level names.
 */
#include "game/shell/GH3_HeroFile.h"

#include "engine/core/QN_Strings.h"

HeroFile heroFILE;

void HeroInfo::Reset() {
    lives = throwFlag = 0;
    weaponStep = doorState = 0;
    adjustRef = 0;
    weaponStowed = weaponSwing = animInfo = 0;
    prevRoom = exitCode = exitPiece = 0;
    storeToggle = mouseAction = weaponOut = drawWeapon = rockReady = doorLocked = 0;
    aimTurned = shortRunJump = shieldLoopOn = reachedSaveRoom = 0;
    heroFILE.CalculateScore(-1, 0);
}

uint8_t HeroFile::CalculateScore(int8_t, uint8_t) {
    info.score = 0;
    return info.score;
}

void HeroFile::CustomLevelsName(int8_t slot, StringPtr out) const {
    // Slots -1 and 4 both end here: a zero length byte makes out an empty Pascal string.
    if (slot < 0 || slot >= kCustomLevelSlots) {
        out[0] = 0;
        return;
    }
    CopyString(customLevelsName[slot], out);
}
