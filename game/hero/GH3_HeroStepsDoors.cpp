// The hero's steps at the objects he faces and through doors: 176 pulling a
// chain, 177 a lever, 181 working an object (doors, locks, switch pieces,
// the Invaders cabinet, the telescope, the cogwheel, the slot machine), 201
// reaching into his pocket, 230 using a key, 195 walking into a doorway,
// 185 and 186 crawling into a low exit.
#include <algorithm>

#include "engine/app/QN_Keys.h"
#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/bosses/GH3_Telescope.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_HeroSteps.h"
#include "game/mechanisms/GH3_Doors.h"
#include "game/mechanisms/GH3_Switches.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_GameClock.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Markers.h"
#include "game/render/GH3_GameTicks.h"
#include "game/world/GH3_HedgeMaze.h"
#include "game/world/GH3_RoomEntry.h"

// Plays the hero's part at chains, levers, doors and other objects, and walks or crawls him out of
// a room, one small step per call. HeroSteps_Doors picks the handler from HERO.action, and the
// handlers keep their place between calls in HERO's frameIndex, animDir, animCount, timer and
// mode. The pocket leads on to the key or straight to the object, and the key leads to the object,
// with mode carrying what he is working on through the chain. The two passages lower fadeLevel
// call by call and end in a room change.
extern Level mainLEVEL;

namespace {

using namespace FrameId;

// Zero is also what a cleared mode holds, since PullChain and Threshold write 0. A mode of 0
// therefore reads as a door in WorkObject and ReachPocket.
constexpr int16_t kDoor = 0;
constexpr int16_t kInvaders = 13;
constexpr int16_t kTelescope = 14;
// Marks a finished try: ReachPocket stores it when nothing was paid or used, and WorkObject after
// the telescope.
constexpr int16_t kGiveUp = 202;
constexpr int16_t kSquareDoor = 11096;
constexpr int16_t kDownStairs = 161;
constexpr int16_t kUpStairs = 162;
constexpr uint16_t kThreshold = 9338;
constexpr int kActionSlot = 4;
constexpr int8_t kDoorLesson = 2;
constexpr uint8_t kNote = 60;
constexpr float kArmLeftStop = 315.0f;
constexpr float kArmRightStop = 355.0f;

// Takes a difference, not a target frame. Callers that want a fixed frame pass the target minus
// the current one, as in 3 - HERO.frameIndex.
void Step(int8_t by, HeroAnchorH h = HeroAnchorH::centre) {
    HERO.frameIndex = int8_t(HERO.frameIndex + by);
    ReanchorHero(HERO, h);
}

void Sound(SndCommand2* sound, int16_t volume = 255) {
    PlaySound_GH3(sound, heroCHAN, &HERO.drawRect, volume, kNote, -1, -1);
}

// Back out of the room and stand.
void TurnBackOut() {
    SetHeroFrameSet(turnbackFRAME, 1);
    // HeroSteps_Doors has no case for turnbackFRAME, so the handler that calls this is done with
    // him; animDir -1 plays the turn backwards from frame 1.
    HERO.nextAction = standFRAME;
    HERO.animDir = -1;
}

// True while either the input's action flag or the player's own action key is down. A key list too
// short to have the slot yields -1 instead of reading past its end, and the uint8_t cast keeps key
// codes above 127 from turning negative.
bool ActionHeld() {
    const int16_t key = uint32_t(kActionSlot) < heroFILE.keyNums.Size()
                            ? int16_t(uint8_t(heroFILE.keyNums[kActionSlot]))
                            : int16_t(-1);
    const bool keyDown = PlayerKey(key) != 0;
    return heroINPUT.action != 0 || keyDown;
}

bool Night() {
    const Time& t = gameTIME;
    // Night runs from 18:15 through 4:59, so 18:14 and 5:00 both count as day.
    return t.hour >= 19 || (t.hour == 18 && t.minute >= 15) || t.hour <= 4;
}

// ---- 176 and 177 ----------------------------------------------------------------------------

void PullChain() {
    // The timer holds the chain down: after the turn at frame 2, three calls only count 3 down to
    // 0, and the fourth starts back up.
    if (HERO.timer != 0) {
        --HERO.timer;
        return;
    }
    if (HERO.animDir == 1) {
        if (HERO.frameIndex < 2) {
            Step(1);
        } else {
            HERO.animDir = -1;
            HERO.timer = 3;
        }
    } else if (HERO.frameIndex > 0) {
        Step(-1);
    } else {
        TurnBackOut();
        HERO.mode = 0;
    }
}

void PullLever() {
    if (HERO.timer != 0) {
        --HERO.timer;
        return;
    }
    const int8_t f = HERO.facing;
    if (HERO.animDir == 1) {
        // The turn takes a call of its own, so frame 4 shows for one extra step before the lever
        // is let go.
        if (HERO.frameIndex >= 4) {
            HERO.animDir = -1;
            return;
        }
        Step(1);
        // The shift belongs to the frame just reached, since Step has already run. From frame 0
        // the shifts are 10, 2, 0 and -7, mirrored by his facing.
        const int8_t by = HERO.frameIndex == 1   ? 10
                          : HERO.frameIndex == 2 ? 2
                          : HERO.frameIndex == 4 ? -7
                                                 : 0;
        OffsetSprite(HERO, short(by * f), 0);
    } else if (HERO.frameIndex == 4) {
        Step(-1);
        // Cancels the -7 of frame 4 on the way back to frame 3; the next call finds frame 3 and
        // turns him out.
        OffsetSprite(HERO, short(7 * f), 0);
    } else {
        TurnBackOut();
    }
}

// ---- 181 ------------------------------------------------------------------------------------

void TrainingDoorLesson() {
    if (!helpSYST.active || helpSYST.stage != kDoorLesson)
        return;
    LessonChime();
    helpSYST.NextStage(GameSecs(1.0f));
}

// The cog in slot index turns a notch toward the hero's side, unless the
// catapult's arm is already at that end of its travel.
void TurnCog() {
    if (HERO.index < 0 || HERO.index >= kExtras)
        return;
    SpriteGH& cog = _EXTRA[HERO.index];
    // A hero standing left of the cog's centre turns it by -1, otherwise by 1; equal centres count
    // as 1.
    const int8_t dir = CentreH(HERO.rect) < CentreH(cog.rect) ? -1 : 1;
    const float angle = CATAPULT.quad.angle;
    // The match is exact, so the arm counts as stopped just at 315 or 355 and not near them. This
    // test comes before the slot is checked, so the groan does not depend on the cog still being
    // there.
    if ((dir == -1 && angle == kArmLeftStop) || (dir == 1 && angle == kArmRightStop)) {
        Sound(&groanSND);
        HERO.animCount = 8;
        return;
    }
    // A slot that no longer holds the cog turns nothing.
    if (!cog.on || cog.action != cogwheelFRAME)
        return;
    cog.animDir = dir;
    Sound(&cogwheelSND);
}

void FirstMove() {
    const int16_t kind = HERO.mode;
    // Lands on frame 1 from whatever frame he is on: frame 0 moves by 1, frame -1 by 2. WorkObject
    // then sees a frame above 0 and goes on to the second half.
    Step(int8_t(1 - HERO.frameIndex));
    if (kind == slotsFRAME) {
        PlayLevelSound_GH3(&coinSND, heroCHAN, &HERO.rect, 255, kNote, -1, -1);
        // ReachPocket lets him on to the slot machine with more than 4 rocks, so 5 rocks become 0
        // and the unsigned count does not wrap.
        heroFILE.info.rocks = uint8_t(heroFILE.info.rocks - 5);
        DisplayRocks();
        HERO.animCount = 1;
    } else if (kind == kDoor && !heroFILE.info.doorLocked) {
        if (HERO.emitterPiece == kSquareDoor)
            OpenSquareDoor(HERO.cell, 0);
        else
            OpenDoor(HERO.cell, 0);
        TrainingDoorLesson();
        HERO.animCount = 4;
    } else if (kind == kDoor) {
        Sound(&keySND);
        OpenLock(HERO.cell);
        HERO.animCount = 4;
    } else if (kind == cogwheelFRAME) {
        TurnCog();
    }
}

void WorkObject() {
    const int16_t kind = HERO.mode;
    if (HERO.animDir == 1) {
        // These kinds act on the way in, in FirstMove, and need a second call to come back. The
        // others act at once on the first call. A door runs frame 0 to 1, back to 0, then turns
        // out over three calls.
        const bool twoStep = kind == kDoor || kind == cogwheelFRAME || kind == slotsFRAME;
        if (HERO.frameIndex <= 0 && twoStep) {
            FirstMove();
            return;
        }
        // Reversed before the act, because two of the branches below can change the room and the
        // hero with it.
        HERO.animDir = -1;
        if (kind == kDoor || kind == cogwheelFRAME) {
            Step(-1);
        } else if (kind == kInvaders) {
            secretDelay = 30;
            GoToLevel("Invaders"_p, 0, 0);
        } else if (kind == kTelescope) {
            if (Night())
                LookTelescope();
            else
                HERO.animCount = int8_t(GameSecs(1.0f));
            HERO.mode = kGiveUp;
        } else {
            DoSwitchPiece(uint16_t(HERO.cell), 0);
        }
    } else if (HERO.animDir == -1) {
        // With the action still held, the cog goes round again: animDir 1 at frame 0 leads back
        // into FirstMove and another notch.
        if (kind == cogwheelFRAME && ActionHeld())
            HERO.animDir = 1;
        else
            TurnBackOut();
    }
}

// ---- 201 and 230 ----------------------------------------------------------------------------

void ReachPocket() {
    // Two reaches share this frame set: frames 0 to 2 are the first, 3 to 5 the second. Each goes
    // up, reverses at its last frame and comes back, and what he found is decided at frame 0.
    HERO.animCount = 1;
    if (HERO.animDir == 1) {
        Step(1);
        if (HERO.frameIndex == 2 || HERO.frameIndex == 5)
            HERO.animDir = -1;
        return;
    }
    if (HERO.animDir != -1)
        return;
    if (HERO.frameIndex == 0) {
        // The key is taken from his count as soon as it comes out, before the lock is worked. mode
        // stays kDoor so that WorkObject later knows what to do.
        if (heroFILE.info.keys > 0 && HERO.mode == kDoor) {
            SetHeroFrameSet(usekeyFRAME, 0, HeroAnchorH::front);
            HERO.animCount = 1;
            --heroFILE.info.keys;
            DisplayKeys();
        } else if (HERO.mode == slotsFRAME && heroFILE.info.rocks > 4) {
            SetHeroFrameSet(opendoorFRAME, 0);
        } else {
            // Nothing useful in the first reach: from frame 0 he jumps to 3, plays 4, 5, 4, 3 and
            // then gives up.
            Step(3);
        }
        HERO.animDir = 1;
    } else if (HERO.frameIndex == 3) {
        TurnBackOut();
        HERO.prevAction = reachpocketFRAME;
        // Overrides the 1 set at the top, so the turn away does not wait on it.
        HERO.animCount = 0;
        HERO.mode = kGiveUp;
    } else {
        Step(-1);
    }
}

// Runs frames 0, 1, 2 forward, back to 1, then jumps to 3 and hands over to opendoorFRAME. The
// pixel against his facing on reaching frame 3 is returned at the handover, so the two shifts
// cancel.
void UseKey() {
    const HeroAnchorH front = HeroAnchorH::front;
    if (HERO.animDir == 1) {
        if (HERO.frameIndex <= 1) {
            Step(1, front);
            if (HERO.frameIndex == 2) {
                HERO.animCount = 5;
                HERO.animDir = -1;
            }
        } else if (HERO.frameIndex == 3) {
            SetHeroFrameSet(opendoorFRAME, 0);
            OffsetSprite_GH(HERO, HERO.facing, 0);
        }
    } else if (HERO.animDir == -1) {
        if (HERO.frameIndex == 2) {
            Step(-1, front);
        } else {
            Step(int8_t(3 - HERO.frameIndex), front);
            OffsetSprite_GH(HERO, short(-HERO.facing), 0);
            HERO.animDir = 1;
        }
    }
}

// ---- 195, 185 and 186 -------------------------------------------------------------------------

// The room change that ends a passage; the new room's hero is as entry made
// him, so nothing of the old one is touched after it.
void LeaveBy(int16_t id, uint8_t custom) {
    HERO.behindFlag = 0;
    HERO.linkedSprite = nullptr;
    GoToLevel(nullptr, id, custom);
}

// A passage on stairs: 2 px a step at the given steps (going forward, then
// back), and the stair step at stairStep.
void StairShift(int8_t forward, int8_t back, int8_t stairStep) {
    if (HERO.mode != kUpStairs && HERO.mode != kDownStairs)
        return;
    // Screen y grows downwards, so -2 lifts him on the way up and 2 lowers him on the way down.
    const short by = HERO.mode == kUpStairs ? -2 : 2;
    if ((HERO.frameIndex == forward && HERO.animDir == 1) ||
        (HERO.frameIndex == back && HERO.animDir == -1))
        OffsetSprite_GH(HERO, 0, by);
    // This shift ignores direction, so it comes on both passes through stairStep when the walk
    // runs forward and back.
    if (HERO.frameIndex == stairStep)
        OffsetSprite_GH(HERO, 0, short(HERO.stairStepV));
}

// One cycle shows frames 1, 2, 3, 4, 3, 2, 1, 0. Going forward he shifts 2 px at frames 2 and 3,
// coming back -2 px at 2 and 1, so he ends a cycle where he began.
void WalkOnTheSpot() {
    if (HERO.animDir == 1) {
        if (HERO.frameIndex <= 3) {
            Step(1);
            if (HERO.frameIndex == 2 || HERO.frameIndex == 3)
                OffsetSprite(HERO, 2, 0);
        } else {
            Step(int8_t(3 - HERO.frameIndex));
            HERO.animDir = -1;
        }
    } else if (HERO.animDir == -1) {
        if (HERO.frameIndex > 0) {
            Step(-1);
            if (HERO.frameIndex == 1 || HERO.frameIndex == 2)
                OffsetSprite(HERO, -2, 0);
        } else {
            Step(1);
            HERO.animDir = 1;
        }
    }
}

// The stair door's threshold: once it is under him he stands on its line
// and starts to fade.
void Threshold() {
    // 32 means the fade has not begun; once it drops to 31 this search stops for good during the
    // walk.
    if (HERO.fadeLevel != 32)
        return;
    const int32_t cell =
        mainLEVEL.GetPieceNumber(short(CentreH(HERO.rect) - 16), short(HERO.rect.bottom - 2));
    // The cell is checked before it is used as an index. 0xFFFF stands for no piece and differs
    // from kThreshold, so GetPieceRect below is reached just with a valid cell.
    const bool inRoom = cell >= 0 && cell < mainLEVEL.NumPieces();
    const uint16_t piece = inRoom ? mainLEVEL.GetPiece(3, cell) : uint16_t(0xFFFF);
    // A threshold that never comes: once his top reaches the room's top
    // the fade starts all the same, so the walk ends.
    const bool atTop = HERO.rect.top <= mainLEVEL.levelRect.top;
    if (piece != kThreshold && !atTop)
        return;
    if (piece == kThreshold)
        CentreHeroOn(HERO, CentreH(HERO.rect), short(mainLEVEL.GetPieceRect(cell).bottom - 23));
    // Clearing the mode stops StairShift from the next call on, which keeps him on the threshold's
    // line while he fades.
    HERO.mode = 0;
    HERO.fadeLevel = 31;
}

void EnterDoor() {
    WalkOnTheSpot();
    StairShift(1, 3, 2);
    Threshold();
    if (HERO.frameIndex == 2) {
        Sound(&stepSND[0], HERO.stepVolume);
        // Footsteps get quieter once the fade has begun: a volume of 255 goes 191, 127, 63, then
        // is held at 0.
        if (HERO.fadeLevel <= 31)
            HERO.stepVolume = int16_t(std::max(0, HERO.stepVolume - 64));
    }
    // In the maze he leaves as soon as the level is 15 or less, not at 0. CalcMazeRoom has to run
    // before the exit code is read below.
    if (HERO.fadeLevel <= 15 && inMAZE) {
        CalcMazeRoom(1);
    } else if (HERO.fadeLevel <= 31) {
        if (HERO.fadeLevel > 0) {
            // From 31 the level drops straight to 16 and then by one a call, down to 0; the call
            // that finds 0 leaves the room.
            HERO.fadeLevel = HERO.fadeLevel > 16 ? 16 : uint8_t(HERO.fadeLevel - 1);
            return;
        }
    } else {
        return;
    }
    HeroStand();
    HERO.alive = 1;
    LeaveBy(heroFILE.info.exitCode, mainLEVEL.builtIn ? 0 : 1);
}

void CrawlTurn() {
    if (HERO.animDir != 1)
        return;
    if (HERO.frameIndex <= 0) {
        ++HERO.frameIndex;
        OffsetSprite_GH(HERO, short(4 * HERO.facing), 0);
    } else {
        SetHeroFrameSet(crawlenterFRAME, 0);
    }
    ReanchorHero(HERO);
}

void CrawlIn() {
    // The crawl cycles through frames 1, 2, 1, 0, so the sound comes twice a cycle, each time 64
    // quieter.
    if (HERO.frameIndex == 1) {
        Sound(&crawlSND, HERO.stepVolume);
        HERO.stepVolume = int16_t(std::max(0, HERO.stepVolume - 64));
    }
    if (HERO.animDir == -1) {
        Step(int8_t(-HERO.frameIndex));
        HERO.animDir = 1;
    } else if (HERO.animDir == 1) {
        if (HERO.frameIndex <= 1) {
            Step(1);
        } else {
            Step(-1);
            HERO.animDir = -1;
        }
    }
    if (HERO.fadeLevel == 0) {
        SetHeroFrameSet(duckFRAME, 2);
        HERO.alive = 1;
        HERO.animDir = -1;
        // For a crawl HERO.index holds the id of the room to enter, not a slot as in TurnCog. His
        // pose is set before the call, and the return keeps the fade and stair shift off the new
        // room's hero.
        LeaveBy(HERO.index, 0);
        return;
    }
    // From 32 the level goes 12, 10, 8 and so on to 0 in seven calls, and the eighth leaves. The
    // max stops an odd level from wrapping below zero.
    HERO.fadeLevel = HERO.fadeLevel > 12 ? 12 : uint8_t(std::max(0, HERO.fadeLevel - 2));
    HERO.animCount = 1;
    StairShift(0, 2, HERO.mode == kUpStairs ? 2 : 1);
}

} // namespace

void HeroSteps_Doors() {
    // The action is read once per call, so a handler that switches to another frame set hands over
    // on the next call, not in this one.
    switch (HERO.action) {
    case pullchainFRAME:
        PullChain();
        break;
    case pullswitchFRAME:
        PullLever();
        break;
    case opendoorFRAME:
        WorkObject();
        break;
    case reachpocketFRAME:
        ReachPocket();
        break;
    case usekeyFRAME:
        UseKey();
        break;
    case enterdoorFRAME:
        EnterDoor();
        break;
    case dturnbackFRAME:
        CrawlTurn();
        break;
    case crawlenterFRAME:
        CrawlIn();
        break;
    default:
        break;
    }
}
