/*
 * Puts weapons into the hero's hand and keeps the sprite matched to his pose. HeroAlignWeapon
 * starts from his mirroring, then sets frame, angle and draw pass from his action and step, and
 * aligns the weapon to a hand point; the crossbow has its own table, while long weapons pass
 * through theirs and then the common one. The holding functions need weapNum to name a slot
 * beforehand, and they set weaponHeld, without which no aligning happens. The remaining functions
 * start pickups, drops and storing, and move the lessons on.
 */
#include "game/hero/GH3_HeroWeapons.h"

#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/combat/GH3_HitEnemies.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroState.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Markers.h"
#include "game/objects/GH3_Weapons.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_PlaceCommon.h"

namespace {

using namespace FrameId;

constexpr uint8_t kNote = 60;
constexpr int16_t kMorningStar = 262;
constexpr int16_t kMace = 320;
constexpr int16_t kShovel = 321;
constexpr int16_t kHammer = 325;
constexpr int16_t kSword = 328;
constexpr int16_t kCrossbow = 334;
// The two hand points differ in their lowest bit alone, so point ^ 1 in the row table swaps one
// for the other.
constexpr int8_t kHand = 4;
constexpr int8_t kOtherHand = 5;
constexpr int8_t kMorningStarFrames = 8;
constexpr int8_t kSwordHitKind = 7;
constexpr int8_t kWeaponHitKind = 5;
constexpr int8_t kDropLesson = 23;

bool IsLong(int16_t kind) {
    return In(kind, {kMace, kShovel, kHammer, kSword});
}

// A weapon step and rotation; step -1: not listed (left alone).
struct Pose {
    int8_t step;
    int8_t angle;
};
// Fills up rows whose action has fewer than eight steps; the weapon then keeps its frame and
// angle.
constexpr Pose kNone = {-1, 0};

// A refused step leaves the morning star's frame as it was, though the callers still set the
// angle.
void SetStep(Weapon& w, int8_t step) {
    // The morning star has eight frames: a step past them is never shown.
    if (w.action == kMorningStar && step >= kMorningStarFrames)
        return;
    w.frameIndex = step;
}

// Reset must come first, as the fields set after it would be lost. Setting weaponHeld is what lets
// HeroAlignWeapon work on the weapon, and clearing weaponStowed ends a pending request to take one
// out.
void Take(Weapon& w, int16_t kind, int8_t step) {
    w.Reset();
    placement::StartFrameSet(w, kind, step);
    w.Activate();
    w.kind = 0;
    w.inFlight = 0;
    w.flipH = HERO.flipH;
    heroFILE.info.weaponHeld = 1;
    heroFILE.info.weaponStowed = 0;
}

void Hold(Weapon& w) {
    HERO.LinkWeapon(&w);
    AlignSprite(&w, 0, &HERO, kHand);
}

// ---- The crossbow ----------------------------------------------------------------------------

void AlignCrossbow(Weapon& w) {
    const int8_t st = HERO.frameIndex;
    // An action missing from this list keeps the crossbow's last frame and angle, but the weapon
    // still follows the hand.
    switch (HERO.action) {
    case standFRAME:
    case weapstandFRAME:
        w.frameIndex = 2;
        w.angle = 0;
        w.drawPass = 1;
        w.flipV = 0;
        break;
    case midairFRAME:
        w.frameIndex = 0;
        w.angle = 1;
        w.drawPass = 1;
        w.flipV = 0;
        break;
    case turnforwFRAME:
    case storeweapFRAME:
        w.frameIndex = 0;
        w.angle = 1;
        break;
    case getweapFRAME:
        w.frameIndex = st == 0 ? 0 : 1;
        w.angle = st == 0 ? 1 : 0;
        w.drawPass = 0;
        w.flipV = 0;
        break;
    case weaprunFRAME: {
        static constexpr int8_t kRun[8] = {1, 1, 2, 2, 3, 3, 2, 2};
        // The mask keeps the index within 0 to 7, so step 8 would read entry 0.
        w.frameIndex = kRun[st & 7];
        w.angle = 0;
        w.drawPass = 1;
        break;
    }
    case weapduckFRAME:
        w.frameIndex = 1;
        w.angle = 0;
        w.drawPass = 1;
        w.flipV = 0;
        break;
    default:
        break;
    }
    AlignSprite(&w, 0, &HERO, kHand);
}

// ---- The mace, shovel, hammer and sword ---------------------------------------------------------

// The swing's sound and hit, once per forward pass through step 2: the
// weapon's subFlag remembers the pass (it is cleared on any other step), so
// the drawing's second placement in the same tick does not hit again.
void SwingHit(Weapon& w) {
    const bool due = HERO.frameIndex == 2 && HERO.animDir == 1;
    if (!due) {
        w.subFlag = 0;
        return;
    }
    if (w.subFlag)
        return;
    w.subFlag = 1;
    PlaySound_GH3(&swingSND, heroCHAN, &HERO.drawRect, 255, kNote, -1, -1);
    // The weapon's own rectangle is narrowed by 4 on both sides just for the hit, so 40 pixels
    // count as 32. It has to be widened again because it is also the sprite's position.
    w.rect.left = short(w.rect.left + 4);
    w.rect.right = short(w.rect.right - 4);
    HitEnemies(&w, &w.rect, w.action == kSword ? kSwordHitKind : kWeaponHitKind, 1);
    w.rect.left = short(w.rect.left - 4);
    w.rect.right = short(w.rect.right + 4);
}

// Actions outside this table return early and leave the weapon, subFlag included, to CommonTable,
// which HeroAlignWeapon calls next.
void AlignLong(Weapon& w) {
    const int8_t st = HERO.frameIndex;
    switch (HERO.action) {
    case standFRAME:
    case weapstandFRAME:
    case weapduckFRAME:
        w.frameIndex = 2;
        w.angle = 0;
        // The sword keeps the draw pass it already had in these poses.
        if (w.action != kSword)
            w.drawPass = 1;
        w.flipV = 0;
        break;
    case midairFRAME:
        w.frameIndex = 9;
        w.drawPass = 1;
        w.flipV = 0;
        break;
    case getweapFRAME:
        w.frameIndex = st == 0 ? 0 : 1;
        w.angle = 0;
        if (st == 2)
            w.drawPass = 0;
        w.flipV = 0;
        break;
    case weapswingFRAME: {
        static constexpr int8_t kSwing[5] = {3, 8, 9, 6, 7};
        if (st < 0 || st > 4)
            break;
        w.frameIndex = kSwing[st];
        // Step 0 alone is mirrored against the hero; at the other steps the weapon has his
        // mirroring, copied by HeroAlignWeapon on this same call.
        if (st == 0)
            w.flipH = HERO.flipH ? 0 : 1;
        // Steps 0 and 1 use pass 1, steps 3 and 4 pass 0. Step 2 sets pass 0 going forward; going
        // backward it keeps what it had, so the pass 1 from HeroReverseWeaponSwing survives there.
        if (st <= 1)
            w.drawPass = 1;
        else if (st >= 3 || HERO.animDir == 1)
            w.drawPass = 0;
        break;
    }
    case weapblockFRAME:
        if (st < 0 || st > 1)
            break;
        w.frameIndex = st == 0 ? 8 : 7;
        w.flipH = HERO.flipH ? 0 : 1;
        w.angle = 0;
        break;
    default:
        return;
    }
    AlignSprite(&w, 0, &HERO, kHand);
    // The hit is tested after aligning, so that it uses the rectangle of this step. Outside the
    // swing the flag is cleared, ready for the next one.
    if (HERO.action == weapswingFRAME)
        SwingHit(w);
    else
        w.subFlag = 0;
}

// ---- Every weapon but the crossbow -----------------------------------------------------------

struct Row {
    int16_t state;
    int8_t mirror;
    Pose poses[8];
    uint8_t turnOver; // bit n: the weapon's mirror turned over at hero step n
    int8_t drawPass;  // -1 unchanged
    int8_t point;
    uint8_t otherPoint; // bit n: align point `point ^ 1` (4 <-> 5) at hero step n
};

// Hero step -> weapon step/angle; from the stairs, running, jumping tables.
constexpr Row kRows[] = {
    {161, 0, {{7, 1}, {2, 0}, {10, 0}, {11, 0}, {10, 0}, {2, 0}, {7, 1}, {7, 1}}, 0, 1, 4, 0},
    {161, 1, {{10, 0}, {2, 0}, {7, 1}, {7, 1}, {7, 1}, {2, 0}, {10, 0}, {11, 0}}, 0, 0, 5, 0x22},
    {162, 0, {{2, 0}, {11, 0}, {10, 0}, {2, 3}, {10, 0}, {11, 0}, {2, 0}, {7, 1}}, 0x14, 1, 4, 0},
    {162,
     1,
     {{10, 0}, {11, 0}, {2, 0}, {7, 1}, {2, 0}, {11, 0}, {10, 0}, {2, 3}},
     0x41,
     0,
     5,
     0x22},
    {155, 0, {{11, 1}, {10, 1}, {11, 1}, {2, 0}, {10, 0}, {11, 0}, {10, 0}, {2, 0}}, 0, 1, 4, 0},
    {155, 1, {{10, 0}, {11, 0}, {10, 0}, {2, 0}, {11, 1}, {10, 1}, {11, 1}, {2, 0}}, 0, 0, 5, 0x88},
    {156, 0, {{11, 0}, {2, 0}, {11, 1}, {10, 1}, {10, 1}, kNone, kNone, kNone}, 0, 1, 4, 0},
    {156, 1, {{2, 0}, {2, 0}, {11, 1}, {10, 1}, {10, 1}, kNone, kNone, kNone}, 0, 0, 4, 0x01},
    {158, 0, {{2, 0}, {11, 0}, {11, 0}, {11, 0}, {11, 0}, {11, 0}, {11, 0}, {11, 0}}, 0, 1, 4, 0},
    {158,
     1,
     {{2, 0}, {11, 0}, {11, 0}, {11, 0}, {11, 0}, {11, 0}, {11, 0}, {11, 0}},
     0,
     0,
     4,
     0x3d},
};

// Returns true as soon as action and mirroring match a row, even if the step is out of range, so
// that CommonTable does not handle the pose as well.
bool RowTable(Weapon& w) {
    const int8_t st = HERO.frameIndex;
    for (const Row& row : kRows) {
        if (row.state != HERO.action || row.mirror != (HERO.flipH ? 1 : 0))
            continue;
        if (st < 0 || st > 7)
            return true;
        const Pose pose = row.poses[st];
        if (pose.step >= 0) {
            SetStep(w, pose.step);
            w.angle = pose.angle;
        }
        // A value of 0x14 has bits 2 and 4 set, so the mirror turns over at hero steps 2 and 4.
        // The turns do not pile up, because HeroAlignWeapon copies the hero's mirroring first on
        // each call.
        if (row.turnOver & (1u << st))
            w.flipH = w.flipH ? 0 : 1;
        if (row.drawPass >= 0)
            w.drawPass = uint8_t(row.drawPass);
        // With point 5 and otherPoint 0x22, steps 1 and 5 use point 4 and the others point 5.
        const int8_t point = (row.otherPoint & (1u << st)) ? int8_t(row.point ^ 1) : row.point;
        AlignSprite(&w, 0, &HERO, point == kOtherHand ? kOtherHand : kHand);
        return true;
    }
    return false;
}

void CommonTable(Weapon& w) {
    if (RowTable(w))
        return;
    const int8_t st = HERO.frameIndex;
    const bool star = w.action == kMorningStar;
    const bool sword = w.action == kSword;
    switch (HERO.action) {
    case landFRAME:
        SetStep(w, 10);
        w.angle = 1;
        break;
    case mstarStand:
        w.frameIndex = 1;
        break;
    case pickupFRAME:
        if (star && (st == 0 || st == 1))
            w.frameIndex = st == 0 ? 1 : 7;
        // Pickups align to point 0 instead of the hand, hence the return past the common alignment
        // below.
        AlignSprite(&w, 0, &HERO, 0);
        return;
    case weaprunFRAME: {
        static constexpr int8_t kRun[8] = {10, 11, 10, 12, 13, 14, 13, 12};
        // These steps are past the morning star's last frame, so it keeps its frame while running
        // and changes just angle and pass.
        SetStep(w, kRun[st & 7]);
        w.angle = 0;
        w.drawPass = 1;
        break;
    }
    case storeweapFRAME:
        if (star) {
            w.frameIndex = 1;
            w.flipH = HERO.flipH ? 0 : 1;
        } else if (st == 0) {
            w.frameIndex = sword ? 10 : 1;
            w.angle = sword ? 2 : 1;
        }
        break;
    case turnforwFRAME:
        if (star) {
            w.frameIndex = 1;
        } else if (!sword && (st == 0 || st == 1)) {
            w.frameIndex = 1;
            w.angle = 1;
        } else if (sword && (st == 0 || st == 1)) {
            // Step 1 ends on frame 10 with angle 2, the pose the sword also takes at step 0 of
            // storing, so one action leads into the other.
            w.frameIndex = st == 0 ? 11 : 10;
            w.angle = st == 0 ? 1 : 2;
        }
        break;
    default:
        return;
    }
    AlignSprite(&w, 0, &HERO, kHand);
}

void DropLessonStep() {
    if (!helpSYST.active || helpSYST.stage != kDropLesson)
        return;
    LessonChime();
    helpSYST.NextStage(GameSecs(1.0f));
}

} // namespace

// The caller picks the slot through weapNum; a failed search leaves -1, and then nothing is taken.
void HeroHoldMStar() {
    if (weapNum < 0 || weapNum >= kWeapons)
        return;
    Weapon& w = _WEAP[weapNum];
    Take(w, kMorningStar, 1);
    w.drawPass = 1;
    Hold(w);
}

void HeroHoldWeapon(int16_t frameSet) {
    if (weapNum < 0 || weapNum >= kWeapons)
        return;
    Weapon& w = _WEAP[weapNum];
    Take(w, frameSet, 0);
    w.facing = HERO.facing;
    w.drawPass = 0;
    Hold(w);
}

void HeroAlignWeapon() {
    Weapon* w = HERO.HasWeapon(0);
    if (!w || !heroFILE.info.weaponHeld)
        return;
    // Must precede the tables, which turn this mirroring over at certain steps.
    w->flipH = HERO.flipH;
    if (w->action == kCrossbow) {
        AlignCrossbow(*w);
        return;
    }
    if (IsLong(w->action))
        AlignLong(*w);
    CommonTable(*w);
}

void HeroAlignRock() {
    if (HERO.linkedSprite)
        AlignSpriteToPart(HERO.linkedSprite, 0, &HERO, 0, kHand);
}

// Breaks off a swing: with animDir at -1 the hero's steps run back to 0, and SwingHit, which needs
// a forward pass, strikes no more on the way.
void HeroReverseWeaponSwing() {
    Weapon* w = HERO.HasWeapon(0);
    if (!w)
        return;
    w->drawPass = 1;
    HERO.animCount = 2;
    HERO.animDir = -1;
}

void HeroPickup() {
    if (In(HERO.action, {duckFRAME, crawlFRAME})) {
        SetHeroFrameSet(duckpickupFRAME, 0);
    } else {
        SetHeroFrameSet(pickupFRAME, 0);
        // Just the upright pickup moves him 2 pixels forward; from a duck or crawl he stays in
        // place.
        OffsetSprite(HERO, short(2 * HERO.facing), 0);
    }
    HERO.animDir = 1;
    HERO.hSpeed = HERO.vSpeed = 0;
    HERO.cell = -1;
    if (helpSYST.active && In(helpSYST.stage, {7, 11, 20, 25})) {
        LessonChime();
        helpSYST.NextStage(GameSecs(1.0f));
        // The stage is read again after NextStage, so this tests the stage just entered.
        if (helpSYST.stage == 26)
            helpSYST.allowRun = helpSYST.allowJump = helpSYST.allowDuck = helpSYST.allowAim = 0;
    }
    heroINPUT.actionLatch = 1;
}

void HeroDuckDropWeapon() {
    Weapon* w = HERO.HasWeapon(0);
    if (!w)
        return;
    SndCommand2* sound = w->action == kCrossbow ? &woodClunkSND[1] : &weapdropSND[1];
    PlayLevelSound_GH3(sound, heroCHAN, &HERO.rect, 255, kNote, -1, -1);
    DropWeapon(&HERO, 0, 0, -1);
    AlignNextAction(&HERO, duckFRAME, 1, 6, -1);
    // The pointer outlives the drop, and the weapon is now laid out by hand. It keeps its centre,
    // and its bottom ends 16 pixels above that of the ducking hero, whose frame was changed
    // beforehand.
    const short width = placement::FrameWidth(*w);
    const short height = placement::FrameHeight(*w);
    const short mid = placement::CentreH(w->rect);
    w->rect.bottom = short(HERO.rect.bottom - 16);
    w->rect.top = short(w->rect.bottom - height);
    w->rect.left = short(mid - width / 2);
    // Measured from the left edge so that odd widths stay whole: width 41 around 100 gives 80 to
    // 121.
    w->rect.right = short(w->rect.left + width);
    DropLessonStep();
}

// Starts the turn that leads into storing or taking out; HeroSteps_Weapon does the exchange later.
// It is refused while statPOW is on, during other actions, and when there is a weapon neither in
// hand nor stored.
void ToggleWeapon() {
    if (statPOW.on || !In(HERO.action, {standFRAME, mstarStand, runFRAME, sidestepFRAME,
                                        weapstandFRAME, weaprunFRAME}))
        return;
    const bool held = HERO.HasWeapon(0) != nullptr;
    if (!held && heroFILE.weapon == kWeaponNone)
        return;
    // What the slot holds is dropped before the weapon in hand goes there.
    if (held)
        DropStoredWeapon();
    SetHeroFrameSet(turnforwFRAME, 0, HeroAnchorH::back);
    HERO.nextAction = storeweapFRAME;
    HERO.mode = storeweapFRAME;
    HERO.animDir = 1;
    HERO.hSpeed = 0;
    // With an empty hand this flag tells Store to bring the stored weapon out on its way back.
    if (!held)
        heroFILE.info.weaponStowed = 1;
    heroFILE.info.weaponSwing = 0;
    heroINPUT.weapon = 0;
}
