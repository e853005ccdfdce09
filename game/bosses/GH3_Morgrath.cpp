/*
 * Runs the final boss as a state machine whose state is MORGRATH.action. AnimateMorgrath starts
 * the stories, keeps the throw's aim current, waits out animCount and then takes one step of the
 * pose; MoveMorgrath sees to the bats, the drawing order, the stone and his movement. Seated, he
 * goes round from sitting to reaching, drinking, throwing and sitting again. MG_Jump takes him off
 * the throne, and once landed he passes between walking, defending, throwing knives, shaking and
 * lunging. The functions that enter a state also set the timers and step direction its later steps
 * read, so setting the action alone is not enough.
 */
#include "game/bosses/GH3_Morgrath.h"

#include "engine/app/QN_Demo.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Geometry.h"
#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/bosses/GH3_Gargoyle.h"
#include "game/bosses/GH3_Mugs.h"
#include "game/ending/GH3_Story.h"
#include "game/enemies/GH3_SpellReactions.h"
#include "game/hero/GH3_MoveHero.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_EffectSprites.h"
#include "game/objects/GH3_Sparks.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_Activation.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_FloorFit.h"
#include "game/world/GH3_MaskProbes.h"

int8_t mghealthBlink = 0;
int16_t batDelay = 0;
uint8_t mgStartStory = 0;
uint8_t mgEndStory = 0;

namespace {

using namespace FrameId;
using placement::CentreH;
using placement::CentreV;

constexpr uint8_t kNote = 60;
constexpr uint8_t kThrowSound = 5;
constexpr int16_t kWalkSpeed = 4;
constexpr int16_t kLungeSpeed = 16;
// These two limits lie evenly about kJumpCentre, 128 px to each side. They turn him only while the
// hero is on another floor.
constexpr short kTurnRight = 448;
constexpr short kTurnLeft = 192;
constexpr short kJumpCentre = 320;
// The bats hang from these cells of the room's top row, four groups of three.
constexpr int kBatGroups[4] = {1, 6, 11, 16};
// Gargoyle states that hold the bats back: a waiting one whose respawn
// countdown (-1 when switched off) is at most this many ticks.
constexpr int16_t kGargoyleWaiting = -1;
constexpr int16_t kGargoyleSoon = 20;

SpriteGH& MG() {
    return MORGRATH;
}

bool Petrified() {
    // Without the first test a missing stoneTABLE would equal his usual null colorTable, and he
    // would count as petrified.
    return stoneTABLE && MORGRATH.colorTable == stoneTABLE;
}

void PlayAtHim(SndCommand2* sound, int16_t volume, uint8_t note) {
    PlayLevelSound_GH3(sound, NextChan(), &MORGRATH.rect, volume, note, -1, -1);
}

// Switching at once: the new frame's size about his horizontal centre, his
// bottom kept.
void SwitchTo(int16_t set, int8_t frame) {
    placement::StartFrameSet(MORGRATH, set, frame);
    effects::RefitBottom(MORGRATH);
}

// At once when walking, else keeping align point 6 in place.
void ChangeTo(int16_t set, int8_t frame) {
    if (MORGRATH.action == mgwalkFRAME)
        SwitchTo(set, frame);
    else
        AlignNextAction(&MORGRATH, set, frame, 6, -1);
}

// The front (or back) point of his feet: half his width toward (or away
// from) his facing, a pixel less facing right.
short EdgeH(int8_t toward) {
    // With his rectangle from 300 to 360, the front point is 359 facing right and 300 facing left.
    const Rect& r = MORGRATH.rect;
    const short half = short((r.right - r.left) / 2);
    short h = short(CentreH(r) + half * toward);
    if (MORGRATH.facing == 1)
        --h;
    return h;
}

// Facing, picture and speed turn together, because MG_CheckWalls moves him by hSpeed but probes
// for walls on the side he faces.
void Turn() {
    MORGRATH.facing = int8_t(-MORGRATH.facing);
    MORGRATH.flipH = MORGRATH.flipH ? 0 : 1;
    MORGRATH.hSpeed = -MORGRATH.hSpeed;
}

void AlignLinked(int8_t point, int8_t onPoint) {
    if (MORGRATH.linkedSprite)
        AlignSprite(MORGRATH.linkedSprite, point, &MORGRATH, onPoint);
}

// ---- The seated boss's parts --------------------------------------------------------------

void StepHead() {
    // After its countdown the head steps from frame 0 to 2, one frame a call, and stays there.
    Part& head = MORGRATH.parts[0];
    if (!head.on || head.action != mgheadFRAME)
        return;
    if (head.animCount != 0)
        --head.animCount;
    else if (head.frameIndex < 2)
        ++head.frameIndex;
}

// The fingers run through frames 0 to 5 one a call, then rest on frame 0 for one or two seconds,
// chosen at random.
void StepFingers() {
    Part& fingers = MORGRATH.parts[1];
    if (!fingers.on || fingers.action != mgfingersFRAME)
        return;
    if (fingers.animCount != 0) {
        --fingers.animCount;
    } else if (fingers.frameIndex < 5) {
        ++fingers.frameIndex;
    } else {
        fingers.frameIndex = 0;
        fingers.animCount = GameSecs(float(1 + (SubRandom() & 1)));
    }
}

// ---- The steps of AnimateMorgrath ---------------------------------------------------------

void SeatedWait() {
    // This starts each round of throwing: MG_Sit holds him two seconds, then this reach begins.
    // During the greeting he stays seated until a key is pressed, which ends the story, switches
    // the gargoyle on and frees the keys.
    if (storyMODE == 0) {
        AlignNextAction(&MORGRATH, mgreachFRAME, 0, 3, -1);
        MORGRATH.animCount = 1;
        return;
    }
    if (AnyInput()) {
        StoryMode(0);
        EnableGargoyle();
        inputsLOCK = 0;
    }
    StepHead();
    StepFingers();
}

// This pose is used on both sides of the drink, and phase tells them apart: 0 on the way to the
// mug, 1 once Drink has chosen the throw. In phase 1, coming from mgreachrightFRAME means that
// StepState has already thrown the mug, so he only sits down; otherwise the mug goes now.
void Reach() {
    SpriteGH& mg = MG();
    if (mg.phase == 0) {
        if (mg.frameIndex == 0)
            AlignNextStep(&mg, 3, -1);
        else
            AlignNextAction(&mg, mgdrinkFRAME, 0, 3, -1);
        mg.animCount = 1;
    } else if (mg.prevAction == mgreachrightFRAME) {
        MG_Sit();
    } else {
        AlignNextAction(&mg, mgthrowrightFRAME, 0, 3, -1);
        mg.animCount = 1;
        ThrowMug(int8_t(mg.count1));
    }
}

void Drink() {
    SpriteGH& mg = MG();
    // The frames run up to 2, animDir turns, and they run back to 0; only then is the throw
    // chosen.
    if (mg.animDir == 1) {
        AlignNextStep(&mg, 3, -1);
        mg.animCount = 1;
        if (mg.frameIndex == 2)
            mg.animDir = -1;
        return;
    }
    if (mg.frameIndex > 0) {
        AlignNextStep(&mg, 3, -1);
        mg.animCount = 1;
        return;
    }
    PlayLevelSound_GH3(&morgrathSND[kThrowSound], NextChan(), &mg.rect, 255, kNote, -1, -1);
    // The octant picks the wind-up: 0 to 2 go back through mgreachFRAME at frame 1, 3 and 4
    // through mgreachrightFRAME, 5 and 6 share mgreachdownFRAME, and 7 takes the default.
    switch (mg.count1) {
    case 0:
    case 1:
    case 2:
        AlignNextAction(&mg, mgreachFRAME, 1, 3, -1);
        break;
    case 3:
    case 4:
        AlignNextAction(&mg, mgreachrightFRAME, 0, 3, -1);
        break;
    case 5:
        AlignNextAction(&mg, mgreachdownFRAME, 0, 3, -1);
        // Octants 5 and 6 share one wind-up, so count2 carries the choice on to StepState: 1 leads
        // to mgthrowupleftFRAME, 0 to mgthrowupFRAME.
        mg.count2 = 1;
        break;
    case 6:
        AlignNextAction(&mg, mgreachdownFRAME, 0, 3, -1);
        mg.count2 = 0;
        break;
    default:
        AlignNextAction(&mg, mgreachdownleftFRAME, 0, 3, -1);
        break;
    }
    mg.phase = 1;
    // Drink left animDir at -1; the next drink must start with 1 again or it would skip its way
    // up.
    mg.animDir = 1;
    mg.animCount = 1;
}

void ThrowFrom(int16_t set) {
    AlignNextAction(&MORGRATH, set, 0, 3, -1);
    MORGRATH.animCount = 1;
    ThrowMug(int8_t(MORGRATH.count1));
}

void Walk() {
    SpriteGH& mg = MG();
    // The last argument names a frame, or is -1 for the ordinary next step; from frame 7 it sends
    // him back to 0. The footsteps are tested after the step, so they fall as frames 0 and 4
    // appear.
    AlignNextStep(&mg, 3, mg.frameIndex >= 7 ? 0 : -1);
    if (mg.frameIndex == 0)
        PlayAtHim(&mgfootstepSND[0], 255, kNote);
    else if (mg.frameIndex == 4)
        PlayAtHim(&mgfootstepSND[1], 255, kNote);
    mg.animCount = 1;
}

void Defend() {
    SpriteGH& mg = MG();
    AlignNextStep(&mg, 3, -1);
    // The pose swings between frames 0 and 4. MG_Defend enters at 2 going up, so he shows 2, 3, 4,
    // 3, 2, 1, 0, 1 and so on.
    if (mg.frameIndex == 0 || mg.frameIndex == 4)
        mg.animDir = int8_t(-mg.animDir);
    mg.animCount = 3;
    MG_AlignFireFace();
}

void ThrowKnife() {
    SpriteGH& mg = MG();
    if (mg.frameIndex >= 7) {
        MG_Defend();
        return;
    }
    AlignNextStep(&mg, 6, -1);
    if (mg.frameIndex == 6)
        PlayAtHim(&arrowSND, 255, kNote);
    // The knife leaves on frame 7, which is then held for four ticks; the next call finds frame 7
    // and returns him to defending.
    if (mg.frameIndex == 7) {
        MG_ThrowKnife();
        mg.animCount = 4;
    }
}

void Lunge() {
    SpriteGH& mg = MG();
    // Frame 0 is both the start and the end of the lunge, and only animDir tells which. MG_Lunge
    // sets it to 1; it turns at frame 2, where he holds for a second.
    if (mg.frameIndex == 0 && mg.animDir == -1) {
        if (HERO.stunned)
            MG_Defend();
        else
            MG_Walk();
        return;
    }
    AlignNextStep(&mg, 6, -1);
    if (mg.frameIndex == 2) {
        mg.animDir = -1;
        mg.animCount = GameSecs(1.0f);
    }
}

void Shake() {
    SpriteGH& mg = MG();
    // MG_Shake loads timer with half a second. Each call swaps frames 0 and 1 and takes one off;
    // at 0 the shake becomes a lunge.
    if (mg.timer == 0) {
        MG_Lunge();
        return;
    }
    AlignNextStep(&mg, 6, int8_t(mg.frameIndex == 0 ? 1 : 0));
    --mg.timer;
}

// A gargoyle waits in the room to be sent in.
bool GargoyleWaiting() {
    for (int i = kBosses - 1; i >= 0; --i)
        if (_BOSS[i].on && _BOSS[i].action == kGargoyleWaiting)
            return true;
    return false;
}

void Laugh() {
    SpriteGH& mg = MG();
    mg.frameIndex = int8_t(mg.frameIndex == 0 ? 1 : 0);
    mg.animCount = 1;
    if (storyMODE && AnyInput()) {
        inputsLOCK = 1;
        // The taunt's first input lets the gargoyle go; without one waiting
        // the story ends here, or the keys would stay locked for good.
        if (GargoyleWaiting()) {
            SendGargoyle();
        } else {
            StoryMode(0);
            inputsLOCK = 0;
        }
    }
}

void StepState() {
    SpriteGH& mg = MG();
    switch (mg.action) {
    case mgsitFRAME:
        SeatedWait();
        break;
    case mgreachFRAME:
        Reach();
        break;
    case mgdrinkFRAME:
        Drink();
        break;
    case mgreachrightFRAME:
        // The mug is thrown as he passes back into mgreachFRAME; Reach then sees where he came
        // from and does not throw again.
        AlignNextAction(&mg, mgreachFRAME, 0, 3, -1);
        mg.animCount = 1;
        ThrowMug(int8_t(mg.count1));
        break;
    case mgreachdownFRAME:
        ThrowFrom(mg.count2 == 1 ? mgthrowupleftFRAME : mgthrowupFRAME);
        break;
    case mgreachdownleftFRAME:
        ThrowFrom(mgthrowuprightFRAME);
        break;
    case mgthrowrightFRAME:
    case mgthrowupFRAME:
    case mgthrowupleftFRAME:
    case mgthrowuprightFRAME:
        MG_Sit();
        break;
    case mgwalkFRAME:
        Walk();
        break;
    case mgdefendFRAME:
        Defend();
        break;
    case mgthrowknifeFRAME:
        ThrowKnife();
        break;
    case mghitFRAME:
        AlignNextAction(&mg, mgdefendFRAME, 3, 6, -1);
        AlignLinked(2, 2);
        break;
    case mglungeFRAME:
        Lunge();
        break;
    case mgshakeFRAME:
        Shake();
        break;
    case mglaughFRAME:
        Laugh();
        break;
    default:
        break;
    }
}

// The throne room's story from its line (0 the greeting, 1 the taunt), the
// keys free and the ending's stages at their start.
void TellStory(int16_t line) {
    StoryMode(1);
    storyTextNUM = line;
    tavrinEndSTAGE = holvikEndSTAGE = 0;
    morgrathDEFEAT = 0;
    inputsLOCK = 0;
}

// ---- The steps of MoveMorgrath ------------------------------------------------------------

void UnStone() {
    SpriteGH& mg = MG();
    MoveEnemy_Stoned(&mg, 65536);
    // Here timer2 counts the stone, not the knife. A negative value is raised to 0, so the stone
    // ends on this same tick.
    if (mg.timer2 < 0)
        mg.timer2 = 0;
    else if (mg.timer2 > 0)
        --mg.timer2;
    if (mg.timer2 == 20)
        mg.timer = 20; // he jitters through his last ticks of stone
    if (mg.timer2 == 0) {
        mg.colorTable = nullptr;
        mg.alive = 1;
        MG_Lunge();
    }
}

void DrawKnife() {
    SpriteGH& mg = MG();
    AlignNextAction(&mg, mgthrowknifeFRAME, 0, 3, -1);
    mg.animDir = 1;
    // The glint is optional: with no free slot the throw goes on without one. MoveMorgrath keeps
    // it on his align point 1 until MG_ThrowKnife hands it to the knife.
    if (SpriteGH* glint = effects::StartEffect(_SPEC, specNum, orbshineFRAME)) {
        AlignSprite(glint, 0, &mg, 1);
        glint->Activate();
        glint->hSpeed = glint->vSpeed = 0;
        glint->fadeLevel = 0;
        glint->animDir = 1;
        glint->kind = 3; // shines once, drawn with the boss powers
        mg.linkedSprite = glint;
    }
    mg.timer2 = -1;
}

void Defending() {
    SpriteGH& mg = MG();
    // A shake has already changed his action, so nothing below may run on this tick.
    if (MG_CheckShake())
        return;
    // Each tick he has one chance in a hundred of walking off, and he always does when the hero is
    // on another floor.
    if (SubRandom() % 100 == 0 || !MG_CheckRangeV()) {
        MG_Walk();
        return;
    }
    if (mg.timer2 > 0)
        --mg.timer2;
    else if (mg.timer2 == 0)
        DrawKnife();
    // -1 asks for a new wait of two to four seconds. MG_Defend and DrawKnife both leave it, so 0
    // keeps its own meaning: draw the knife now.
    if (mg.timer2 == -1)
        mg.timer2 = int16_t(RandomRange(GameSecs(2.0f), GameSecs(4.0f)));
}

void Walking() {
    MG_CheckWalls(1, 0);
    MG_AlignFireFace();
    if (MG_CheckShake())
        return;
    if (SubRandom() % 30 == 0 && MG_CheckRangeV()) {
        MG_FaceHero();
    } else if (SubRandom() % 50 == 0 && MG_CheckRangeV()) {
        MG_Defend();
        // Overrides the -1 from MG_Defend, so a defence begun out of the walk draws a knife on its
        // next undisturbed tick instead of waiting seconds first.
        MORGRATH.timer2 = 0;
    }
}

void Lunging() {
    SpriteGH& mg = MG();
    MG_CheckWalls(0, 1);
    if (mg.hSpeed != 0 && DoDust(CentreH(mg.rect), mg.rect.bottom, 1))
        _EXTRA[extraNum].tint.SetBright(16);
    // The lunge brakes by 2 from speed 9 up and by 1 below: 16, 14, 12, 10, 8, 7 and on down to 1,
    // which carries him 88 px in twelve ticks if no wall stops him. The comparison with slow keeps
    // the speed from crossing 0 and turning back.
    const int32_t size = mg.hSpeed < 0 ? -mg.hSpeed : mg.hSpeed;
    const int32_t slow = size >= 9 ? 2 : 1;
    if (mg.hSpeed > 0)
        mg.hSpeed = mg.hSpeed > slow ? mg.hSpeed - slow : 0;
    else if (mg.hSpeed < 0)
        mg.hSpeed = -mg.hSpeed > slow ? mg.hSpeed + slow : 0;
}

// The alert mark rides 8 px above his align point 2 through the jump.
void CarryAlert() {
    if (!MORGRATH.linkedSprite)
        return;
    AlignSprite(MORGRATH.linkedSprite, 0, &MORGRATH, 2);
    OffsetSprite(*MORGRATH.linkedSprite, 0, -8);
}

void Jumping() {
    SpriteGH& mg = MG();
    // From a vSpeed of -8 he rises 8, 7, 6 and so on, 36 px in eight ticks, while drifting 2 px
    // left each tick.
    OffsetSprite_GH(mg, -2, short(mg.vSpeed));
    ++mg.vSpeed;
    // At the top of the jump he counts as off the throne: toggle lets MoveMorgrath run the bats
    // and stops AnimateMorgrath from aiming mugs.
    if (mg.vSpeed == 0)
        mg.toggle = mg.drawInFront = 1;
    // A floor counts only once he is back down to the height he jumped from, so he cannot land on
    // one above it.
    if (CheckFloors(&mg, 0, 0, 1) && mg.rect.bottom >= mg.fallStart) {
        AlignNextAction(&mg, mgstandFRAME, 0, 3, -1);
        mg.timer = GameSecs(1.0f);
        AdjustSpriteToFloor(&mg, 0, 140, 0);
        PlayAtHim(&mgfootstepSND[0], 255, kNote);
        DoDust(short(CentreH(mg.rect) - 16), mg.rect.bottom, -1);
        DoDust(short(CentreH(mg.rect) + 16), mg.rect.bottom, 1);
    }
    CarryAlert();
}

void Standing() {
    SpriteGH& mg = MG();
    CarryAlert();
    if (--mg.timer > 0)
        return;
    // MG_Walk takes its speed from facing, so facing is set first; he always sets off to the
    // right.
    mg.facing = 1;
    mg.flipH = 0;
    mg.phase = 0;
    mg.drawInFront = 1;
    mg.toggle = 1;
    mg.timer = 15;
    mg.alive = 1;
    mg.health = 100;
    MG_Walk();
}

} // namespace

void AnimateMorgrath() {
    SpriteGH& mg = MG();
    // Stepped before any return, so the meter goes on blinking while he is petrified or waiting.
    mghealthBlink = int8_t(mghealthBlink > 5 ? 0 : mghealthBlink + 1);
    // The flag limits the greeting to once a visit. The gargoyle stays off until SeatedWait ends
    // the story.
    if (mg.on && !mgStartStory) {
        TellStory(0);
        DisableGargoyle();
        mgStartStory = 1;
    }
    if (mg.on && mg.action == mglaughFRAME && !mgEndStory) {
        // The laugh's own countdown runs out before the taunt is told; mgEndStory keeps it from
        // being told twice.
        if (mg.timer != 0) {
            --mg.timer;
        } else {
            ClearStoryText();
            if (mainDEMO.GetState() == 1)
                APPL.SaveDemo();
            TellStory(1);
            mgEndStory = 1;
        }
    }
    if (!mg.on || Petrified())
        return;
    if (!mg.toggle && mg.action != mgjumpFRAME) {
        const short angle = AngleFromCoords(CentreH(mg.realRect), CentreV(mg.realRect),
                                            CentreH(HERO.rect), CentreV(HERO.rect));
        // Adding 22 centres each octant on its direction: 338 to 359 and 0 to 22 degrees give 0,
        // while 23 gives 45 / 45 = 1.
        mg.count1 = int16_t(((angle + 22) % 360) / 45);
    }
    // Done before the countdown below, so he turns with the hero even between frames.
    if (mg.action == mgdefendFRAME)
        MG_FaceHero();
    // A countdown of n skips n ticks: the walk's 1 gives a step every second tick, the defence's 3
    // every fourth.
    if (mg.animCount != 0) {
        --mg.animCount;
        return;
    }
    StepState();
}

void MoveMorgrath() {
    SpriteGH& mg = MG();
    if (!mg.on)
        return;
    if (mg.toggle)
        MG_CheckBats();
    // With his bottom at 400, a hero whose bottom is at 368 or higher up is drawn behind him, and
    // one at 369 in front. While the hero jumps the order is left alone, so it does not flip in
    // mid-air.
    if (HERO.action != jumpFRAME && HERO.action != runjumpFRAME)
        mg.drawInFront = HERO.rect.bottom <= mg.rect.bottom - 32 ? 1 : 0;
    if (Petrified()) {
        UnStone();
    } else {
        switch (mg.action) {
        case mgwalkFRAME:
            Walking();
            break;
        case mgdefendFRAME:
            Defending();
            break;
        case mgthrowknifeFRAME:
            AlignLinked(0, 1);
            break;
        case mglungeFRAME:
            Lunging();
            break;
        case mgjumpFRAME:
            Jumping();
            break;
        case mgstandFRAME:
            Standing();
            break;
        default:
            break;
        }
    }
    // Comes last so that the collision rectangle matches where this tick left him.
    SetSpriteReal(&mg, 0);
}

void PlaceMorgrath(int32_t cell) {
    const Rect r = mainLEVEL.GetPieceRect(cell);
    // The throne's top is a separate sprite in a lift slot; if none is free, he is seated without
    // it.
    if (SpriteGH* top = placement::TakeSlot(_LIFT, liftNum)) {
        top->Reset();
        placement::StartFrameSet(*top, mgthroneTopFRAME);
        if (const Frame* f = top->GetFrame(0))
            CenterRectToFrame(&top->rect, r.right, short(CentreV(r) - 46), *f);
        top->pixMap = morgrathPMAP;
        top->Activate();
    }
    SpriteGH& mg = MG();
    mg.Reset();
    placement::StartFrameSet(mg, mgsitFRAME);
    mg.rect = r;
    OffsetSprite_GH(mg, 16, 0);
    OffsetSprite_GH(mg, 2, 0);
    // The cell's rectangle gives only his centre and bottom; the size comes from the seated frame.
    const short w = placement::FrameWidth(mg);
    mg.rect.left = short(CentreH(mg.rect) - w / 2);
    mg.rect.right = short(mg.rect.left + w);
    mg.rect.top = short(mg.rect.bottom - placement::FrameHeight(mg));
    mg.Activate();
    mg.phase = 0;
    mg.alive = 1;
    mg.health = 100;
    mg.cell = cell;
    const struct {
        int16_t set;
        int16_t delay;
        bool aligned;
    } parts[2] = {{mgheadFRAME, GameSecs(3.0f), true}, {mgfingersFRAME, GameSecs(1.0f), false}};
    for (int i = 0; i < 2; ++i) {
        Part& p = mg.parts[uint32_t(i)];
        placement::StartPart(p, parts[i].set);
        // Both parts start from the same point by his left edge; the head alone is then moved onto
        // his align point.
        if (const Frame* f = p.GetFrame(0))
            CenterRectToFrame(&p.rect, short(mg.rect.left + 4), short(CentreV(mg.rect) - 4), *f);
        if (parts[i].aligned)
            AlignPart(&p, 0, &mg, 0);
        p.animCount = parts[i].delay;
    }
    SetSpriteReal(&mg, 0);
    // Only TellStory(0) lifts this lock, and it runs once a visit. Locking after the greeting
    // would leave the keys dead.
    if (!mgStartStory)
        inputsLOCK = 1;
}

// ---- Actions ------------------------------------------------------------------------------

bool MG_CheckRangeH() {
    const int d = CentreH(HERO.realRect) - CentreH(MORGRATH.realRect);
    return (d < 0 ? -d : d) < 97;
}

bool MG_CheckRangeV() {
    const int d = HERO.realRect.bottom - MORGRATH.realRect.bottom;
    return (d < 0 ? -d : d) < 41;
}

void MG_FaceHero() {
    SpriteGH& mg = MG();
    // With equal centres he faces right. The speed keeps its size and takes the new sign: -4
    // becomes 4 when the hero is on his right.
    const bool left = CentreH(HERO.realRect) < CentreH(mg.realRect);
    mg.facing = int8_t(left ? -1 : 1);
    mg.flipH = left ? 1 : 0;
    const int32_t size = mg.hSpeed < 0 ? -mg.hSpeed : mg.hSpeed;
    mg.hSpeed = size * mg.facing;
}

void MG_AlignFireFace() {
    SpriteGH* face = MORGRATH.linkedSprite;
    // linkedSprite may also hold the knife's glint or the alert mark, so the action is checked
    // before it is moved to the flame's place.
    if (face && face->on && face->action == firefaceFRAME)
        AlignSprite(face, 2, &MORGRATH, 2);
}

void MG_Walk() {
    SpriteGH& mg = MG();
    SwitchTo(mgwalkFRAME, 0);
    mg.animDir = 1;
    mg.count2 = 0;
    mg.hSpeed = mg.facing * kWalkSpeed;
    MG_AlignFireFace();
}

void MG_Defend() {
    SpriteGH& mg = MG();
    if (mg.action == mgwalkFRAME)
        SwitchTo(mgdefendFRAME, 2);
    else
        AlignNextAction(&mg, mgdefendFRAME, 2, 6, -1);
    mg.animDir = 1;
    // -1 in both makes Defending and MG_CheckShake draw new random waits.
    mg.timer2 = mg.timer3 = -1;
    MG_AlignFireFace();
}

void MG_Lunge() {
    SpriteGH& mg = MG();
    ChangeTo(mglungeFRAME, 0);
    mg.animDir = 1;
    mg.hSpeed = mg.facing * kLungeSpeed;
    mg.count2 = 0;
    SetSpriteReal(&mg, 0);
}

void MG_Shake() {
    SpriteGH& mg = MG();
    ChangeTo(mgshakeFRAME, 0);
    mg.timer = GameSecs(0.5f);
    // Clears the flame count that may have forced this shake; otherwise it would force the next
    // one too.
    mg.count2 = 0;
}

void MG_Sit() {
    SpriteGH& mg = MG();
    AlignNextAction(&mg, mgsitFRAME, 0, 3, -1);
    mg.phase = 0;
    mg.animCount = GameSecs(2.0f);
}

void MG_Jump() {
    SpriteGH& mg = MG();
    SwitchTo(mgjumpFRAME, 0);
    if (const Frame* f = mg.GetFrame(0))
        CenterRectToFrame(&mg.rect, kJumpCentre, CentreV(mg.rect), *f);
    // Taken after the recentring, since Jumping compares his landing with this bottom.
    mg.fallStart = mg.rect.bottom;
    mg.vSpeed = -8;
    batDelay = GameSecs(10.0f);
}

void MG_ThrowKnife() {
    SpriteGH& mg = MG();
    SpriteGH* knife = effects::StartEffect(_BOSSPOW, bossPowNum, mgknifeFRAME);
    if (!knife)
        return;
    AlignSprite(knife, 4, &mg, 4);
    knife->facing = int8_t(mg.flipH ? -1 : 1);
    knife->hSpeed = knife->facing * 20;
    knife->flipH = mg.flipH;
    knife->Activate();
    knife->timer = 2;
    OffsetSprite_GH(*knife, 0, 8);
    // The glint passes to the knife and his own link is cleared, so that he stops moving it. If no
    // knife slot was free, he keeps it.
    knife->linkedSprite = mg.linkedSprite;
    mg.linkedSprite = nullptr;
}

uint8_t MG_CheckWalls(uint8_t turn, uint8_t sparks) {
    SpriteGH& mg = MG();
    int16_t step = int16_t(mg.hSpeed);
    if (mg.action == mgwalkFRAME && !MG_CheckRangeV()) {
        const short h = CentreH(mg.rect);
        // While the hero is on another floor he patrols between the two limits. The facing test
        // keeps him from turning again on each tick he is still beyond one.
        if ((h > kTurnRight && mg.facing == 1) || (h < kTurnLeft && mg.facing == -1))
            Turn();
    }
    const short v = short(mg.rect.bottom - 8);
    bool stopped = false;
    // The move is made in pieces with a probe after each, so a lunge at 16 cannot jump over a thin
    // wall.
    while (step != 0) {
        const int16_t piece = int16_t(StepToward(step));
        OffsetSprite_GH(mg, piece, 0);
        step = int16_t(step - piece);
        // Only a solid front with a free back counts as a wall; with both points solid he walks on
        // instead of sticking.
        if (StopPixel(EdgeH(mg.facing), v) && !StopPixel(EdgeH(int8_t(-mg.facing)), v)) {
            stopped = true;
            break;
        }
    }
    if (!stopped)
        return 0;
    // Backs him out a pixel at a time until his front is free, giving up after PushLimit tries.
    for (int n = effects::PushLimit(); n > 0 && StopPixel(EdgeH(mg.facing), v); --n)
        OffsetSprite_GH(mg, short(-mg.facing), 0);
    if (sparks) {
        DoSparks(16, 1, 4, *TempRGBA(31, 31, 31, 32), EdgeH(mg.facing), CentreV(mg.rect), 0, -1, -1,
                 1);
        PlayLevelSound_GH3(&weapdropSND[1], NextChan(), &mg.rect, 256, 48, -1, -1);
    }
    // Turned last, because the push and the sparks above need the side that struck.
    if (turn)
        Turn();
    return 1;
}

uint8_t MG_CheckShake() {
    SpriteGH& mg = MG();
    uint8_t shook = 0;
    // A third fireball hit cancels the cooldown, so he shakes at once if the hero is alive and not
    // stunned.
    if (mg.count2 > 2)
        mg.timer3 = 0;
    if (mg.timer3 > 0) {
        --mg.timer3;
    } else if (HERO.alive && !HERO.stunned) {
        if (SubRandom() % 100 == 0 || mg.count2 > 2 || (MG_CheckRangeH() && MG_CheckRangeV())) {
            MG_Shake();
            shook = 1;
            mg.timer3 = -1;
        }
    }
    // Only -1 starts a new cooldown, after a shake or a fresh defence. A cooldown that ran down to
    // 0 stays there, so he decides again every tick until he shakes.
    if (mg.timer3 == -1)
        mg.timer3 = int16_t(RandomRange(GameSecs(2.0f), GameSecs(4.0f)));
    return shook;
}

void MG_CheckBats() {
    for (int i = kBosses - 1; i >= 0; --i) {
        const Boss& b = _BOSS[i];
        if (!b.on)
            continue;
        // This return comes before the countdown below, so batDelay stands still while a gargoyle
        // is about or nearly due. The height and rope tests stop it in the same way.
        if (b.action == gargflapFRAME || b.action == gargflameFRAME ||
            (b.action == kGargoyleWaiting && b.timer2 <= kGargoyleSoon))
            return;
    }
    const int d = HERO.realRect.bottom - MORGRATH.realRect.bottom;
    // Bats come only for a hero at least 128 px above or below his feet.
    if ((d < 0 ? -d : d) <= 127)
        return;
    if (HERO.action == ropeclimbFRAME || HERO.action == ropeturnFRAME ||
        HERO.action == ropegrabFRAME)
        return;
    if (batDelay != 0) {
        --batDelay;
        return;
    }
    const int group = int(SubRandom() & 3);
    // Group 2 with a second draw of 1 gives cell 11 + 1 = 12; the cells reached are 1 to 3, 6 to
    // 8, 11 to 13 and 16 to 18.
    const int cell = kBatGroups[group] + int(SubRandom() % 3);
    // A custom room narrower than the throne room has no such ceiling cell.
    if (cell < mainLEVEL.sizeX && ActivateBat(Rect{0, 0, 0, 0}, cell, 0))
        _PEST[pestNum].timer = int16_t(RandomRange(GameSecs(1.0f), GameSecs(3.0f)));
    // Set whether or not a bat was let go, so a failed try also waits a second.
    batDelay = GameSecs(1.0f);
}
