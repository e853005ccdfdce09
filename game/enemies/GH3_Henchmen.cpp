// The henchmen's dispatchers, the small movers of the rock and shovel men,
// the fighters' recovery and the weapon grab.
#include "game/enemies/GH3_Henchmen.h"

#include "game/combat/GH3_HitEnemies.h"
#include "game/combat/GH3_Touch.h"
#include "game/enemies/GH3_HenchmanSteps.h"

using namespace henchmen;

namespace {

constexpr int16_t kGrabPose = FrameId::b_henchgrabFRAME;
// The grab reaches this far beside him; the hero must be closer than these.
constexpr short kGrabReach = 32;
constexpr int32_t kGrabHeroH = 199;
constexpr int32_t kGrabHeroV = 64;
// The shovel man looks up within these distances.
constexpr int32_t kLookH = 349;
constexpr int32_t kLookV = 115;

// This works as a range test, so the fight sets must keep their numbers between those of the grab
// and the fall.
bool InFightPoses(int16_t set) {
    return set >= FrameId::b_henchgrabFRAME && set <= FrameId::b_henchfallFRAME;
}

} // namespace

// The movers find their man through henchNum, so none of them may change it during this loop. The
// cook has no mover here, but his throw timer still runs down.
void MoveHenchmen() {
    for (henchNum = kHenchmen - 1; henchNum >= 0; --henchNum) {
        Henchman& h = Current();
        if (!h.on)
            continue;
        if (h.throwDelay != 0)
            --h.throwDelay;
        switch (h.kind) {
        case kWhipHench:
            MoveWhipHench();
            break;
        case kRockThrower:
        case kBrewer:
            MoveRockHenchmen();
            break;
        case kShovelHench:
            MoveShovelHenchmen();
            break;
        default:
            break;
        }
    }
}

void MoveRockHenchmen() {
    Henchman& h = Current();
    if (h.action == FrameId::henchstandFRAME)
        HenchCheckGrabWeapon();
    if (h.kind == kBrewer)
        Henchmen_FightMove();
}

void MoveShovelHenchmen() {
    Henchman& h = Current();
    const bool near = HeroDistanceH(h.rect) <= kLookH && HeroDistanceV(h.rect) <= kLookV;
    if (near && h.action == FrameId::s_henchrestFRAME) {
        // The look is queued with no delay left, so the animation pass can take it up at once.
        // Leaving works differently: the rest set is entered at frame 3 with animDir -1.
        h.nextAction = FrameId::s_henchlookFRAME;
        h.animCount = 0;
        h.facing = int8_t(CentreH(h.rect) > CentreH(HERO.realRect) ? -1 : 1);
        h.flipH = h.facing == -1 ? 1 : 0;
    } else if (!near && h.action == FrameId::s_henchlookFRAME) {
        placement::StartFrameSet(h, FrameId::s_henchrestFRAME, 3);
        Fit(h, 0);
        h.animDir = -1;
        h.animCount = 1;
    }
    Henchmen_FightMove();
}

// A living fighter waits out fightDelay, then gains a point of health a tick up to 100. The first
// point gained in a fall pose gets him up, which sets toggle and so halts the regain until toggle
// is cleared.
void Henchmen_FightMove() {
    Henchman& h = Current();
    if (h.action == FrameId::s_henchswingFRAME || h.action == FrameId::s_henchstandFRAME ||
        h.action == FrameId::b_henchswingFRAME)
        SetSpriteReal(&h, 0);
    if (!h.alive)
        return;
    if (h.fightDelay != 0) {
        --h.fightDelay;
        return;
    }
    if (h.toggle || h.health > 99)
        return;
    ++h.health;
    if (h.action != FrameId::s_henchfallFRAME && h.action != FrameId::b_henchfallFRAME)
        return;
    const bool shovel = h.kind == kShovelHench;
    AlignNextAction(&h, shovel ? FrameId::s_henchswingFRAME : FrameId::b_henchswingFRAME, 1, kFeet,
                    kFeet);
    h.animDir = -1;
    // A fighter who lost his weapon gets up all the same.
    if (Weapon* w = h.HasWeapon(0)) {
        w->frameIndex = 4;
        w->flipH = h.flipH;
        AlignSprite(w, kGrip, &h, kHand);
    }
    h.toggle = 1;
    // He has regained a single point when he rises, so his health is lifted to at least the weapon
    // damage for this skill.
    const int8_t least = placement::BySkill(weaponDAMAGE);
    if (int8_t(h.health) < least)
        h.health = uint8_t(least);
}

void HenchCheckGrabWeapon() {
    Henchman& h = Current();
    Rect reach = h.rect;
    reach.left = short(reach.left - kGrabReach);
    reach.right = short(reach.right + kGrabReach);
    // Leaving the loop early keeps weapNum on the weapon touched; running through leaves -1. Later
    // steps read it, so it matters even when no grab is queued.
    for (weapNum = kWeapons - 1; weapNum >= 0; --weapNum)
        if (_WEAP[weapNum].on && combat::Touches(_WEAP[weapNum].rect, reach))
            break;
    if (weapNum < 0)
        return;
    // Frame 1 of the stand is the wind-up of a throw, so a grab is queued from frame 0 alone.
    if (h.action != FrameId::henchstandFRAME || h.kind != kBrewer || h.frameIndex != 0)
        return;
    if (HeroDistanceH(h.rect) > kGrabHeroH || HeroDistanceV(h.rect) >= kGrabHeroV)
        return;
    FaceToward(h, CentreH(h.rect), CentreH(HERO.realRect));
    h.animCount = 0;
    // Stand sees the queued grab before anything else, and with animCount at 0 nothing delays that
    // step.
    h.animDir = 1;
    h.nextAction = kGrabPose;
}

void HenchHoldWeapon(int16_t frameSet) {
    // A search that found nothing leaves weapNum at -1, which makes this call do nothing.
    if (weapNum < 0 || weapNum >= kWeapons)
        return;
    Henchman& h = Current();
    Weapon& w = _WEAP[weapNum];
    // The old frame set is carried over Reset, so StartFrameSet starts from the set the weapon had
    // before.
    const int16_t before = w.action;
    w.Reset();
    w.action = before;
    placement::StartFrameSet(w, frameSet);
    w.Activate();
    w.kind = 0;
    w.inFlight = 0;
    w.flipH = h.flipH;
    w.facing = h.facing;
    w.drawPass = 0;
    h.LinkWeapon(&w);
    AlignSprite(&w, kGrip, &h, kHand);
}

void AnimateHenchmen() {
    for (henchNum = kHenchmen - 1; henchNum >= 0; --henchNum) {
        Henchman& h = Current();
        // The whip henchman counts his own delay in MoveWhipHench; counting it here too would run
        // him at double speed.
        if (!h.on || h.kind == kWhipHench)
            continue;
        if (uint16_t(h.animCount) != 0) {
            --h.animCount;
            continue;
        }
        switch (h.kind) {
        case kShovelHench:
            AnimateShovelHenchmen();
            break;
        case kCook:
            AnimateCookHenchmen();
            break;
        case kRockThrower:
        case kBrewer:
            if (h.action == FrameId::henchstandFRAME || h.action == FrameId::henchthrowFRAME)
                AnimateHenchmen_Throwing();
            else if (h.action == FrameId::henchfallFRAME)
                HenchFall();
            else if (InFightPoses(h.action))
                AnimateHenchmen_Fighting();
            break;
        default:
            break;
        }
    }
}

uint8_t CheckHenchmanPosition(Rect* rect) {
    // The search uses henchNum itself, leaving it on the man found or at -1, so a call from inside
    // a loop over the henchmen would upset that loop.
    for (henchNum = kHenchmen - 1; henchNum >= 0; --henchNum) {
        const Henchman& h = _HENCH[henchNum];
        if (h.on && h.rect.bottom == HERO.rect.bottom) {
            *rect = h.rect;
            return 1;
        }
    }
    return 0;
}
