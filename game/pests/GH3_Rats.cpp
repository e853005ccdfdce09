#include "game/pests/GH3_Rats.h"

#include "engine/core/QN_Random.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"

namespace {

// The swarm stays within about this far of the hero.
constexpr int16_t kSwarmReach = 96;
constexpr int8_t kWalkFrames = 4;

int16_t CentreH(const Rect& r) {
    return int16_t(r.left + (r.right - r.left) / 2);
}

} // namespace

void MoveDeathRats() {
    const int16_t hero = CentreH(HERO.rect);
    for (pestNum = kPests - 1; pestNum >= 0; --pestNum) {
        SpriteGH& rat = _PEST[pestNum];
        if (!rat.on || rat.action != FrameId::ratwalkFRAME)
            continue;
        const int16_t centre = CentreH(rat.rect);
        const bool chance = SubRandom() % 100 == 0;
        if (chance || (centre < hero - kSwarmReach && rat.facing == -1) ||
            (centre > hero + kSwarmReach && rat.facing == 1)) {
            rat.facing = int8_t(-rat.facing);
            rat.flipH = rat.flipH ? 0 : 1;
            rat.hSpeed = -rat.hSpeed;
        }
        OffsetSprite_GH(rat, short(rat.hSpeed), short(rat.vSpeed));
        rat.SetDrawRect();
        rat.frameIndex = int8_t((rat.frameIndex + 1) % kWalkFrames);
    }
}
