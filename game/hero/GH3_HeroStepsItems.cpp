// The item steps at floor level: picking up standing (174) or from the duck
// (213) and placing a bomb (231). The reach (191) and the lift (188) are
// stepped with the objects they work on.
#include "engine/levels/QN_SpriteAlign.h"
#include "game/hero/GH3_HeroItems.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_HeroSteps.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Bombs.h"
#include "game/rooms/GH3_PlaceCommon.h"

namespace {

using namespace FrameId;

// Each call moves one floor-level action on by a step, with HERO.animDir as its phase: 1 goes down
// to the object, -1 comes back up. The effect, TakeWeapon, GetItem or PlaceBomb, falls on the turn
// between the two phases. HeroSteps_Items picks the routine by HERO.action, and hands the lift and
// the reach on to their own steppers. Pickup ends standing, while the duck pickup and the bomb end
// in BackToDuck.
constexpr uint8_t kNote = 60;
constexpr int16_t kMorningStar = 262;
constexpr int16_t kMorningStarLying = 263;
constexpr int16_t kCrossbow = 334;

bool IsLong(int16_t kind) {
    return In(kind, {320, 321, 325, 328});
}

void HeroSound(SndCommand2* sound) {
    PlaySound_GH3(sound, heroCHAN, &HERO.drawRect, 255, kNote, -1, -1);
}

void IntoWeaponDuck() {
    AlignNextAction(&HERO, weapduckFRAME, 1, 6, -1);
}

// The weapon at the hero's feet comes into his hand as he rises.
void TakeWeapon(Weapon& w) {
    w.onFloor = 0;
    w.falling = 0;
    w.drawPass = 1;
    w.rideSprite = nullptr;
    heroFILE.info.weaponHeld = 1;
    // A kind outside these three cases gets just the flags above: no sound and no weapon duck, so
    // Pickup's way back brings the hero up.
    if (IsLong(w.action)) {
        HeroSound(&weapgetSND);
        IntoWeaponDuck();
        ReanchorHero(HERO);
        HERO.animCount = 1;
    } else if (w.action == kMorningStarLying) {
        HeroSound(&weaponSND[1]);
        IntoWeaponDuck();
        w.prevAction = kMorningStarLying;
        // The lying and the held morning star have separate frame sets, so set, action and frame
        // index change together.
        w.SetFrame(FrameSetHead(kMorningStar));
        w.action = kMorningStar;
        w.frameIndex = 1;
        w.animCount = 0;
        w.DisableParts();
    } else if (w.action == kCrossbow) {
        HeroSound(&woodClunkSND[0]);
        IntoWeaponDuck();
        ReanchorHero(HERO);
        HERO.animCount = 1;
    }
}

void Pickup() {
    if (HERO.animDir == 1) {
        if (HERO.frameIndex <= 0) {
            AlignNextStep(&HERO, 6, -1);
            return;
        }
        // The direction turns before the effect, so the next call takes the way back and nothing
        // is picked up twice.
        HERO.animDir = -1;
        if (Weapon* w = HERO.HasWeapon(0))
            TakeWeapon(*w);
        else
            GetItem(int8_t(HERO.index));
        return;
    }
    if (HERO.animDir != -1)
        return;
    if (HERO.frameIndex > 0) {
        Weapon* w = HERO.HasWeapon(0);
        AlignNextStep(&HERO, 6, -1);
        if (w && IsLong(w->action)) {
            w->frameIndex = 15;
            AlignSprite(w, 0, &HERO, 0);
        }
        return;
    }
    HeroStand();
    OffsetSprite(HERO, short(-2 * HERO.facing), 0);
}

void BackToDuck() {
    SetHeroFrameSet(duckFRAME, 2, HeroAnchorH::back);
    HERO.animDir = 1;
    HERO.stayLow = 1;
}

void DuckPickup() {
    if (HERO.animDir == 1) {
        // The whole way down is one call: from frame 0 it shows frame 1, takes the item and turns.
        // A forward call above frame 0 changes nothing.
        if (HERO.frameIndex > 0)
            return;
        HERO.frameIndex = 1;
        ReanchorHero(HERO, HeroAnchorH::back);
        HERO.animDir = -1;
        HERO.animCount = 1;
        GetItem(int8_t(HERO.index));
        return;
    }
    if (HERO.animDir != -1)
        return;
    if (HERO.frameIndex > 0) {
        --HERO.frameIndex;
        ReanchorHero(HERO, HeroAnchorH::back);
        return;
    }
    BackToDuck();
}

void PlaceBombSteps() {
    if (HERO.animDir == 1) {
        // Starting at frame 0, five calls bring the index to 5 and the sixth places the bomb. The
        // index then drops straight to 0, so the next call is already the end.
        if (HERO.frameIndex <= 4) {
            ++HERO.frameIndex;
            ReanchorHero(HERO, HeroAnchorH::back);
            return;
        }
        PlaceBomb();
        HERO.frameIndex = 0;
        ReanchorHero(HERO, HeroAnchorH::back);
        HERO.animDir = -1;
        return;
    }
    if (HERO.animDir == -1)
        BackToDuck();
}

} // namespace

void HeroSteps_Items() {
    switch (HERO.action) {
    case pickupFRAME:
        Pickup();
        return;
    case duckpickupFRAME:
        DuckPickup();
        return;
    case placebombFRAME:
        PlaceBombSteps();
        return;
    case orbgetFRAME:
        HeroSteps_Lift();
        return;
    case reachFRAME:
        HeroSteps_Reach();
        return;
    default:
        return;
    }
}
