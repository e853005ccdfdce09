/*
 * Reads the controls for one tick and runs the hero's steps in a fixed order: aiming, up or down,
 * left or right, warp, weapon, duck, jump and last HeroActions_. The steps test HERO.action as
 * they come, so an earlier one can open or close a later one. duckKey, downKey and upKey start
 * each tick at 0, while teleportTrig and HERO.jumpLatch outlast it to tell a held control from a
 * new press. A frozen hero, or one throwing on the ground, leaves before the movement controls are
 * read.
 */
#include "game/hero/GH3_HeroActions.h"

#include <initializer_list>

#include "engine/app/QN_InputDevices.h"
#include "engine/core/QN_Strings.h"
#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/hero/GH3_ActionKey.h"
#include "game/hero/GH3_FlyingPack.h"
#include "game/hero/GH3_HeroActionUp.h"
#include "game/hero/GH3_HeroAim.h"
#include "game/hero/GH3_HeroBumps.h"
#include "game/hero/GH3_HeroDoors.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/hero/GH3_HeroItems.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroRun.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_HeroSteps.h"
#include "game/hero/GH3_HeroWeapons.h"
#include "game/hero/GH3_Stairs.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Markers.h"
#include "game/render/GH3_GameTicks.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_MaskProbes.h"

extern Level mainLEVEL;

uint8_t duckKey = 0;
uint8_t downKey = 0;
uint8_t upKey = 0;
uint8_t teleportTrig = 0;

namespace {

// The control slots of the profile's key numbers.
enum Control : int { kLeft, kRight, kUp, kDown, kAction, kDuck, kJump, kWarp, kWeapon };

constexpr uint8_t kSolidWall = 252;
constexpr int16_t kCatapultBowl = 330;
constexpr int16_t kRopeOnChainLift = 6;
constexpr int16_t kStatueMode = 5;
constexpr int16_t kFrozenMode = 12;
constexpr int16_t kMorningStar = 262;
constexpr uint8_t kNote = 60;
constexpr int8_t kDuckLesson = 5;
constexpr int8_t kWeaponLesson = 19;
constexpr int16_t kSecretWayDown = 0x192c;

// The control's key read (always, in the caller's order), then its pad flag.
bool Down(Control slot, uint8_t padFlag) {
    // A slot outside the list gives key -1, and PlayerKey is still called, so the sequence of
    // reads does not change. Going through uint8_t keeps a key number such as 200 from turning
    // into -56.
    const int16_t key = uint32_t(slot) < heroFILE.keyNums.Size()
                            ? int16_t(uint8_t(heroFILE.keyNums[uint32_t(slot)]))
                            : int16_t(-1);
    return PlayerKey(key) || padFlag;
}

// The hero stands within a..b of the centre of the piece cell under (h, v).
bool WithinPiece(int32_t cell, int16_t a, int16_t b) {
    const Rect r = mainLEVEL.GetPieceRect(cell);
    const short centre = CentreH(r);
    return centre + a < HERO.rect.left && HERO.rect.right < centre + b;
}

bool Frozen() {
    // Story mode freezes him only while inputsLOCK is off.
    return (storyMODE && !inputsLOCK) || gameQUIT || !HERO.on ||
           In(HERO.mode, {kStatueMode, kFrozenMode}) || HERO.colorTable == stoneTABLE;
}

void LetGoOfBar() {
    SetHeroFrameSet(FrameId::jumpFRAME, 5);
    HERO.timer = 0;
    HERO.hSpeed = 0;
    HERO.vSpeed = 4;
    HERO.flipH = HERO.facing == -1 ? 1 : 0;
    // The bottom is refitted from the top, so the change from hanging to jumping frames keeps his
    // upper edge in place before he is moved down 12 pixels.
    if (const Frame* frame = HERO.GetFrame(HERO.frameIndex))
        HERO.rect.bottom = short(HERO.rect.top + frame->frameRect.bottom - frame->frameRect.top);
    OffsetSprite_GH(HERO, 0, 12);
    // With oldRect equal to the moved rect, the 12 pixel shift does not show as a difference
    // between the two.
    HERO.oldRect = HERO.rect;
}

void DownActions() {
    using namespace FrameId;
    const short c = CentreH(HERO.rect);
    const short b = HERO.rect.bottom;
    if (HERO.action == hangbarFRAME)
        LetGoOfBar();
    if (HERO.action == ropeclimbFRAME && HERO.mode == kRopeOnChainLift)
        HeroFall(1, 0);
    if (helpSYST.allowStairs && In(HERO.action, {standFRAME, runFRAME}))
        CheckStairsDown();
    if (helpSYST.allowLadders && In(HERO.action, {standFRAME, runFRAME}))
        ClimbDownLadder();
    if (!HERO.moveH && !HERO.moveV && HERO.action == upstairFRAME)
        TurnOnStairs(int8_t(-HERO.facing), downstairFRAME);
    if (HERO.action == downstairFRAME)
        HERO.moveV = 1;
    if (In(HERO.action, {climbFRAME, ropeclimbFRAME}) && HERO.mode != kRopeOnChainLift) {
        HERO.moveV = 1;
        HERO.dirV = 1;
    }
    HeroPackDown();
    if (HERO.action == standFRAME) {
        const int32_t cell = mainLEVEL.GetPieceNumber(short(c - 8), short(b - 32));
        if (mainLEVEL.GetPiece(4, cell) == kSecretWayDown && WithinPiece(cell, -16, 32))
            HeroDuck();
    }
    HeroDownThroughDoors();
}

void UpOrDown() {
    // Down is read first and wins: when it acts, the up control is not even read in that tick.
    const bool down = Down(kDown, heroINPUT.down) && !HERO.sunk && !HERO.downBlocked;
    if (down) {
        downKey = 1;
        DownActions();
        return;
    }
    // A blocked down counts as up without any key, and so does being sunk while alive. The key
    // comes first in the test, so it is read in those cases too.
    const bool up = Down(kUp, heroINPUT.up) || HERO.downBlocked || (HERO.sunk && HERO.alive);
    if (up) {
        // A ducking hero under a low ceiling bumps his head first, and HeroActionUp then finds him
        // in the bump's frame set.
        CheckHeadBump();
        HeroActionUp();
    } else if (HERO.moveV) {
        // QuietClimbing runs later in this tick and takes the hold from 2 to 1; the next tick
        // takes it to 0 and stops the sound. A control pressed again in between keeps it playing.
        HERO.climbSoundHold = 2;
        // On stairs moveV is left standing, so letting go of the control does not end the movement
        // here.
        if (!In(HERO.action, {FrameId::downstairFRAME, FrameId::upstairFRAME}))
            HERO.moveV = 0;
    }
}

void QuietClimbing() {
    if (HERO.moveV || !In(HERO.action, {FrameId::climbFRAME, FrameId::ropeclimbFRAME}) ||
        HERO.climbSoundHold == 0)
        return;
    // The channel may be playing something else by now, so it is silenced only if climbSND is
    // still on it.
    if (--HERO.climbSoundHold == 0 && HERO.soundChan && HERO.soundChan->CurrentSound() == &climbSND)
        QuietChannel(HERO.soundChan);
}

void LeftOrRight() {
    if (HERO.jumpLock || HERO.sunk || PackBroken())
        return;
    const bool mirrored = heroFILE.videoFlipH != 0;
    // With both controls held left wins, and right is not read. A mirrored picture swaps the two
    // actions, not the order of the reads.
    if (Down(kLeft, heroINPUT.left)) {
        mirrored ? HeroRight(HERO) : HeroLeft(HERO);
    } else if (Down(kRight, heroINPUT.right)) {
        mirrored ? HeroLeft(HERO) : HeroRight(HERO);
    } else {
        HeroStop(HERO);
    }
}

bool RefusesWarp() {
    for (const char* name : {"Ante Room ll", "Ante Room", "Great Hall"}) {
        if (EqualStr(levelNAME, name))
            return true;
    }
    return false;
}

void Warp() {
    if (!helpSYST.allowTeleport)
        return;
    if (!Down(kWarp, heroINPUT.teleport)) {
        teleportTrig = 0;
        return;
    }
    // A hero with a weapon leaves before the latch is set, so a control still held can act later,
    // once the weapon is gone.
    if (teleportTrig || HERO.HasWeapon(0))
        return;
    if (RefusesWarp()) {
        PlaySound(&barrierSND[0], NextChan(), kNote);
    } else if (In(HERO.action, {FrameId::standFRAME, FrameId::runFRAME}) &&
               heroFILE.info.warps > 0) {
        --heroFILE.info.warps;
        DisplayWarps();
        helpSYST.EnableAll();
        HeroTeleport();
    }
    // Set after a refusal too, and when his action or the lack of warps prevented it: he must let
    // go before another try.
    teleportTrig = 1;
}

void CountDuckLesson() {
    if (!helpSYST.active)
        return;
    if (helpSYST.stage == kDuckLesson) {
        LessonChime();
        helpSYST.NextStage(GameSecs(0.5f));
    } else if (helpSYST.stage == kWeaponLesson && !helpSYST.duckDone) {
        LessonChime();
        helpSYST.duckDone = 1;
        // Ducking is one of three tasks in this lesson stage. The count is shared with
        // SwingLessonStep, and whichever task brings it to 3 moves the lesson on.
        if (++helpSYST.count == 3)
            helpSYST.NextStage(GameSecs(1.0f));
    }
}

void StartDuck(int16_t id) {
    SetHeroFrameSet(id);
    OffsetSprite(HERO, int16_t(2 * HERO.facing), 0);
    HERO.hSpeed = 0;
    HERO.animDir = 1;
    HERO.stayLow = 0;
}

void Duck() {
    using namespace FrameId;
    Weapon* weapon = HERO.HasWeapon(0);
    // With the morning star he ducks only while the action control is held as well. This is tested
    // before allowDuck.
    if (weapon && weapon->action == kMorningStar && HERO.action == mstarStand &&
        Down(kDuck, heroINPUT.duck) && Down(kAction, heroINPUT.action))
        StartDuck(weapduckFRAME);
    if (!helpSYST.allowDuck || HERO.sunk)
        return;
    const bool duckDown = Down(kDuck, heroINPUT.duck);
    // In the kCatapultBowl mode he goes on to the ducking branch without the control being down.
    if (!duckDown && HERO.mode != kCatapultBowl) {
        // Letting go brings a crawling hero back to the duck only when stayLow is set and the
        // ceiling leaves room; otherwise he stays in the crawl.
        if (HERO.action == crawlFRAME && HERO.stayLow && !LowCeiling()) {
            HERO.animDir = 1;
            SetHeroFrameSet(duckFRAME, 2, HeroAnchorH::front);
            HERO.hSpeed = 0;
        }
    } else if (In(HERO.action, {standFRAME, weapstandFRAME})) {
        StartDuck(HERO.HasWeapon(0) ? weapduckFRAME : duckFRAME);
        CountDuckLesson();
    }
}

void Jump() {
    if (!helpSYST.allowJump || levelEXTRA.airborne)
        return;
    if (!Down(kJump, heroINPUT.jump)) {
        HERO.jumpLatch = 0;
        return;
    }
    // Comes before the action test: a hero ducking under a low ceiling is put into the bump's
    // frames and so does not jump.
    CheckHeadBump();
    using namespace FrameId;
    const bool canJump =
        In(HERO.action, {standFRAME, runFRAME, swingFRAME, hangbarFRAME, ropeclimbFRAME}) ||
        (HERO.action == duckFRAME && HERO.animDir == 1 && !LowCeiling());
    if (!HERO.jumpLatch && !HERO.jumpDelay && !HERO.sunk && canJump)
        HeroJump(HERO);
}

} // namespace

void PassOverRecordingNotice() {
    FlushInputs();
    teleportTrig = 1;
    HoldEscapeUntilLetGo();
    helpSYST.boxClosed = 1;
}

bool LowCeiling() {
    const short c = CentreH(HERO.rect);
    const short t = HERO.rect.top;
    const int8_t f = HERO.facing;
    for (short v : {short(t - 16), short(t - 8), t})
        for (short h : {short(c + 14 * f), c, short(c - 6 * f)})
            if (WallPixel(h, v) >= kSolidWall)
                return true;
    return false;
}

void HeroActions() {
    duckKey = downKey = upKey = 0;
    CountDownStatsDelay();
    if (Frozen())
        return;
    // Read before aiming, because a bomb laid in flight asks for duckKey.
    if (Down(kDuck, heroINPUT.duck))
        duckKey = 1;
    if (helpSYST.allowAim && !PackBroken())
        HeroAimMouse();
    else
        heroFILE.info.aimMode = 0;
    // A throw on the ground, or the first tick of a charge, ends the tick here: no other control
    // is read and the delays below do not count down.
    if ((heroFILE.info.mouseAction && !HERO.flying) || heroFILE.info.aimMode == 1)
        return;
    UpOrDown();
    QuietClimbing();
    LeftOrRight();
    HERO.swingJump = 0;
    if (HERO.hitDelay > 0)
        --HERO.hitDelay;
    if (HERO.smokeDelay > 0)
        --HERO.smokeDelay;
    Warp();
    using namespace FrameId;
    // The delay stands still while he jumps or lands, so it is counted from the end of the
    // landing.
    if (HERO.jumpDelay != 0 && !In(HERO.action, {jumpFRAME, runjumpFRAME, landFRAME}))
        --HERO.jumpDelay;
    if (helpSYST.allowWeapon && Down(kWeapon, heroINPUT.weapon))
        ToggleWeapon();
    Duck();
    Jump();
    HeroActions_();
}
