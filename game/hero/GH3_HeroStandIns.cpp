#include "game/hero/GH3_HeroStandIns.h"

#include "engine/levels/QN_SpriteAlign.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/hero/GH3_HeroPackParts.h"
#include "game/hero/GH3_HeroState.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/ObjectModel.h"

// Stand-in: hero part sprites. A throw ends on the next tick (nothing is
// thrown; the arm aims again), so the controls come back.
void AnimateHeroParts() {
    AnimateHeroPackParts();
    if (!heroFILE.info.mouseAction)
        return;
    heroFILE.info.mouseAction = 0;
    SetPartFrameSet(0, FrameId::armaimFRAME, int8_t(HERO.aimIndex));
    if (HERO.parts.Size() > 0)
        AlignPart(&HERO.parts[0], 0, &HERO, 0);
}
