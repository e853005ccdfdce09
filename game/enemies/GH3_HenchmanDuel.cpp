// The duel of the brewery man and the shovel man (wind back, strike, pause,
// block, struck and fall poses), and the shovel man's rest, look and
// wake-up before it.
#include "engine/core/QN_Random.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/combat/GH3_Touch.h"
#include "game/enemies/GH3_HenchmanSteps.h"
#include "game/enemies/GH3_Henchmen.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_StatusBar.h"
#include "game/render/GH3_GameTicks.h"

using namespace henchmen;

namespace {

// The frame sets one man goes through in the duel, one table per man. PoseOf turns a frame set
// back into its role and PosesOf gives the set to change to, so the pose routines need no man's
// own frame ids.
struct Poses {
    int16_t grab, swing, block, struck, struckHard, fall;
};
constexpr Poses kBrewerPoses = {FrameId::b_henchgrabFRAME,  FrameId::b_henchswingFRAME,
                                FrameId::b_henchblockFRAME, FrameId::b_henchhitFRAME,
                                FrameId::b_henchhit2FRAME,  FrameId::b_henchfallFRAME};
constexpr Poses kShovelPoses = {FrameId::s_henchgrabFRAME,  FrameId::s_henchswingFRAME,
                                FrameId::s_henchblockFRAME, FrameId::s_henchhitFRAME,
                                FrameId::s_henchhit2FRAME,  FrameId::s_henchfallFRAME};

enum class Pose { grab, swing, block, struck, struckHard, fall, none };

// Wind-backs before a pause, and the pause's base in hundredths of a second.
constexpr int16_t kSwingsBeforePause[4] = {0, 0, 1, 2};
constexpr int32_t kPauseBase[4] = {105, 85, 65, 45};
// After a block the next end of a wind-back always pauses.
constexpr int16_t kBlockedSwings = 3;
constexpr int16_t kStruckPause = 5;
// The blade is tested this far behind where it is drawn for a block.
constexpr short kBlockReach = 16;
constexpr int8_t kBlockCost = -2;
// The anchor moves this far ahead of his centre at each wind-back.
constexpr short kAnchorAhead = 6;

// The shovel man looks within these, wakes within these, and moves as he
// stands up.
constexpr int32_t kNearH = 300;
constexpr int32_t kNearV = 100;
constexpr int32_t kWakeH = 250;
constexpr int32_t kWakeV = 82;
constexpr int8_t kLastRestingLesson = 21;
constexpr int16_t kRestPause = 30;

// Both tables are searched whatever the man's kind, so a shovel man in the brewer's grab set still
// counts as grabbing, and PosesOf then takes him on to his own swing. A set in neither table gives
// none, which the animation ignores.
Pose PoseOf(int16_t set) {
    for (const Poses* p : {&kBrewerPoses, &kShovelPoses}) {
        if (set == p->grab)
            return Pose::grab;
        if (set == p->swing)
            return Pose::swing;
        if (set == p->block)
            return Pose::block;
        if (set == p->struck)
            return Pose::struck;
        if (set == p->struckHard)
            return Pose::struckHard;
        if (set == p->fall)
            return Pose::fall;
    }
    return Pose::none;
}

const Poses& PosesOf(const Henchman& h) {
    return h.kind == kShovelHench ? kShovelPoses : kBrewerPoses;
}

void WeaponStep(Henchman& h, int delta) {
    if (Weapon* w = h.HasWeapon(0))
        w->frameIndex = int8_t(w->frameIndex + delta);
}

void WeaponFront(Henchman& h, uint8_t front) {
    if (Weapon* w = h.HasWeapon(0))
        w->drawPass = front;
}

// At frame 1 he takes hold of the weapon, at frames 2 and 3 it steps along with him, and the call
// after frame 3 starts the swing at frame 1, already winding back.
void Grab(Henchman& h) {
    if (h.frameIndex >= 3) {
        AlignNextAction(&h, PosesOf(h).swing, 1, kFeet, -1);
        h.animDir = -1;
        // The blade's frame runs 3 ahead of his own through the swing: 4 at his frame 1, 3 at
        // frame 0, 7 at frame 4. Swing steps both together, so changing one alone puts them out of
        // step.
        if (Weapon* w = h.HasWeapon(0))
            w->frameIndex = 4;
        AlignHeld(h);
        h.alive = 1;
        return;
    }
    AlignNextStep(&h, kFeet, int8_t(h.frameIndex + 1));
    if (h.frameIndex == 1) {
        // The search leaves weapNum on the held weapon's slot, or at -1 when h.weapon is in none,
        // and then the hold is skipped.
        for (weapNum = kWeapons - 1; weapNum >= 0; --weapNum)
            if (&_WEAP[weapNum] == h.weapon)
                break;
        if (weapNum >= 0) {
            PlayAtHim(h, &weapgetSND);
            HenchHoldWeapon(_WEAP[weapNum].action);
            h.animCount = 1;
            // Starting at -1 makes the first wind-back count 0, which is over no limit in
            // kSwingsBeforePause, so his first blow comes without a pause.
            h.swingCount = -1;
        }
    } else {
        WeaponStep(h, 1);
        if (h.frameIndex == 3)
            WeaponFront(h, 1);
        AlignHeld(h);
    }
}

// With a limit of 1 the count goes 1, then 2, so every second wind-back pauses; a limit of 0
// pauses at each one. A base of 105 plus 0 to 34 gives 1.05 to 1.39 seconds. With toggle set, as
// after a blow the hero survived, the count is still cleared but no pause is set.
void EndOfWindBack(Henchman& h) {
    ++h.swingCount;
    if (h.swingCount > placement::BySkill(kSwingsBeforePause)) {
        if (!h.toggle) {
            const uint32_t r = SubRandom();
            h.animCount =
                GameSecs(float(int32_t(r % 35) + placement::BySkill(kPauseBase)) / 100.0f);
        }
        h.swingCount = 0;
    } else if (!h.toggle) {
        h.animCount = 1;
    }
    h.animDir = 1;
    // KillShovelHench centres the fall on this anchor, so it has to follow him as he advances. A
    // centre of 200 facing left gives 194.
    h.homeH = CentreH(h.rect) + kAnchorAhead * h.facing;
}

// At the blow's frame: a hero blocking with his weapon where the blade
// comes turns it; the block costs him 2 health.
void BlockTest(Henchman& h) {
    Weapon* blade = h.HasWeapon(0);
    Weapon* shield = HERO.HasWeapon(0);
    if (HERO.action != FrameId::weapblockFRAME || !blade || !shield)
        return;
    // Facing right, a blade at 40 to 60 is tested at 24 to 44; facing left the shift goes the
    // other way.
    Rect reach = blade->rect;
    reach.left = short(reach.left - kBlockReach * h.facing);
    reach.right = short(reach.right - kBlockReach * h.facing);
    if (!combat::Touches(reach, shield->rect))
        return;
    PlaySound_GH3(&weapdropSND[0], NextChan(), &h.drawRect, 255, kNote, -1, -1);
    HeroHealth(kBlockCost);
    if (HERO.health == 0)
        HeroKill(HERO.facing);
    // Leaving the swing set here spares the hero the blow itself: HeroHitHench counts a blow only
    // in a swing set, so a turned strike cannot also land.
    AlignNextAction(&h, PosesOf(h).block, 0, kBody, -1);
    blade->frameIndex = 7;
    // The blade is mirrored against him for the block; the block pose turns it back when it ends.
    blade->flipH = h.flipH ? 0 : 1;
    AlignHeld(h);
    h.animCount = kStruckPause;
    topWEAP = blade;
    h.swingCount = kBlockedSwings;
}

void Swing(Henchman& h) {
    if (h.animDir == -1) {
        AlignNextStep(&h, kBody, int8_t(h.frameIndex - 1));
        WeaponStep(h, -1);
        AlignHeld(h);
        if (h.frameIndex == 3)
            WeaponFront(h, 0);
        else if (h.frameIndex == 2)
            WeaponFront(h, 1);
        else if (h.frameIndex == 0)
            EndOfWindBack(h);
    } else if (h.animDir == 1) {
        h.hitPause = 0;
        AlignNextStep(&h, kBody, int8_t(h.frameIndex + 1));
        WeaponStep(h, 1);
        AlignHeld(h);
        if (h.frameIndex == 2) {
            PlayAtHim(h, &swingSND);
            BlockTest(h);
        }
        // BlockTest may just have put him in the block set, whose frame numbers must not be read
        // as swing frames.
        if (PoseOf(h.action) != Pose::swing)
            return;
        if (h.frameIndex == 3) {
            WeaponFront(h, 0);
        } else if (h.frameIndex == 4) {
            WeaponFront(h, 1);
            h.animCount = 1;
            // The stroke ends at frame 4 and he winds back from there to 0. Clearing toggle lets
            // that wind-back end in a pause again.
            h.animDir = -1;
            h.toggle = 0;
        }
    }
}

// One frame a call up to 4, where he stays. While alive is still set the pose does not advance.
void Fall(Henchman& h) {
    if (h.alive || h.frameIndex >= 4)
        return;
    ++h.frameIndex;
    Fit(h, 0);
    if (h.frameIndex == 3)
        PlayAtHim(h, &hlandSND);
    h.animCount = 1;
}

// ---- The shovel man before the duel ---------------------------------------------------------

bool HeroNear(const Henchman& h, int32_t reachH, int32_t reachV, bool inclusiveV) {
    const int32_t dv = HeroDistanceV(h.rect);
    return HeroDistanceH(h.rect) < reachH && (inclusiveV ? dv <= reachV : dv < reachV);
}

// Idle, he goes from frame 0 to 3 and back, then waits kRestPause. A look asked for through
// nextAction is taken up only at frame 3 on the way up; asked for on the way down, it waits until
// he has been to 0.
void Rest(Henchman& h) {
    if (h.animDir == -1) {
        if (h.frameIndex > 0)
            --h.frameIndex;
        Fit(h, 0);
        h.animCount = 1;
        if (h.frameIndex == 0) {
            h.animDir = 1;
            h.animCount = kRestPause;
        }
        return;
    }
    const bool look = h.nextAction == FrameId::s_henchlookFRAME;
    if (h.frameIndex < 3)
        ++h.frameIndex;
    Fit(h, 0);
    if (!look)
        h.animCount = 1;
    if (h.frameIndex != 3)
        return;
    if (look) {
        placement::StartFrameSet(h, FrameId::s_henchlookFRAME);
        Fit(h, 0);
    } else {
        h.animDir = -1;
    }
}

// A loose weapon at his feet, 32 or else 16 pixels ahead.
Weapon* WeaponAtFeet(const Henchman& h) {
    const short y = h.rect.bottom;
    const short far = short(CentreH(h.rect) + 32 * h.facing);
    const short close = short(CentreH(h.rect) + 16 * h.facing);
    // Either point is enough and slots are tried from the highest down, so of two weapons the one
    // in the higher slot wins, not the nearer. With his centre at 100, facing left, the points are
    // 68 and 84. weapNum is left on the slot found, or at -1.
    for (weapNum = kWeapons - 1; weapNum >= 0; --weapNum) {
        Weapon& w = _WEAP[weapNum];
        const Rect& r = w.rect;
        if (!w.on || w.MasterSprite() || y < r.top || y >= r.bottom)
            continue;
        if ((far >= r.left && far < r.right) || (close >= r.left && close < r.right))
            return &w;
    }
    return nullptr;
}

// Nothing changes until every test has passed, so without a loose weapon to take he just goes on
// looking. In training he is kept down through stage 21.
void WakeUp(Henchman& h) {
    if (!HeroNear(h, kWakeH, kWakeV, true))
        return;
    if (helpSYST.active && helpSYST.stage <= kLastRestingLesson)
        return;
    Weapon* w = WeaponAtFeet(h);
    if (!w)
        return;
    placement::StartFrameSet(h, FrameId::s_henchstandFRAME);
    Fit(h, 0);
    OffsetSprite(h, 0, 5);
    h.alive = 1;
    // Linked already here, though he takes hold of it only in Grab, after standing up.
    h.LinkWeapon(w);
}

// Out of range he goes back one frame a call to 0; while the hero is flying he keeps the frame he
// has.
void Look(Henchman& h) {
    if (HERO.flying)
        return;
    if (!HeroNear(h, kNearH, kNearV, false)) {
        if (h.frameIndex > 0) {
            --h.frameIndex;
            Fit(h, 0);
            h.animCount = 1;
        }
        return;
    }
    if (h.frameIndex == 0) {
        h.frameIndex = 1;
        Fit(h, 0);
        return;
    }
    // Frame 2 is for a hero whose centre is above the top of his rectangle, frame 3 for any other.
    // Only frame 3 leads to WakeUp, so a hero overhead does not rouse him.
    h.frameIndex = int8_t(CentreV(HERO.realRect) < h.rect.top ? 2 : 3);
    Fit(h, 0);
    if (h.frameIndex == 3)
        WakeUp(h);
}

// The step keeps his feet in place, so the advance is added after it: 8 pixels, then 10, 18 in all
// before the grab.
void StandUp(Henchman& h) {
    if (h.frameIndex == 0) {
        AlignNextStep(&h, kFeet, 1);
        OffsetSprite(h, short(8 * h.facing), 0);
    } else {
        AlignNextAction(&h, FrameId::s_henchgrabFRAME, 0, kFeet, -1);
        OffsetSprite(h, short(10 * h.facing), 0);
    }
}

} // namespace

void AnimateHenchmen_Fighting() {
    Henchman& h = Current();
    switch (PoseOf(h.action)) {
    case Pose::grab:
        Grab(h);
        break;
    case Pose::swing:
        Swing(h);
        break;
    case Pose::block:
        AlignNextAction(&h, PosesOf(h).swing, 1, kBody, -1);
        if (Weapon* w = h.HasWeapon(0)) {
            // Frame 4 beside his frame 1 restores the blade's lead of 3 for the wind-back.
            w->frameIndex = 4;
            w->flipH = h.flipH;
        }
        AlignHeld(h);
        h.animDir = -1;
        // With toggle clear, the pause that kBlockedSwings makes due is really set at the end of
        // this wind-back.
        h.toggle = 0;
        break;
    case Pose::struck:
        AlignNextAction(&h, PosesOf(h).swing, 0, kFeet, -1);
        AlignHeld(h);
        // Only the first struck pose holds him; hitPause stays set until his next forward step in
        // Swing, so repeated hits before that cannot keep him frozen.
        if (h.hitPause == 0) {
            h.animCount = kStruckPause;
            h.hitPause = 1;
        }
        break;
    case Pose::struckHard:
        AlignNextAction(&h, PosesOf(h).fall, 0, kFeet, -1);
        AlignHeld(h);
        break;
    case Pose::fall:
        Fall(h);
        break;
    case Pose::none:
        break;
    }
}

void AnimateShovelHenchmen() {
    Henchman& h = Current();
    switch (h.action) {
    case FrameId::s_henchrestFRAME:
        Rest(h);
        break;
    case FrameId::s_henchlookFRAME:
        Look(h);
        break;
    case FrameId::s_henchstandFRAME:
        StandUp(h);
        break;
    default:
        // The range test relies on the shovel man's ids from grab to struckHard lying in order in
        // FrameId. The brewer's grab set is let in as well, and PosesOf leads from it to the
        // shovel man's swing.
        if (h.action == FrameId::b_henchgrabFRAME ||
            (h.action >= FrameId::s_henchgrabFRAME && h.action <= FrameId::s_henchhit2FRAME))
            AnimateHenchmen_Fighting();
        break;
    }
    SetSpriteReal(&h, 0);
}
