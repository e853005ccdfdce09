/*
 * Puts the hero into the states that follow harm: death, falls, stuns, shocks, poison and
 * dizziness, and the recovery or lost life afterwards. Most entries drop the weapon, switch the
 * frame set and then set speeds and flags, as the anchors work on the rectangle he had before.
 * HERO.alive is the shared gate: HeroKill and HeroStun do nothing once it is 0. Falls, stuns,
 * poison and dizziness pass to HeroKill when no health is left. HeroDeath starts the death
 * countdown, and HeroLoseLife takes the life or ends the game.
 */
#include "game/hero/GH3_HeroHarm.h"

#include <initializer_list>

#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/enemies/GH3_SpellReactions.h"
#include "game/hero/GH3_FlyingPack.h"
#include "game/hero/GH3_HeroActions.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroProbes.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_SideExits.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Weapons.h"
#include "game/render/GH3_GameOver.h"
#include "game/render/GH3_GameTicks.h"
#include "game/world/GH3_RoomSpecials.h"

extern uint16_t* poisonTABLE;
extern Level mainLEVEL;

namespace {

using namespace FrameId;

constexpr uint8_t kNote = 60;
constexpr int32_t kFallSpeed = 12;
constexpr int16_t kSquashedMode = 2;
constexpr int8_t kNovice = 0;
constexpr uint8_t kDeathTicks = 30;
constexpr int16_t kRockFrame = 207;
constexpr int16_t kFireballFrame = 307;
constexpr int16_t kStoneballFrame = 308;
constexpr int16_t kWreckFrame = 48;
constexpr int16_t kLostPackFrame = 52;

// The range test relies on the pack's frame ids being consecutive from chopstrapFRAME to
// chopturnFRAME; chopleanFRAME lies outside that run.
bool PackState(int16_t state) {
    return (state >= chopstrapFRAME && state <= chopturnFRAME) || state == chopleanFRAME;
}

void HeroSound(SndCommand2* sound) {
    PlaySound_GH3(sound, heroCHAN, &HERO.drawRect, 255, kNote, -1, -1);
}

HeroAnchorH FallAnchor(int8_t anchor) {
    if (anchor > 0)
        return HeroAnchorH::right;
    return anchor < 0 ? HeroAnchorH::left : HeroAnchorH::centre;
}

// A 64 x 48 rectangle round the collision rectangle's centre: the rope
// swinger's body as it leaves the rope.
void LeaveSwing(int8_t dir) {
    // Rect takes top, left, bottom, right: a centre at h 300, v 200 gives 176, 268, 224, 332. The
    // new rectangle must be in place before a falling frame is anchored to it.
    const short h = CentreH(HERO.realRect);
    const short v = CentreV(HERO.realRect);
    HERO.rect = Rect{short(v - 24), short(h - 32), short(v + 24), short(h + 32)};
    HERO.hSpeed = 12 * dir;
}

// Knocked forward (toward his facing) or backward from `step`.
void KnockDown(int8_t dir, int8_t step) {
    // A push the way he faces throws him on his front; any other dir, 0 included, throws him on
    // his back, with dir 0 giving no speed.
    if (dir == HERO.facing) {
        SetHeroFrameSet(fallforwFRAME, step, HeroAnchorH::back);
        HERO.hSpeed = 12 * dir;
    } else {
        SetHeroFrameSet(fallbackFRAME, step, HeroAnchorH::front);
        HERO.hSpeed = 11 * dir;
    }
}

// A killed hero's falling frame is wider than the one he stood in and is
// kept on one of his edges; at the room's open side (no exit there) it
// stood out of the room until his next move step contained him. Contained
// at once, as that step does.
void KeepFallInRoom() {
    const Rect& room = mainLEVEL.levelRect;
    short dh = 0;
    // With the room's right edge at 512 and his own at 530, dh is -18. Where there is an exit he
    // is left sticking out, since he may pass through it.
    if (HERO.rect.left < room.left)
        dh = short(room.left - HERO.rect.left);
    else if (HERO.rect.right > room.right)
        dh = short(room.right - HERO.rect.right);
    if (dh == 0 || HeroCheckExitPiece())
        return;
    OffsetSprite(HERO, dh, 0);
    CalculateMoveDelta(HERO);
}

bool KilledUnderCeiling() {
    return In(HERO.action, {duckFRAME, crawlFRAME, dturnforwFRAME, dturnbackFRAME, weapduckFRAME,
                            duckpickupFRAME, placebombFRAME, bumpheadFRAME});
}

} // namespace

void HeroKill(int8_t dir) {
    if (!HERO.alive || morgrathDEFEAT)
        return;
    // The weapon is thrown before dir can be zeroed, so it still flies with the blow when the hero
    // himself drops straight down.
    DropWeapon(&HERO, 1, int8_t(4 * dir), -8);
    if (HERO.action == hangbarFRAME) {
        OffsetSprite_GH(HERO, 0, 16);
        dir = 0;
    }
    HeroSound(&deathSND[1]);
    // Cleared before HeroFall is reached, because HeroFall can call HeroKill again; that inner
    // call then returns at once and the two cannot recurse.
    HERO.alive = 0;
    HERO.timer = 0;
    HERO.frameIndex = 0;
    HERO.nextAction = 0;
    heroFILE.info.weaponSwing = 0;
    HERO.dizzyTurns = 0;
    // HeroFall records a starting height only when fallStart is 0, so this value survives the fall
    // that follows.
    HERO.fallStart = -1000;
    HeroHealth(-100);
    // The action is kept here because the frame changes below replace it.
    const int16_t state = HERO.action;
    if (PackState(state)) {
        ChopperTumble(CentreH(HERO.rect), CentreV(HERO.rect), kWreckFrame);
        HERO.on = 0;
        HERO.DisableParts();
    } else if (state == downstairFRAME || state == upstairFRAME) {
        HeroRollStairs();
    } else {
        // Killed in the air or on a rope, he falls straight down, unless a stun dealt the blow:
        // then dir is kept and he is knocked away.
        if (In(state, {runjumpFRAME, landFRAME, jumpFRAME, climbFRAME, fallFRAME, swingFRAME,
                       ropeclimbFRAME}) &&
            !HERO.stunned)
            dir = 0;
        if (state == swingFRAME)
            LeaveSwing(dir);
        // This has to be worked out before the knockdown, as KilledUnderCeiling reads the current
        // action. A low hero starts at step 2 of the fall and slides at half speed, 6 instead of
        // 12 when thrown forward.
        const bool low = KilledUnderCeiling() && (LowCeiling() || state == bumpheadFRAME);
        if (dir == 0)
            HeroFall(0, 0);
        else
            KnockDown(dir, low ? 2 : 0);
        if (low)
            HERO.hSpeed /= 2;
        // Overrides the speed HeroFall sets, so a killed hero starts to drop from rest.
        HERO.vSpeed = 0;
        KeepFallInRoom();
    }
    HERO.dizzy = 0;
    HERO.stunned = 0;
}

void HeroFall(uint8_t sayWhoa, int8_t anchor) {
    if (HERO.stunned && HERO.health == 0) {
        HeroKill(0);
        return;
    }
    DropWeapon(&HERO, 1, 0, 0);
    // A height already recorded is kept, so a fall that is started again still counts from its
    // first point.
    if (HERO.fallStart == 0)
        HERO.fallStart = HERO.rect.bottom;
    if (sayWhoa && HERO.alive && HERO.health > 0 && !HERO.landState)
        PlaySound_GH3(&whoaSND[0], NextChan(), &HERO.drawRect, 255, kNote, -1, -1);
    SetHeroFrameSet(fallFRAME, 0, FallAnchor(anchor));
    HERO.animDir = HERO.mode == kSquashedMode ? -1 : 1;
    HERO.hSpeed = 0;
    HERO.vSpeed = kFallSpeed;
    HERO.rideSprite = nullptr;
    HERO.dirV = 1;
    HERO.headFlag = 1;
    HERO.dizzy = 0;
    HERO.stunned = 0;
    HERO.dizzyTurns = 0;
}

uint8_t HeroStun(int8_t dir, int8_t damage) {
    if (!HERO.alive)
        return 0;
    HERO.dizzy = 0;
    // Set before the damage so that HeroKill, if this blow is the last, sees a stunned hero and
    // keeps the direction.
    HERO.stunned = 1;
    HeroHealth(damage);
    if (HERO.health == 0) {
        HeroKill(dir);
        HERO.alive = 0;
        return 0;
    }
    DropWeapon(&HERO, 1, 0, 0);
    HeroSound(&tripSND);
    HERO.timer = 0;
    HERO.nextAction = 0;
    HERO.mode = 0;
    heroFILE.info.weaponSwing = 0;
    // On stairs the roll replaces the knockdown, so this returns before KnockDown could overwrite
    // its frames.
    if (HERO.action == downstairFRAME || HERO.action == upstairFRAME) {
        HeroRollStairs();
        return 1;
    }
    if (HERO.action == swingFRAME)
        LeaveSwing(dir);
    KnockDown(dir, 0);
    HERO.CalcFlipH();
    HERO.vSpeed = 0;
    return 1;
}

void HeroShock(int8_t kind) {
    if (PackState(HERO.action))
        ChopperTumble(CentreH(HERO.rect), CentreV(HERO.rect), kLostPackFrame);
    DropWeapon(&HERO, 1, 0, 0);
    // His loop sound is stopped and its slot emptied before the yell, as the shock ends whatever
    // he was doing.
    StopLoopChannel(heroLoopCHAN);
    loopSND[1] = nullptr;
    HeroSound(&yellSND);
    if (HERO.action == hangbarFRAME)
        OffsetSprite_GH(HERO, 0, 16);
    SetHeroFrameSet(kind == 0 ? shockFRAME : burnFRAME, 0);
    HERO.hSpeed = HERO.vSpeed = 0;
    HERO.timer = 4;
    HERO.fadeLevel = 1;
    HERO.tint.SetBright(36);
    // With alive at 0 a later HeroKill or HeroStun returns at once and cannot replace the shock
    // with a fall.
    HERO.alive = 0;
    HERO.animDir = 1;
    HERO.conveyorH = 0;
    // Kinds 2 and 3 burn in the colours of a table; the others, the electric kind 0 among them,
    // have none.
    HERO.colorTable = kind == 2 ? laserTABLE : (kind == 3 ? slimeTABLE[0] : nullptr);
    heroFILE.info.weaponSwing = 0;
    HERO.dizzy = 0;
    HERO.stunned = 0;
    HeroHealth(-100);
}

void HeroDeath() {
    HeroHealth(-100);
    HERO.alive = 0;
    HERO.dizzy = 0;
    HERO.stunned = 0;
    // A countdown already running is not restarted, so repeated calls do not delay the end.
    // Without lives left it lasts half a second instead of kDeathTicks.
    if (HERO.deathCount != 0)
        return;
    HERO.deathCount = heroFILE.info.lives > 0 ? kDeathTicks : uint8_t(GameSecs(0.5f));
    deathExtend = 0;
}

void HeroStone() {
    PlayLevelSound_GH3(&tripSND, heroCHAN, &HERO.rect, 255, kNote, -1, -1);
    HitEnemy_Stone(&HERO, 0, nullptr);
    // A rock, fireball or stoneball linked to him vanishes as he turns to stone; other linked
    // sprites stay.
    SpriteGH* carried = HERO.linkedSprite;
    if (carried && In(carried->action, {kRockFrame, kFireballFrame, kStoneballFrame}))
        carried->on = 0;
    HeroDeath();
}

void HeroSquash() {
    DropWeapon(&HERO, 1, 0, 0);
    SetHeroFrameSet(fallFRAME, 3);
    OffsetSprite_GH(HERO, 0, -4);
    HERO.mode = kSquashedMode;
    // The fall frames run backward from step 3, the same direction HeroFall picks in this mode.
    HERO.animDir = -1;
    HERO.timer = 0;
    HERO.hSpeed = HERO.vSpeed = 0;
    HeroDeath();
}

void HeroPoison(int8_t kind) {
    HeroHealth(heroFILE.SkillLevel() == kNovice ? -20 : -30);
    HERO.poisonKind = uint8_t(kind);
    HERO.colorTable = poisonTABLE;
    // Death comes first, then dizziness if there is floor under him. In the air only kind 1 makes
    // him fall, with the height counted from where he is now.
    if (HERO.health == 0) {
        HeroKill(HERO.facing);
        HERO.hSpeed = 0;
    } else if (HeroCheckFloors(1, 6, 0, 0) > 0) {
        HeroDizzy(&HERO);
    } else if (kind == 1) {
        HERO.fallStart = HERO.rect.bottom;
        HeroFall(1, 0);
    }
    if (kind == 2)
        HERO.drainCount = 0;
}

void HeroDizzy(Hero* hero) {
    DropWeapon(hero, 1, 0, 0);
    if (hero->health == 0) {
        HeroKill(int8_t(-hero->facing));
        return;
    }
    // The foot position is the centre of the old frame, so it is read before the frame set changes
    // the rectangle.
    hero->footH = CentreH(hero->rect);
    SetHeroFrameSet(*hero, dizzyFRAME, 6, HeroAnchorH::back);
    hero->animDir = 1;
    hero->dizzyCount = 0;
    hero->timer = 1;
    hero->dizzyTurns = 2;
    hero->blinkPhase = 0;
    hero->blinkTicks = 0;
    hero->dizzy = 1;
    hero->index = 3;
    hero->vSpeed = hero->hSpeed = 0;
    OffsetSprite_GH(*hero, short(-8 * hero->facing), 0);
}

void HeroShake(Hero* hero) {
    SetHeroFrameSet(*hero, shakeFRAME, 0);
    hero->animDir = 1;
    hero->shakeCount = 3;
    hero->vSpeed = hero->hSpeed = 0;
}

void HeroGiveUp() {
    HeroStand();
    HERO.vSpeed = HERO.hSpeed = 0;
    // HeroStand comes first because action is then overwritten on top of the stance it sets.
    HERO.action = givingUp;
    HERO.nextAction = giveupFRAME;
    if (HERO.mode == giveupFRAME)
        HERO.mode = 0;
}

void HeroDustOff() {
    SetHeroFrameSet(dustoffFRAME, 3);
    // Opens the gate again: from here HeroKill and HeroStun act on him once more.
    HERO.alive = 1;
    HERO.hitDelay = 0;
    HERO.landState = 0;
    HERO.animDir = -1;
    HERO.index = 2;
}

void HeroRollStairs() {
    // Going down he pitches forward, 8 px ahead and 6 up; going up he tips back, 10 px up.
    // HeroKill and HeroStun clear nextAction before calling this, so the roll set here stays.
    if (HERO.action == downstairFRAME) {
        SetHeroFrameSet(fallforwFRAME, 0, HeroAnchorH::centre, HeroAnchorV::middle);
        OffsetSprite_GH(HERO, short(8 * HERO.facing), -6);
        HERO.nextAction = rollFRAME;
    } else if (HERO.action == upstairFRAME) {
        SetHeroFrameSet(fallbackFRAME, 0, HeroAnchorH::centre, HeroAnchorV::middle);
        OffsetSprite_GH(HERO, 0, -10);
        HERO.nextAction = rollFRAME;
    }
}

void HeroLoseLife() {
    if (HERO.alive || helpSYST.active)
        return;
    // With one life left the count drops to 0 and play goes on; the next death finds 0 and ends
    // the game.
    if (heroFILE.info.lives > 0) {
        --heroFILE.info.lives;
        DisplayLives(0);
        return;
    }
    GameOver();
}
