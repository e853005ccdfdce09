#include "game/hero/GH3_HeroMotionStandIns.h"

#include "game/shell/GH3_StatusBar.h"
#include "game/shell/ObjectModel.h"

namespace {
constexpr uint8_t kDeathTicks = 30;
constexpr uint8_t kLastLifeDeathTicks = 7;
} // namespace

void HeroStompPests() {}

bool HeroUsingShield() {
    return false;
}

void HeroKill(int8_t) {
    HERO.alive = 0;
    HeroHealth(-100);
    if (HERO.deathCount == 0)
        HERO.deathCount = heroFILE.info.lives <= 1 ? kLastLifeDeathTicks : kDeathTicks;
}
