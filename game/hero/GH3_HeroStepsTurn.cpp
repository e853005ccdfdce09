// The turns toward the viewer (189) and into the room (190), and what
// starts when a turn is done, with the entry effects of the actions they
// start (doors, passages, pedestals, weapons, chains and levers, the tube,
// the water splash, the warp and the armour).
#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/ending/GH3_Tavrin.h"
#include "game/enemies/GH3_Eyes.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/hero/GH3_HeroItems.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_HeroSteps.h"
#include "game/hero/GH3_HeroWeapons.h"
#include "game/mechanisms/GH3_Switches.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_ShellLink.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Markers.h"
#include "game/objects/GH3_Weapons.h"
#include "game/render/GH3_GameTicks.h"
#include "game/world/GH3_HedgeMaze.h"
#include "game/world/GH3_RoomEntry.h"

// Plays the hero's two-frame turns and starts whatever nextAction asks for once a turn is done.
// HeroSteps_Turn picks the path from action and animDir: animDir 1 turns him toward the viewer or
// into the room, and -1 turns him back out. Turning in runs an entry effect for the action that
// has just started, which may play sounds, spend a key, take a weapon or place him on a ladder.
// Callers must therefore set nextAction, animDir and mode before the turn begins. The backward
// half of the forward turn also serves the prince.
extern Level mainLEVEL;

namespace {

using namespace FrameId;

constexpr uint8_t kNote = 60;
constexpr int16_t kStareMode = 5;
constexpr int16_t kStatueMode = 7;
constexpr int16_t kArmourMode = 12;
constexpr int16_t kTubeMode = 9;
constexpr int16_t kHoldBackMode = 228;
constexpr int16_t kMorningStar = 262;
constexpr int16_t kCrossbow = 334;
constexpr int8_t kRackLesson = 18;
constexpr int16_t kHandbookMode = 11;
constexpr int16_t kKeyboardMode = 8;
constexpr int16_t kInvadersMode = 13;
constexpr int16_t kStuckMode = 15;
constexpr int16_t kGiveUpMode = 202;
constexpr int16_t kUsedKeyMode = 3;
constexpr int16_t kUpStairs = 162;
constexpr uint16_t kStairDoor = 9594;

// In these modes the hero stays turned to the viewer: TurnForward stops at frame 1 without
// starting the next action, and TurnOut restarts the forward turn if that is what comes next.
bool Held(int16_t mode) {
    return mode == kStareMode || mode == kStatueMode || mode == kArmourMode;
}

bool Standing(int16_t action) {
    return action == standFRAME || action == weapstandFRAME || action == mstarStand;
}

// The action change without re-anchoring; the morning star's standing
// pseudo-action shows the standing frames, and no next action stands.
void StartWithoutAnchor(int16_t next) {
    const int16_t id = next ? next : int16_t(standFRAME);
    HERO.prevAction = HERO.action;
    // Only the frames are swapped for the morning star: action keeps mstarStand, so code testing
    // the action can still tell the two stands apart.
    HERO.SetFrame(FrameSetHead(id == mstarStand ? int16_t(standFRAME) : id));
    HERO.action = id;
    HERO.frameIndex = 0;
    HERO.animCount = 0;
    HERO.DisableParts();
}

void StartNext() {
    // Read before the frame set changes, because the pedestal action has to remain visible in
    // prevAction after the new action has started.
    const int16_t before = HERO.prevAction;
    if (HERO.nextAction == 0) {
        HeroStand();
        return;
    }
    SetHeroFrameSet(HERO.nextAction, 0);
    if (before == orbgetFRAME)
        HERO.prevAction = orbgetFRAME;
}

// ---- 189 forward -----------------------------------------------------------------------------

// The shaken-off water splashes from the first free extra slot, and the
// water tint fades from the hero.
void WaterSplash() {
    // extraNum is shared, and the search leaves it on the slot used. If no slot is free it ends at
    // -1, and the hero's colours and water fade are left alone as well.
    for (extraNum = kExtras - 1; extraNum >= 0; --extraNum) {
        SpriteGH& splash = _EXTRA[extraNum];
        if (splash.on)
            continue;
        splash.Reset();
        splash.prevAction = splash.action;
        splash.SetFrame(FrameSetHead(splashFRAME));
        splash.action = splashFRAME;
        splash.frameIndex = 0;
        splash.animCount = 0;
        splash.DisableParts();
        if (const Frame* frame = CurrentFrame(splash)) {
            // The frame-sized rect is worked out first, centred 12 px above the hero's middle. The
            // old rect is then put back so that OffsetSprite applies the full distance between the
            // two centres, and the exact new rect is stored last.
            const Rect before = splash.rect;
            CenterRectToFrame(&splash.rect, CentreH(HERO.rect), short(CentreV(HERO.rect) - 12),
                              *frame);
            const Rect after = splash.rect;
            splash.rect = before;
            OffsetSprite(splash, short(CentreH(after) - CentreH(before)),
                         short(CentreV(after) - CentreV(before)));
            splash.rect = after;
        }
        splash.Activate();
        splash.sizeScale = 0;
        ResetHeroColors();
        HERO.colorTable2 = waterTABLE;
        HERO.fadeCount = 32;
        return;
    }
}

// Out through a front door toward the viewer: the courtyard, or the maze's
// way out. The new room's hero is as entry made him.
void OutThroughFrontDoor() {
    HeroStand();
    // This has to come before the test of inMAZE, which decides between the courtyard and another
    // maze room.
    CalcMazeRoom(-1);
    if (!inMAZE)
        GoToLevel("Courtyard"_p, 0, 0);
    else
        GoToLevel(nullptr, -1, mainLEVEL.builtIn ? 0 : 1);
}

void TurnForward() {
    if (HERO.frameIndex == 0) {
        HERO.frameIndex = 1;
        ReanchorHero(HERO, HeroAnchorH::front);
        // The armour is put on in the call that shows frame 1; later calls stop at the Held test,
        // so it is not repeated.
        if (HERO.mode == kArmourMode)
            HeroGetArmor();
        return;
    }
    if (Held(HERO.mode))
        return;
    // In the tube he waits out the timer at frame 1 and then falls, with 32 taken off his vertical
    // speed and a fresh timer of 15.
    if (HERO.mode == kTubeMode) {
        if (HERO.timer != 0) {
            --HERO.timer;
            return;
        }
        SetHeroFrameSet(fallFRAME, 0);
        HERO.vSpeed -= 32;
        HERO.timer = 15;
        return;
    }
    if (HERO.nextAction == enterdoorFRAME) {
        OutThroughFrontDoor();
        return;
    }
    if (HERO.nextAction == storeweapFRAME)
        AlignNextAction(&HERO, storeweapFRAME, 0, 6, -1);
    else
        StartNext();
    // The extras go by HERO.action, not nextAction, because that is the action which has really
    // started: StartNext stands him when nextAction is 0.
    if (HERO.action == putawayFRAME) {
        OffsetSprite(HERO, short(-2 * HERO.facing), 0);
        HERO.timer = 1;
    } else if (HERO.action == shakeFRAME) {
        WaterSplash();
    } else if (HERO.action == teleportFRAME) {
        HeroTeleport();
    } else if (HERO.action == giveupFRAME) {
        HERO.animCount = 1;
    }
}

// ---- 190 backward: out of the room -----------------------------------------------------------

void RestartForwardTurn() {
    // The restarted turn faces right without a flip. The 4 px shift depends on the old facing, so
    // it must be made before facing is overwritten.
    if (HERO.facing == -1)
        OffsetSprite(HERO, 4, 0);
    HERO.facing = 1;
    HERO.flipH = 0;
    SetHeroFrameSet(turnforwFRAME, 0);
    HERO.animDir = 1;
    HERO.headPose = -1;
    HERO.vSpeed = HERO.hSpeed = 0;
    HERO.alive = 0;
    HERO.immune = 1;
    DisableEyes();
}

// The argument is the action from before the turn, since HERO.prevAction has been overwritten by
// now. Coming from the pocket reach or the shield rack, or in mode giveupFRAME, he gives up
// instead of standing.
void StandAfterTurn(int16_t p) {
    if (p == reachpocketFRAME || p == shieldgetFRAME || HERO.mode == giveupFRAME) {
        HeroGiveUp();
        OffsetSprite(HERO, short(-2 * HERO.facing), 0);
        return;
    }
    HeroStand();
    if (HERO.action == weapstandFRAME) {
        if (Weapon* weapon = HERO.HasWeapon(0))
            weapon->drawPass = 1;
    } else {
        const Weapon* weapon = HERO.HasWeapon(0);
        const bool morningStar = weapon && weapon->action == kMorningStar;
        // The shift is against his facing: 5 px with the morning star in hand, 2 px otherwise.
        // Facing left with no weapon, for example, he moves 2 px right.
        OffsetSprite(HERO, short((morningStar ? -5 : -2) * HERO.facing), 0);
        HERO.hSpeed = 0;
    }
    // Mode 7 has to outlast this stand; AnimateHero_TurnForw clears it when he later turns back
    // from the viewer.
    if (HERO.mode != kStatueMode)
        HERO.mode = 0;
    HERO.prevAction = 0;
}

void TurnOut() {
    // Mode 228 freezes the turn at its current frame until the mode is changed elsewhere.
    if (HERO.mode == kHoldBackMode)
        return;
    if (HERO.frameIndex == 1) {
        HERO.frameIndex = 0;
        ReanchorHero(HERO, HeroAnchorH::front);
        return;
    }
    // Saved first because StartWithoutAnchor replaces prevAction with the turn itself.
    const int16_t p = HERO.prevAction;
    StartWithoutAnchor(HERO.nextAction);
    if (HERO.action == turnforwFRAME && Held(HERO.mode)) {
        RestartForwardTurn();
        return;
    }
    // A turn made for aiming gives a backward speed of 3 against his facing. Plain standing clears
    // it again in StandAfterTurn.
    HERO.hSpeed = heroFILE.info.aimTurned ? -3 * HERO.facing : 0;
    if (Standing(HERO.action))
        StandAfterTurn(p);
}

// ---- 190 forward: into the room --------------------------------------------------------------

struct LadderStart {
    int16_t pieces[6];
    // First climbing frame for a match in this row.
    int8_t step;
    // Vertical shift applied before re-anchoring. StartLadder then adds -8, so 6 gives 2 px up in
    // total and 2 gives 6 px up.
    int8_t dv;
};
constexpr LadderStart kLadderStarts[] = {
    {{3192, 3193, 3198, 3199, 3707, 3708}, 0, 6},
    {{3195, 3196, 3448, 3449, 3454, 3455}, 2, 6},
    {{3451, 3452, 3704, 3705, 3710, 3711}, 1, 2},
};

// Looks HERO.cell up in the table to choose the climbing frame and height. A value of 3451, for
// instance, gives frame 1 and shifts of +2 and -8. Without a match the frame stays as it is and
// only the -8 applies.
void StartLadder() {
    OffsetSprite_GH(HERO, short(-2 * HERO.facing), 0);
    for (const LadderStart& start : kLadderStarts) {
        for (int16_t piece : start.pieces) {
            if (HERO.cell != piece)
                continue;
            HERO.frameIndex = start.step;
            OffsetSprite_GH(HERO, 0, start.dv);
            ReanchorHero(HERO);
            OffsetSprite_GH(HERO, 0, -8);
            return;
        }
    }
    ReanchorHero(HERO);
    OffsetSprite_GH(HERO, 0, -8);
}

void ClimbSound() {
    HERO.soundChan = FreeChan();
    PlaySound_GH3(&climbSND, HERO.soundChan, &HERO.drawRect, 255, kNote, -1, -1);
}

void EnterLadderTop() {
    // Going up plays the end of the climb forward from frame 0; going down enters it at frame 2
    // and plays it backward, 8 px lower. With dirV 0 nothing is changed.
    if (HERO.dirV == -1) {
        SetHeroFrameSet(endclimbFRAME, 0);
        if (HERO.stairState == 0 && HERO.soundDelay == 0)
            ClimbSound();
        HERO.animDir = 1;
    } else if (HERO.dirV == 1) {
        HERO.frameIndex = 2;
        ReanchorHero(HERO);
        OffsetSprite_GH(HERO, short(-2 * HERO.facing), 8);
        HERO.animDir = -1;
        if (HERO.stairState == 0) {
            ClimbSound();
            HERO.soundDelay = 6;
        } else {
            // On stairs a rung sound replaces the climbing sound, at note 47 or 48 by chance so
            // that steps vary.
            const uint8_t note = uint8_t(47 + (SubRandom() & 1));
            PlaySound_GH3(&rungSND, heroCHAN, &HERO.drawRect, 256, note, -1, -1);
        }
    }
}

// Taking the weapon from the rack: the hero's linked weapon comes into his
// hand as its kind.
void TakeFromRack() {
    Weapon* held = HERO.HasWeapon(0);
    // weapNum is shared and must stand on the held weapon's slot when ResetWeapon runs, since that
    // call takes no argument. With no linked weapon the loop is skipped and only the animation
    // count is set.
    for (weapNum = kWeapons - 1; held && weapNum >= 0; --weapNum) {
        if (&_WEAP[weapNum] != held)
            continue;
        if (helpSYST.active && helpSYST.stage == kRackLesson) {
            LessonChime();
            helpSYST.NextStage(GameSecs(1.0f));
            helpSYST.allowRun = helpSYST.allowJump = helpSYST.allowDuck = 0;
            helpSYST.allowStairs = helpSYST.allowDrop = helpSYST.allowBombs = 0;
            helpSYST.allowExits = 0;
        }
        // Copied before the weapon is unlinked and reset, because HeroHoldWeapon needs the kind
        // afterwards.
        const int16_t kind = held->action;
        SndCommand2* sound = kind == kCrossbow ? &woodClunkSND[0] : &weapgetSND;
        PlaySound_GH3(sound, heroCHAN, &HERO.drawRect, 255, kNote, -1, -1);
        HERO.UnlinkWeapon();
        ResetWeapon();
        HeroHoldWeapon(kind);
        break;
    }
    HERO.animCount = 1;
}

void DoorRules() {
    // Mode 0 is an ordinary door. Unlocked, it only sounds the handle; locked without keys, he
    // groans; locked with a key, one key is spent and mode 3 records it. With 2 keys, 1 remains.
    if (HERO.mode == 0) {
        if (!heroFILE.info.doorLocked) {
            PlaySound_GH3(&handleSND, heroCHAN, &HERO.drawRect, 255, kNote, -1, -1);
        } else if (heroFILE.info.keys == 0) {
            PlaySound_GH3(&groanSND, heroCHAN, &HERO.drawRect, 255, kNote, -1, -1);
        } else {
            PlaySound_GH3(&keySND, heroCHAN, &HERO.drawRect, 255, kNote, -1, -1);
            --heroFILE.info.keys;
            DisplayKeys();
            HERO.mode = kUsedKeyMode;
        }
        return;
    }
    if (HERO.mode == kHandbookMode) {
        LinkShowHandbook(1, 1);
        // After the handbook he is put straight into the turn back out, at frame 1 with animDir
        // -1, so the next steps bring him to standing without the door action going on.
        HERO.prevAction = HERO.action;
        HERO.SetFrame(FrameSetHead(turnbackFRAME));
        HERO.action = turnbackFRAME;
        HERO.frameIndex = 1;
        HERO.animCount = 0;
        HERO.DisableParts();
        HERO.animDir = -1;
        ReanchorHero(HERO);
        HERO.nextAction = standFRAME;
        return;
    }
    if (HERO.mode == kKeyboardMode)
        PlaySound_GH3(&keyboardSND, heroCHAN, &HERO.drawRect, 255, kNote, -1, -1);
    if (HERO.mode != cogwheelFRAME)
        HERO.animCount = 2;
    if (HERO.mode == kInvadersMode)
        PlayLevelSound_GH3(&arcadeSND, heroCHAN, &HERO.rect, 255, kNote, -1, -1);
    if (HERO.mode == kStuckMode) {
        // He groans once and the mode moves on to 202, so this branch does not match again.
        PlayLevelSound_GH3(&groanSND, heroCHAN, &HERO.rect, 255, kNote, -1, -1);
        HERO.mode = kGiveUpMode;
    }
}

// Into the doorway: a step in and behind the door; up the stairs behind a
// stair door, else the fade starts.
void EnteringRules() {
    OffsetSprite_GH(HERO, -2, -1);
    HERO.behindFlag = 1;
    // The stair door is looked for 16 px left of his centre and 16 px above his feet, after the
    // step in has moved him. Outside the level's pieces it counts as no stair door.
    const int32_t cell =
        mainLEVEL.GetPieceNumber(short(CentreH(HERO.rect) - 16), short(HERO.rect.bottom - 16));
    const bool inRoom = cell >= 0 && cell < mainLEVEL.NumPieces();
    if (inRoom && mainLEVEL.GetPiece(3, cell) == kStairDoor) {
        HERO.mode = kUpStairs;
        HERO.stairStepV = -8;
    } else {
        HERO.fadeLevel = uint8_t(HERO.fadeLevel - 1);
    }
}

void PullLever() {
    // Here index holds the lever's number: 1556 and 1558 are pulled facing right, others facing
    // left. Facing is set before the 8 px shift because the shift depends on it.
    const bool right = HERO.index == 1556 || HERO.index == 1558;
    HERO.facing = right ? 1 : -1;
    HERO.flipH = right ? 0 : 1;
    OffsetSprite(HERO, short(-8 * HERO.facing), 0);
    DoPullSwitch(HERO.cell);
}

// Runs once, right after StartNext, and goes by the action that really started. Actions without a
// case need nothing beyond their first frame.
void EntryEffect() {
    switch (HERO.action) {
    case pullchainFRAME:
        DoPullChain(HERO.cell);
        break;
    case pullswitchFRAME:
        PullLever();
        break;
    case opendoorFRAME:
        DoorRules();
        break;
    case enterdoorFRAME:
        EnteringRules();
        break;
    case orbgetFRAME:
        HeroLiftFromPedestal();
        break;
    case getweapFRAME:
        TakeFromRack();
        break;
    case sidestepFRAME:
        HERO.animDir = 1;
        break;
    case reachFRAME:
        HERO.timer = 1;
        OffsetSprite(HERO, short(-2 * HERO.facing), 0);
        break;
    case reachpocketFRAME:
        HERO.animCount = 1;
        break;
    case climbFRAME:
        StartLadder();
        break;
    case endclimbFRAME:
        EnterLadderTop();
        break;
    default:
        break;
    }
}

// Enters the side step at frame 1 without re-anchoring, so his rect stays where the turn left it.
void StartSideStep() {
    HERO.prevAction = HERO.action;
    HERO.SetFrame(FrameSetHead(sidestepFRAME));
    HERO.action = sidestepFRAME;
    HERO.frameIndex = 1;
    HERO.animCount = 0;
    HERO.DisableParts();
    HERO.animDir = 1;
}

void TurnIn() {
    // Climbs skip the turn's second frame and start in the first call. The shield rack and the
    // chop also leave from frame 0, but without StartNext or an entry effect; other actions show
    // frame 1 first and start on the next call.
    const bool climb = HERO.nextAction == climbFRAME || HERO.nextAction == endclimbFRAME;
    if (HERO.frameIndex == 0 && !climb) {
        if (HERO.nextAction == shieldgetFRAME) {
            PlaySound_GH3(&keySND, heroCHAN, &HERO.drawRect, 255, kNote, -1, -1);
            SetHeroFrameSet(shieldgetFRAME, 0);
            DisableEyes();
        } else if (HERO.nextAction == chopgetFRAME) {
            SetHeroFrameSet(chopgetFRAME, 0);
            HERO.animCount = 1;
        } else {
            HERO.frameIndex = 1;
            ReanchorHero(HERO, HeroAnchorH::front);
        }
    } else {
        StartNext();
        EntryEffect();
    }
    // A side step does not wait for that next call: as soon as the turn reaches frame 1, the same
    // call switches over to it.
    if (HERO.nextAction == sidestepFRAME && HERO.action == turnbackFRAME && HERO.frameIndex == 1)
        StartSideStep();
}

} // namespace

void HeroSteps_Turn() {
    if (HERO.action == turnforwFRAME) {
        if (HERO.animDir == -1)
            AnimateHero_TurnForw(HERO);
        else if (HERO.animDir == 1)
            TurnForward();
        return;
    }
    if (HERO.action != turnbackFRAME)
        return;
    if (HERO.animDir == -1)
        TurnOut();
    else if (HERO.animDir == 1)
        TurnIn();
    // Set after either half of the back turn, even when a new action has just begun, so it
    // replaces a timer set by an entry effect. Forward turns return earlier and keep their own
    // timers, such as the tube's 15.
    HERO.timer = 1;
}

// Also called for the prince, so it works on the hero passed in and keeps the player's stand,
// restart copy and mouse state behind IsHero.
void AnimateHero_TurnForw(Hero& hero) {
    if (hero.animDir != -1)
        return;
    if (hero.frameIndex > 0) {
        --hero.frameIndex;
        ReanchorHero(hero, HeroAnchorH::front);
        return;
    }
    const bool isHero = IsHero(&hero);
    hero.prevAction = hero.action;
    // No next action means standing. The morning star's stand borrows the standing frames but
    // stays the stored action until HeroStand runs.
    const int16_t next = hero.nextAction ? hero.nextAction : int16_t(standFRAME);
    hero.SetFrame(FrameSetHead(next == mstarStand ? int16_t(standFRAME) : next));
    hero.action = next;
    hero.frameIndex = 0;
    hero.animCount = 0;
    hero.DisableParts();
    if (next == standFRAME || next == mstarStand) {
        if (isHero)
            HeroStand();
        else
            TavrinStand();
        OffsetSprite_GH(hero, short(-2 * hero.facing), 0);
        // Ends what the earlier mode began: mode 7 makes him alive again, while 255 and
        // dustoffFRAME copy the player's hero into heroSTART. This follows the stand and the 2 px
        // shift, so the copy is made from his settled position.
        if (hero.mode == kStatueMode) {
            hero.mode = 0;
            hero.alive = 1;
        } else if (hero.mode == 255 || hero.mode == dustoffFRAME) {
            hero.mode = 0;
            if (isHero)
                heroSTART.SetTo(HERO);
        }
    }
    hero.prevAction = 0;
    hero.aimHold = 0;
    if (isHero)
        oldMOUSE = theMOUSE;
}
