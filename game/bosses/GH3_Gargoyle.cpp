/*
 * Runs the gargoyle's attack as stages held in action: waiting out of sight, flying through the
 * view, and burning after a fireball. In flight it may seize the hero, then either drop him into a
 * pit seen on the way or carry him out to another room. The grabFlag field permits the grab in
 * flight, but while burning it keeps the fall going. MoveGargoyle, GargoyleCheckPit and HitBoss
 * act on the slot bossNum names; DisableGargoyle, EnableGargoyle and SendGargoyle use bossNum as
 * their loop counter, so its earlier value is lost.
 */
#include "game/bosses/GH3_Gargoyle.h"

#include "engine/core/QN_Random.h"
#include "engine/core/QN_Strings.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/bosses/GH3_BossDispatch.h"
#include "game/enemies/GH3_SpellReactions.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/hero/GH3_HeroShield.h"
#include "game/hero/GH3_MoveHero.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_EffectSprites.h"
#include "game/objects/GH3_FireEffects.h"
#include "game/objects/GH3_Weapons.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_RectOverlap.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_Lifts.h"
#include "game/world/GH3_MaskProbes.h"
#include "game/world/GH3_RoomEntry.h"

using namespace FrameId;
using placement::CentreH;
using placement::CentreV;

namespace {

constexpr int16_t kWaiting = -1;
constexpr int16_t kCalls = 4;
constexpr int16_t kScreechGap = 20;
constexpr short kScreechStep = 250;
constexpr int32_t kApproach = 14;
// The flight starts this many ticks before the view's centre: 25 times 14 is 350 pixels.
constexpr int32_t kLeadTicks = 25;
constexpr short kClaw = 12;
constexpr short kCarryBelow = 24;
constexpr int16_t kDropDelay = 10;
constexpr uint8_t kBlocks = 140;
constexpr int32_t kFallMax = 23;
constexpr int8_t kHitFireball = 1;

Level& Room() {
    return placement::Room();
}

bool Petrified(const SpriteGH& s) {
    // The null test matters: without a stone table, every sprite that has no colour table would
    // pass for stone.
    return stoneTABLE && s.colorTable == stoneTABLE;
}

// The sound's place comes closer with each call. Waiting lowers timer first, so from 4 the calls
// sound 750, 500, 250 and 0 pixels outside the view, on the side the gargoyle will come from.
void Screech(const Boss& g) {
    const short h = g.facing == 1 ? short(viewRECT.left - kScreechStep * g.timer)
                                  : short(viewRECT.right + kScreechStep * g.timer);
    const Rect at = {short(viewRECT.top + 32), h, short(viewRECT.top + 33), short(h + 1)};
    PlaySound_GH3(&gargoyleSND[0], NextChan(), &at, 255, 60, -1, -1);
}

void Launch(Boss& g) {
    placement::StartFrameSet(g, gargflapFRAME, int8_t(SubRandom() & 3));
    effects::RefitCentred(g);
    const short w = short(g.rect.right - g.rect.left);
    // Placed at the view's centre first; the offset further down then moves it back along its
    // path.
    g.rect.left = short(CentreH(Room().viewRect) - w / 2);
    g.rect.right = short(g.rect.left + w);
    g.rect.bottom = short(HERO.rect.bottom - 56);
    g.rect.top = short(g.rect.bottom - placement::FrameHeight(g));
    g.hSpeed = kApproach * g.facing;
    g.flipH = g.facing == -1 ? 1 : 0;
    g.animDir = int8_t(1 - 2 * int(SubRandom() & 1));
    g.carrying = 0;
    g.rideSprite = nullptr;
    // Allows one grab in this flight; Flying or Grab takes it away again.
    g.grabFlag = 1;
    OffsetSprite_GH(g, short(-kLeadTicks * g.hSpeed), 0);
    g.realRect = g.rect;
    g.tint.Reset();
    g.moveDeltaH = g.moveDeltaV = 0;
}

void Waiting(Boss& g) {
    if (g.timer2 > 0) {
        --g.timer2;
        return;
    }
    // A negative timer2 means disabled: the wait stands still until the gargoyle is reset or sent.
    if (g.timer2 < 0)
        return;
    // The count has to run out before the next call, so calls come 21 ticks apart.
    g.timer2 = kScreechGap;
    --g.timer;
    // The side is chosen once, at the first call, toward the hero's half of the view, so the
    // gargoyle comes in from the opposite side.
    if (g.facing == 0)
        g.facing = CentreH(HERO.rect) > CentreH(Room().viewRect) ? 1 : -1;
    Screech(g);
    if (g.timer <= 0)
        Launch(g);
}

// Swings the frame between 0 and 3 and back, with the flap sounding each time it reaches 3.
void WingBeat(Boss& g) {
    if (g.animDir == -1) {
        if (g.frameIndex > 0)
            --g.frameIndex;
        if (g.frameIndex == 0)
            g.animDir = 1;
    } else {
        if (g.frameIndex < 3)
            ++g.frameIndex;
        if (g.frameIndex == 3) {
            PlayLevelSound_GH3(&gargoyleSND[1], NextChan(), &g.rect, 255, 60, -1, -1);
            g.animDir = -1;
        }
    }
    effects::RefitCentred(g);
}

void Grab(Boss& g) {
    OffsetSprite_GH(g, 0, -4);
    PlayLevelSound_GH3(&gargoyleSND[0], NextChan(), &g.rect, 255, 60, -1, -1);
    DropWeapon(&HERO, 1, 0, 0);
    placement::StartFrameSet(HERO, herohangFRAME);
    effects::RefitCentred(HERO);
    HERO.animDir = 1;
    HERO.hSpeed = HERO.vSpeed = 0;
    HERO.dizzy = 0;
    HERO.alive = 0;
    g.carrying = 1;
    // Carrying has taken over, so no second grab can follow; clearing turned allows one turn at
    // the view's edge.
    g.grabFlag = 0;
    g.turned = 0;
    g.linkedSprite = &HERO;
    levelEXTRA.heroCarried = 1;
}

// The turn at the view's edge over a seen pit, then the drop; true when
// the rest of this tick's flight is dropped.
bool TurnAndDrop(Boss& g, short& claw) {
    const Rect& view = Room().viewRect;
    // Turns only if a pit was seen during the flight; without one the gargoyle flies on and takes
    // the hero out.
    if (!g.turned && g.pitFlag && (g.rect.left < view.left || g.rect.right > view.right)) {
        const int limit = effects::PushLimit();
        for (int n = limit; n > 0 && g.rect.left < view.left; --n)
            OffsetSprite_GH(g, 1, 0);
        for (int n = limit; n > 0 && g.rect.right > view.right; --n)
            OffsetSprite_GH(g, -1, 0);
        g.facing = int8_t(-g.facing);
        g.hSpeed = -g.hSpeed;
        g.flipH = g.flipH ? 0 : 1;
        g.turned = 1;
        // Counted down once per flight step and not per tick, because Flying calls this inside its
        // step loop.
        g.timer = kDropDelay;
        // The facing has just changed, so the caller's claw position must follow, or Carry would
        // hang the hero on the wrong side.
        claw = short(CentreH(g.rect) + kClaw * g.facing);
        return true;
    }
    if (g.turned) {
        // After the delay each step probes again, and the hero is let go at the first place that
        // is clear below.
        if (g.timer > 0) {
            --g.timer;
        } else if (GargoyleCheckPit()) {
            HeroFall(1, 0);
            g.carrying = 0;
            g.linkedSprite = nullptr;
        }
    }
    return false;
}

// The carried hero out with the gargoyle: he lands in the room the level
// extra names.
void CarryOut() {
    HERO.action = fallFRAME;
    Str255 name;
    if (levelEXTRA.fallLevel[0] != 0)
        CopyString(levelEXTRA.fallLevel, name);
    else
        CopyString("Trouble 3"_p, name); // a room without a destination marker
    bossPassEnded = 1;
    GoToLevel(name, 0, 0);
}

// The carried hero hangs below the claws, his parts with him.
void Carry(const Boss& g, short claw) {
    Rect target = HERO.rect;
    if (const Frame* f = CurrentFrame(HERO))
        CenterRectToFrame(&target, claw, short(g.rect.bottom + kCarryBelow), *f);
    // The parts move by the difference between the two rectangles, so this must come before
    // HERO.rect is replaced.
    OffsetParts(HERO, short(target.left - HERO.rect.left), short(target.top - HERO.rect.top));
    HERO.rect = target;
}

void Flying(Boss& g) {
    WingBeat(g);
    if (!g.carrying && HERO.alive) {
        const short h = short(g.rect.bottom - g.rect.top);
        // Until the grab the gargoyle follows a living hero's height, its middle 16 pixels above
        // his top, so Flying only has to compare horizontal positions.
        g.rect.top = short(HERO.rect.top - 16 - h / 2);
        g.rect.bottom = short(g.rect.top + h);
        CalculateMoveDeltaV(g);
    }
    short claw = short(CentreH(g.rect) + kClaw * g.facing);
    for (int32_t left = g.hSpeed; left != 0;) {
        const int32_t step = StepToward(left);
        left -= step;
        OffsetSprite_GH(g, short(step), 0);
        claw = short(CentreH(g.rect) + kClaw * g.facing);
        // Called for its side effect: pitFlag remembers a pit passed at any step.
        GargoyleCheckPit();
        if (g.grabFlag && !g.carrying) {
            const short heroH = CentreH(HERO.rect);
            // True once the claw has passed the hero's centre in the direction of flight. If he
            // can't be taken at that moment, grabFlag is cleared and the chance is gone.
            if (g.facing == 1 ? claw > heroH : claw < heroH) {
                if (HERO.alive || HeroUsingShield())
                    Grab(g);
                else
                    g.grabFlag = 0;
            }
        }
        if (g.carrying && TurnAndDrop(g, claw))
            break;
        // The approach also begins far to the side, so leaving the view counts only once
        // heroCarried is set.
        if (!Overlaps(g.rect, Room().viewRect) && levelEXTRA.heroCarried) {
            g.on = 0;
            if (g.carrying) {
                CarryOut();
                // Must return at once: the slot now belongs to the new room, and Carry would move
                // the hero away from where he was put.
                return;
            }
        }
    }
    if (g.carrying)
        Carry(g, claw);
    g.realRect = g.rect;
    // The hit area reaches 12 pixels further forward to take in the claws.
    if (g.facing == -1)
        g.realRect.left = short(g.realRect.left - kClaw);
    else
        g.realRect.right = short(g.realRect.right + kClaw);
}

bool Blocks(short h, short v) {
    return WallPixel(h, v) >= kBlocks;
}

// Left and top edges are inside, right and bottom outside.
bool Holds(const Rect& r, short h, short v) {
    return r.left <= h && h < r.right && r.top <= v && v < r.bottom;
}

// A vertical step of the fall; true when the gargoyle landed.
bool Landed(Boss& g) {
    const short cx = CentreH(g.rect);
    const short b = g.rect.bottom;
    // A foot, 8 pixels to either side of the centre, stands on ground if the mask is solid 2 above
    // the bottom but open 10 above it. With the bottom at 200 that is 198 solid and 190 open; a
    // column solid at both is a wall and doesn't count.
    const bool ground =
        (Blocks(short(cx - 8), short(b - 2)) && !Blocks(short(cx - 8), short(b - 10))) ||
        (Blocks(short(cx + 8), short(b - 2)) && !Blocks(short(cx + 8), short(b - 10)));
    const int limit = effects::PushLimit();
    if (ground) {
        for (int n = limit; n > 0 && (Blocks(short(cx - 8), short(g.rect.bottom - 2)) ||
                                      Blocks(short(cx + 8), short(g.rect.bottom - 2)));
             --n)
            OffsetSprite_GH(g, 0, -1);
    } else if ((CheckLifts(short(cx - 8), b) || CheckLifts(short(cx + 8), b)) && liftNum >= 0) {
        SpriteGH& lift = _LIFT[liftNum];
        for (int n = limit; n > 0 && (Holds(lift.rect, short(cx - 8), short(g.rect.bottom - 1)) ||
                                      Holds(lift.rect, short(cx + 8), short(g.rect.bottom - 1)));
             --n)
            OffsetSprite_GH(g, 0, -1);
        // Remembers the lift the gargoyle came down on.
        g.rideSprite = &lift;
    } else {
        return false;
    }
    DoSmokePuff(cx, g.rect.bottom);
    g.vSpeed = 0;
    // Burning adds fall speed only while this is set, so the landed gargoyle stays down.
    g.grabFlag = 0;
    return true;
}

void Burning(Boss& g) {
    Rect r = g.rect;
    r.left = short(r.left + 8);
    r.right = short(r.right - 8);
    // Flames thin out with the tint's alpha: three from 32, two from 16, one from 8, and only
    // smoke below that.
    const int16_t alpha = effects::Alpha(g.tint);
    if (alpha >= 32)
        DoSmallFlames(&r, 3);
    else if (alpha >= 16)
        DoSmallFlames(&r, 2);
    else if (alpha >= 8)
        DoSmallFlames(&r, 1);
    else
        DoFireSmoke(&r, 1);
    // The test comes before the increase, so the fall speed tops out at 24.
    if (g.grabFlag && g.vSpeed <= kFallMax)
        ++g.vSpeed;
    if (g.animCount == 0) {
        if (g.hSpeed > 0)
            --g.hSpeed;
        else if (g.hSpeed < 0)
            ++g.hSpeed;
    }
    OffsetSprite_GH(g, short(g.hSpeed), 0);
    for (int32_t left = g.vSpeed; left != 0;) {
        const int32_t step = StepToward(left);
        left -= step;
        OffsetSprite_GH(g, 0, short(step));
        // Landing drops the rest of this tick's fall; going on would push the body into the floor
        // again.
        if (Landed(g))
            return;
    }
}

} // namespace

void MoveGargoyle() {
    Boss& g = _BOSS[bossNum];
    // Stone comes before every stage, so a petrified gargoyle neither calls, flies nor burns.
    if (Petrified(g)) {
        MoveEnemy_Stoned(&g, 65536);
        return;
    }
    switch (g.action) {
    case kWaiting:
        Waiting(g);
        break;
    case gargflapFRAME:
        Flying(g);
        break;
    case gargflameFRAME:
        Burning(g);
        break;
    default:
        break;
    }
}

uint8_t GargoyleCheckPit() {
    Boss& g = _BOSS[bossNum];
    const short x = short(CentreH(g.rect) + kClaw * g.facing);
    Level& room = Room();
    // The probes are measured from the room piece under the claw, taken 12 pixels above the view's
    // bottom.
    const Rect cell = room.GetPieceRect(room.GetPieceNumber(x, short(room.viewRect.bottom - 12)));
    // Facing right with the claw at 300, the columns are 268, 300 and 324. Each is probed at 4,
    // 12, 20 and 28 below the piece's top, and one solid pixel rules the pit out.
    const short columns[3] = {short(x - 32 * g.facing), x, short(x + 24 * g.facing)};
    for (short h : columns)
        for (short dy = 4; dy <= 28; dy = short(dy + 8))
            if (Blocks(h, short(cell.top + dy)))
                return 0;
    // A failed probe leaves an earlier mark standing, which is what lets TurnAndDrop turn back for
    // a pit already passed.
    g.pitFlag = 1;
    return 1;
}

void ResetGargoyle(SpriteGH* gargoyle) {
    SpriteGH& g = *gargoyle;
    g.action = kWaiting;
    // The first delay is kept in timer3, so the wait can be started again from the full value.
    g.timer2 = g.timer3;
    g.timer = kCalls;
    g.on = 1;
    g.tint.Reset();
    g.colorTable = nullptr;
    g.facing = 0;
    // While MORGRATH is on, the first call comes 10 seconds later.
    if (MORGRATH.on)
        g.timer2 = int16_t(g.timer2 + GameSecs(10.0f));
}

// Stops a waiting gargoyle's countdown and takes the grab from a flying one, which still completes
// its flight. A burning one stops gaining fall speed.
void DisableGargoyle() {
    for (bossNum = kBosses - 1; bossNum >= 0; --bossNum) {
        Boss& g = _BOSS[bossNum];
        if (!g.on)
            continue;
        if (g.action == kWaiting || g.action == gargflameFRAME)
            g.timer2 = -1;
        if (g.action == gargflapFRAME || g.action == gargflameFRAME)
            g.grabFlag = 0;
    }
}

void EnableGargoyle() {
    for (bossNum = kBosses - 1; bossNum >= 0; --bossNum)
        if (_BOSS[bossNum].on && _BOSS[bossNum].action == kWaiting) {
            // Only the first waiting slot from the top is restarted, and bossNum stays on it.
            ResetGargoyle(&_BOSS[bossNum]);
            return;
        }
}

void SendGargoyle() {
    for (bossNum = kBosses - 1; bossNum >= 0; --bossNum) {
        Boss& g = _BOSS[bossNum];
        if (g.on && g.action == kWaiting) {
            // With no delay and one call left, the next tick screeches at the view's edge and
            // launches.
            g.timer2 = 0;
            g.timer = 1;
            g.grabFlag = 1;
        }
    }
}

// Only a fireball counts; any other kind leaves the boss untouched. The hit turns the flight into
// a burning fall that Burning carries on.
void HitBoss(int8_t hitKind) {
    if (hitKind != kHitFireball)
        return;
    Boss& g = _BOSS[bossNum];
    PlaySound_GH3(&dragonSND, NextChan(), &g.drawRect, 255, 60, -1, -1);
    placement::StartFrameSet(g, gargflameFRAME);
    effects::RefitBottom(g);
    g.hSpeed = 8 * g.facing;
    g.vSpeed = 0;
    g.animCount = 1;
    // Here the flag switches on the gathering fall in Burning, until Landed clears it.
    g.grabFlag = 1;
    g.flameCount = 0;
    g.colorTable = fireTABLE;
    g.burning = 1;
}
