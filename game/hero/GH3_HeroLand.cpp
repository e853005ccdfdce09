/*
 * Ends the hero's fall or jump by choosing, from his current action, how he comes to rest.
 * HeroLand clears the vertical speed and the rope, then hands over to one branch: pack, dizzy,
 * shake, jump, heavy, wall bump or plain stand. The pack, dizzy and shake branches return at once,
 * while the others meet in CommonEnd, which restarts the fall measurement at the new floor. The
 * branches read fallStart, so it must not be reset before they have run.
 */
#include "game/hero/GH3_HeroLand.h"

#include <initializer_list>

#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/hero/GH3_FlyingPack.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/hero/GH3_HeroItems.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroProbes.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_Ropes.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Markers.h"
#include "game/objects/GH3_Weapons.h"
#include "game/render/GH3_GameTicks.h"

namespace {

// Fall heights, bottom minus where the fall began, in pixels.
constexpr int16_t kLightFall = 35;
constexpr int16_t kDeadlyFall = 88;
constexpr int8_t kFallDamage = -15;
constexpr uint8_t kItemPoison = 1;
constexpr int16_t kCatapultBowl = 330;
constexpr int8_t kJumpLesson = 9;
constexpr uint8_t kNote = 60;

// Positive when he has come down, since v grows downward; after a jump that lands higher than it
// began it is negative.
int16_t FallHeight() {
    return int16_t(HERO.rect.bottom - HERO.fallStart);
}

// The previous action counts too, because a jump may already have passed into another action when
// the floor is found.
bool Was(int16_t state) {
    return HERO.action == state || HERO.prevAction == state;
}

void CountLessonTask(uint8_t& done) {
    LessonChime();
    done = 1;
    // Testing for exactly 3 moves the lesson on once, when the last task is counted.
    if (++helpSYST.count == 3)
        helpSYST.NextStage(GameSecs(1.0f));
}

// The jump lesson counts a standing, a running and a long jump once each.
void CountJumpLesson() {
    if (!helpSYST.active || helpSYST.stage != kJumpLesson)
        return;
    using namespace FrameId;
    // Each task has its own done flag, so repeating one jump does not raise the count. jumpFRAME
    // serves two tasks, told apart by longJump.
    if (Was(jumpFRAME) && !HERO.longJump && !helpSYST.jumpDone)
        CountLessonTask(helpSYST.jumpDone);
    if (Was(runjumpFRAME) && !helpSYST.runJumpDone)
        CountLessonTask(helpSYST.runJumpDone);
    if (Was(jumpFRAME) && HERO.longJump && !helpSYST.jumpDownDone)
        CountLessonTask(helpSYST.jumpDownDone);
}

void Reanchor() {
    SetRectToFrame2(HERO, *CurrentFrame(HERO), 0, -1);
}

// A knocked-down henchman under the feet is stomped; true when one was.
bool StompHenchman() {
    const short cx = CentreH(HERO.rect);
    const short v = short(HERO.rect.bottom + 4);
    // The probe is one point, 4 pixels below the middle of his feet. Right and bottom edges are
    // outside, and the search stops at the first match, so a landing stomps one henchman at most.
    // henchNum is left on him, or at -1.
    for (henchNum = kHenchmen - 1; henchNum >= 0; --henchNum) {
        Henchman& hench = _HENCH[henchNum];
        const Rect& r = hench.rect;
        if (!hench.on || hench.action != FrameId::henchfallFRAME || cx < r.left || cx >= r.right ||
            v < r.top || v >= r.bottom)
            continue;
        PlaySound_GH3(&hgroanSND, heroCHAN, &hench.oldRect, 255, kNote, -1, -1);
        OffsetSprite_GH(hench, 0, 1);
        hench.moveH = 2;
        return true;
    }
    return false;
}

// Answers whether the landing sound is due.
bool JumpLanding(int8_t alignIndex) {
    const bool stomped = StompHenchman();
    // If he is already in the landing crouch it is not set up again; just its timer and count
    // restart below.
    if (HERO.action != FrameId::landFRAME) {
        HERO.hSpeed = 0;
        if (alignIndex == 6)
            AlignNextAction(&HERO, FrameId::landFRAME, 0, 6, -1);
        else
            AlignNextAction(&HERO, FrameId::landFRAME, 0, alignIndex, 6);
        HERO.dirV = 1;
        if (HERO.mode != kCatapultBowl)
            HeroAdjustFloors(6);
        Reanchor();
        HERO.nextAction = FrameId::standFRAME;
    }
    // With landState set, the crouch is replaced by the fall frames and he stops dead.
    if (HERO.landState) {
        SetHeroFrameSet(FrameId::fallFRAME, 1);
        HERO.vSpeed = HERO.hSpeed = 0;
        HERO.animDir = 1;
    }
    HERO.timer = 0;
    HERO.animCount = 0;
    return !stomped && !HERO.landState;
}

bool IsHeavy() {
    using namespace FrameId;
    // Slides and roll-offs are heavy at any height. A plain fall of exactly 35 pixels is not,
    // unless he is dead, poisoned, in landState or came from a knock-down.
    const int16_t state = HERO.action;
    if (In(state, {slideFRAME, rolloffFRAME}))
        return true;
    if (state != fallFRAME)
        return false;
    return FallHeight() > kLightFall || !HERO.alive || HERO.landState ||
           HERO.poisonKind == kItemPoison || In(HERO.prevAction, {fallforwFRAME, fallbackFRAME});
}

void HeavyLanding() {
    // Read before the slide branch moves fallStart; otherwise the height of a slide would be 0 in
    // the test below.
    const int16_t height = FallHeight();
    if (HERO.action == FrameId::slideFRAME) {
        HERO.fallStart = HERO.rect.bottom;
        heroSTART.SetTo(HERO);
        // Set after SetTo, so the start has him standing whatever action was there before.
        heroSTART.action = FrameId::standFRAME;
        Reanchor();
    }
    // A height of 88 kills, 36 to 87 costs a plain fall 15 health, and 35 costs nothing. alive is
    // cleared first, so the second test does not charge a fatal fall twice.
    if (!HERO.landState && height >= kDeadlyFall) {
        HERO.alive = 0;
        HeroHealth(-100);
    }
    if (HERO.action == FrameId::fallFRAME && HERO.alive && !HERO.landState && height > kLightFall)
        HeroHealth(kFallDamage);
    HERO.prevAction = HERO.action;
    // The direction of the animation picks the frame he lies in: 3 for -1, 1 for 1. With another
    // value he keeps his present frames.
    if (HERO.animDir == -1 || HERO.animDir == 1) {
        const int8_t step = HERO.animDir == -1 ? 3 : 1;
        HERO.SetFrame(FrameSetHead(FrameId::fallFRAME));
        HERO.action = FrameId::fallFRAME;
        HERO.frameIndex = step;
        HERO.animCount = 0;
        HERO.DisableParts();
        if (HERO.animDir == -1)
            OffsetSprite_GH(HERO, 0, -4);
    }
    HERO.animCount = 0;
    HERO.timer = 0;
    Reanchor();
    HERO.vSpeed = HERO.hSpeed = 0;
}

void BumpWallLanding() {
    // Called at frame 0 or 2 only, so he moves on to 1 or 3, and landing again there does not
    // repeat this step.
    ++HERO.frameIndex;
    SetRectToFrame2(HERO, *CurrentFrame(HERO), int8_t(-HERO.facing), -1);
    HERO.vSpeed = 0;
    HERO.mode = 0;
}

void CommonEnd(bool soundDue) {
    AdjustRopeStoppers();
    // Grave dirt silences the landing. It is looked at only when a sound is due, so other landings
    // are not fitted into the grave here.
    if (soundDue && !HeroCheckGraveDirt(0))
        PlaySound_GH3(&oughSND, heroCHAN, &HERO.oldRect, 255, kNote, -1, -1);
    HERO.fallStart = HERO.rect.bottom;
    CheckTombstone();
}

} // namespace

void HeroLand(int8_t alignIndex) {
    using namespace FrameId;
    CountJumpLesson();
    HERO.vSpeed = 0;
    HERO.ropeSlot = 255;
    if (HERO.action == flyingFRAME) {
        PlaySound_GH3(&tripSND, heroCHAN, &HERO.oldRect, 255, kNote, -1, -1);
        SetHeroFrameSet(fallforwFRAME, 2);
    }
    // Read after the flying hero has been given his knock-down frames, so the tests below go by
    // what he is now.
    const int16_t state = HERO.action;
    bool soundDue = false;
    if (In(state, {chopflyFRAME, chopturnFRAME})) {
        HeroPackTouchdown();
        return;
    }
    if (state == hitheadFRAME && HERO.nextAction == dizzyFRAME) {
        HeroDizzy(&HERO);
        return;
    }
    if (state == hitheadFRAME && HERO.nextAction == shakeFRAME) {
        HeroShake(&HERO);
        return;
    }
    if (In(state, {jumpFRAME, runjumpFRAME, landFRAME})) {
        soundDue = JumpLanding(alignIndex);
    } else if (IsHeavy()) {
        HeavyLanding();
    } else if (state == hitwallFRAME && (HERO.frameIndex == 0 || HERO.frameIndex == 2)) {
        BumpWallLanding();
    } else if (HERO.alive && !In(state, {fallforwFRAME, fallbackFRAME})) {
        if (state != hitwallFRAME) {
            if (HERO.nextAction == dizzyFRAME)
                HeroDizzy(&HERO);
            else
                HeroStand();
        }
        HERO.hSpeed = 0;
    }
    CommonEnd(soundDue);
}
