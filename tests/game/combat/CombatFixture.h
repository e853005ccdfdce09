// The combat tests' set-up inside a "Zoo Effects" tick (see EffectsFixture):
// sprites placed with a frame set, a rectangle and their collision
// rectangle and a hero standing where a test wants him.
#pragma once

#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/ObjectModel.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "tests/game/objects/EffectsFixture.h"

class CombatTest : public EffectsTest {
public:
    // Reset, started on the frame set, rect and collision rectangle r, on and
    // alive.
    template <typename T> static T& Placed(T& s, int16_t set, Rect r) {
        s.Reset();
        placement::StartFrameSet(s, set);
        s.rect = r;
        s.realRect = r;
        s.Activate();
        s.alive = 1;
        return s;
    }

    // The hero standing, alive and whole at r, without armour, guards or
    // a pending exit.
    static void HeroAt(Rect r) {
        placement::StartFrameSet(HERO, FrameId::standFRAME);
        HERO.rect = r;
        HERO.realRect = r;
        HERO.on = 1;
        HERO.alive = 1;
        HERO.health = 100;
        HERO.hSpeed = HERO.vSpeed = 0;
        HERO.landState = HERO.struckFlag = HERO.stunned = 0;
        HERO.hitDelay = 0;
        HERO.smokeDelay = 0;
        HERO.poisonKind = 0;
        HERO.colorTable = nullptr;
        heroFILE.info.exitCode = 0;
        for (uint8_t& piece : heroFILE.armor)
            piece = 0;
        for (SpriteGH& icon : statARMOR)
            icon.on = 0;
    }

    static constexpr Rect kHeroRect = {320, 200, 416, 232};
};
