#include "game/objects/GH3_Markers.h"

#include <cstdint>

#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"

namespace {

constexpr int kFadeStep = 8;
constexpr int kFullyShown = 32;

// The speed moves 1 toward the limit; the limit changes sign when the
// speed reaches it.
void SwayStep(int32_t* speed, int8_t* limit) {
    if (*speed < *limit) {
        if (++*speed == *limit)
            *limit = int8_t(-*limit);
    } else if (*speed > *limit) {
        if (--*speed == *limit)
            *limit = int8_t(-*limit);
    }
}

void FadeExitMarker() {
    int level = exitMARK.fadeLevel;
    if (exitMARK.animDir == -1) {
        level -= kFadeStep;
        if (level < 1) {
            level = 0;
            exitMARK.SetOn(0);
        }
    } else if (exitMARK.animDir == 1 && level < kFullyShown) {
        level += kFadeStep;
    }
    exitMARK.fadeLevel = uint8_t(level);
    exitMARK.tint.a = uint16_t(level);
}

} // namespace

void MoveMarker() {
    if (!exitMARK.on)
        return;
    OffsetSprite_GH(exitMARK, short(exitMARK.hSpeed), short(exitMARK.vSpeed));
    SwayStep(&exitMARK.hSpeed, &exitMARK.swayLimit);
}

void AnimateMarker() {
    if (exitMARK.on)
        FadeExitMarker();
}
