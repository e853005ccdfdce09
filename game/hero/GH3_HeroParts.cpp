/*
 * Steps the throwing arm one frame a tick, lets the throw go once the arm has reached its last
 * frame, then hands over to the flying pack. Release also puts the arm back into its aiming
 * action, which ends the sequence, since ThrowingArm acts only on the two throwing actions.
 */
#include "game/hero/GH3_HeroParts.h"

#include "engine/core/QN_Random.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/bosses/GH3_Morgrath.h"
#include "game/hero/GH3_HeroPackParts.h"
#include "game/hero/GH3_HeroState.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Bombs.h"

using namespace FrameId;

namespace {

constexpr uint8_t kNote = 60;
// Below this aim step the throw is low: its arm skips the high frame 2.
constexpr int16_t kLowAim = 9;

void ReleaseSound() {
    const SpriteGH* held = HERO.linkedSprite;
    const int16_t kind = held ? held->action : 0;
    if (kind == fireballFRAME)
        PlaySound_GH3(&fballSND, NextChan(), &HERO.drawRect, 255, kNote, -1, -1);
    else if (kind == stoneballFRAME)
        PlaySound_GH3(&stoneballSND, NextChan(), &HERO.drawRect, 255, kNote, -1, -1);
    else
        PlaySound_GH3(&throwSND, heroCHAN, &HERO.drawRect, 255, kNote, -1, -1);
}

void Release() {
    // With no rocks left the throw is skipped, but the arm still goes back to aiming below.
    if (heroFILE.info.rocks != 0) {
        ReleaseSound();
        ThrowRock();
        // The random number is drawn only while Morgrath is on and walking; one value in ten goes
        // on to the range check.
        if (MORGRATH.on && MORGRATH.action == mgwalkFRAME && SubRandom() % 10 == 0 &&
            MG_CheckRangeV())
            MG_Defend();
    }
    heroFILE.info.mouseAction = 0;
    SetPartFrameSet(0, armaimFRAME, int8_t(HERO.aimIndex));
    AlignPart(&HERO.parts[0], 0, &HERO, 0);
}

void ThrowingArm() {
    if (HERO.parts.Size() == 0)
        return;
    Part& arm = HERO.parts[0];
    if (!arm.on || (arm.action != throwrockFRAME && arm.action != throwemptyFRAME))
        return;
    // An aim step of 12 shows frames 0, 1, 2 and one of 5 shows 0, 1, 3; in both cases the release
    // comes on the next tick.
    if (arm.frameIndex < 2) {
        ++arm.frameIndex;
        if (HERO.aimIndex < kLowAim && arm.frameIndex == 2)
            arm.frameIndex = 3;
        AlignPart(&arm, 0, &HERO, 0);
        return;
    }
    Release();
}

} // namespace

void AnimateHeroParts() {
    ThrowingArm();
    AnimateHeroPackParts();
}
