/*
 * Steps the hero through the main screen, from idle stance to one of two exits that open the game.
 * AnimateHero_Stance waits until his pose, and for the castle the drawbridge, fits the chosen
 * walk, then calls EnterCastle or EnterTraining. These set the frames, shade, volume and position
 * from which AnimateHero_RunEnter or RunOffToTraining continues tick by tick. The run-in is driven
 * by HERO.index, the training run by the hero's right edge and hSpeed.
 */
#include "game/hero/GH3_HeroMainScreen.h"

#include "engine/app/QN_Screens.h"
#include "engine/core/QN_Random.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/levels/QN_Frames.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_ShellLink.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_Fades.h"
#include "game/render/GH3_GameView.h"

namespace {

using namespace FrameId;

constexpr uint8_t kNote = 60;
// restFlag, the walk the player chose.
constexpr uint8_t kStand = 0;
constexpr int8_t kRestStep = 2;
constexpr int16_t kShiftHold = 20;
// The drawbridge's last frame: the gate is open.
constexpr int8_t kGateOpen = 10;
// The run-in: the hero is on the bridge above this line and darkens.
constexpr int16_t kBridgeLine = 328;
constexpr uint8_t kBridgeShade = 20;
constexpr int16_t kRunInEnd = 48;
constexpr int16_t kSilentFrom = 40;
constexpr int32_t kFullScale = 100;
constexpr uint8_t kFullBright = 32;
// The 16-bit field after index: the footstep volume of the run.
constexpr int16_t kFullVolume = 255;
constexpr int16_t kNudge = 4;
// The run off to training fades from this right edge.
constexpr int16_t kFadeEdge = 128;

// fadeLevel and the three tint parts must stay equal, so the run code changes the shade through
// here.
void SetShade(Hero& hero, uint8_t shade) {
    hero.fadeLevel = shade;
    hero.tint.r = hero.tint.g = hero.tint.b = shade;
}

void StepToward(int8_t target) {
    if (HERO.frameIndex < target)
        ++HERO.frameIndex;
    else if (HERO.frameIndex > target)
        --HERO.frameIndex;
}

void ChooseStanceTarget() {
    // While the timer runs the target is left alone, so a shift of pose is held for 20 ticks
    // before a new target is chosen.
    if (HERO.timer != 0) {
        --HERO.timer;
        return;
    }
    HERO.subMode2 = HERO.restFlag == kToTraining ? 0 : kRestStep;
    // Out of the middle frame he shifts about one time in ten, to either side with equal chance,
    // and only while no walk is chosen. A chosen walk thus has a fixed target: 0 for training, 2
    // for the castle.
    if (SubRandom() % 10 == 0 && HERO.frameIndex == kRestStep && HERO.restFlag == kStand) {
        HERO.subMode2 = (SubRandom() & 1) ? 4 : 0;
        HERO.timer = kShiftHold;
    }
}

void OpenGameAt(ConstStringPtr room) {
    CopyString(room, gotoLevelNAME);
    LinkOpenGameScreen();
}

void EndRunIn() {
    FadeOut_GH(1);
    // The port is saved and restored around the painting, so the caller's drawing target is
    // unchanged. The blank picture is flushed before the game screen opens.
    PushPort();
    SetPort_(buildPMAP, nullptr);
    PaintRect(&mainRECT);
    PopPort();
    FlushToScreen_GH();
    helpSYST.EnableAll();
    OpenGameAt(heroFILE.special[kDemoComplete] ? "Ante Room ll"_p : "Trouble 3"_p);
}

// 0 to 4 and back.
void RunInStep() {
    if (HERO.animDir >= 0) {
        if (HERO.frameIndex >= 4) {
            HERO.frameIndex = 3;
            HERO.animDir = -1;
        } else {
            ++HERO.frameIndex;
        }
    } else if (HERO.frameIndex <= 0) {
        HERO.frameIndex = 1;
        HERO.animDir = 1;
    } else {
        --HERO.frameIndex;
    }
}

void RunInFootstep() {
    if (HERO.frameIndex != 2)
        return;
    const int16_t bottom = HERO.rect.bottom;
    const int variant = bottom >= 305 && bottom < 353 ? 2 : 4;
    PlaySound_GH3(&stepSND[variant], heroCHAN, &HERO.drawRect, HERO.stepVolume, kNote, -1, -1);
}

// Along the bridge and into the gate, in 1/256 pixel; the shifts are
// arithmetic.
void RunInPath() {
    // The rise slows down: tick 0 lifts him 34 * 64 = 2176, or 8.5 pixels, tick 33 just a quarter
    // pixel, and from tick 34 he stays at that height. The sideways drift is 128 at tick 0 and
    // turns to -4 at tick 33, which is why the shift must be arithmetic.
    const int32_t n = HERO.index;
    if (n < 8)
        HERO.homeH += 270;
    if (n < 34) {
        HERO.homeH += ((32 - n) * 256) >> 6;
        HERO.homeV -= ((34 - n) * 256) >> 2;
    }
    // A percentage of full size: 100 at index 0 and 80 * 100 / 128 = 62 at index 48.
    HERO.sizeScale = (128 - n) * kFullScale / 128;
    const Frame* first = HERO.GetFrame(0);
    if (!first)
        return;
    const Rect& sheet = first->frameRect;
    const int16_t w = int16_t((sheet.right - sheet.left) * HERO.sizeScale / kFullScale);
    const int16_t h = int16_t((sheet.bottom - sheet.top) * HERO.sizeScale / kFullScale);
    // The rectangle is rebuilt from the 1/256 position every tick, so rounding to pixels does not
    // add up along the run.
    const int16_t centreH = int16_t(HERO.homeH / 256);
    const int16_t centreV = int16_t(HERO.homeV / 256);
    HERO.rect.left = int16_t(centreH - w / 2);
    HERO.rect.right = int16_t(HERO.rect.left + w);
    HERO.rect.top = int16_t(centreV - h / 2);
    HERO.rect.bottom = int16_t(HERO.rect.top + h);
    CalculateMoveDelta(HERO);
}

// The frame's width centred on the old centre, its height on the old bottom.
void FitToFirstFrame(Hero& hero) {
    // With no frame the rectangle is left as it was. Fitting twice gives the same rectangle, so
    // EnterCastle can repeat it.
    const Frame* frame = hero.GetFrame(0);
    if (!frame)
        return;
    const Rect& sheet = frame->frameRect;
    const int16_t w = int16_t(sheet.right - sheet.left);
    const int16_t centre = int16_t(hero.rect.left + (hero.rect.right - hero.rect.left) / 2);
    hero.rect.left = int16_t(centre - w / 2);
    hero.rect.right = int16_t(hero.rect.left + w);
    hero.rect.top = int16_t(hero.rect.bottom - (sheet.bottom - sheet.top));
}

void StartExitFrames(int16_t id) {
    HERO.prevAction = HERO.action;
    HERO.SetFrame(FrameSetHead(id));
    HERO.action = id;
    HERO.frameIndex = 0;
    HERO.animCount = 0;
    HERO.DisableParts();
}

} // namespace

uint8_t mainScreenMode = 0;

void AnimateHero_Stance() {
    ChooseStanceTarget();
    StepToward(HERO.subMode2);
    // Frames 1 and 3 lie between poses and have facing 0. In frames 0, 2 and 4 facing alternates
    // between 0 and 1 from call to call.
    if (HERO.frameIndex == 1 || HERO.frameIndex == 3) {
        HERO.facing = 0;
    } else {
        HERO.facing = HERO.facing ? 0 : 1;
        HERO.animCount = 1;
    }
    // The castle walk waits for the middle pose and the open gate, so it may be chosen while the
    // bridge is still moving. The training walk needs just frame 0.
    if (HERO.restFlag == kToCastle && HERO.frameIndex == kRestStep && DOOR.on &&
        DOOR.frameIndex == kGateOpen)
        EnterCastle();
    else if (HERO.restFlag == kToTraining && HERO.frameIndex == 0)
        EnterTraining();
}

void AnimateHero_RunEnter() {
    if (HERO.rect.bottom < kBridgeLine) {
        // At the bridge line the shade drops at once from 32 to 20, then by 2 each tick until it
        // is 0. The test against 2 keeps the unsigned value from wrapping.
        if (HERO.fadeLevel > kBridgeShade)
            SetShade(HERO, kBridgeShade);
        else if (HERO.fadeLevel > 0)
            SetShade(HERO, uint8_t(HERO.fadeLevel > 2 ? HERO.fadeLevel - 2 : 0));
    }
    RunInStep();
    // Full volume at index 0, 127 at 20 and silence from 40; later values are negative and are cut
    // to 0.
    const int32_t volume = (kSilentFrom - HERO.index) * 255 / kSilentFrom;
    HERO.stepVolume = int16_t(volume < 0 ? 0 : volume);
    RunInFootstep();
    RunInPath();
    if (HERO.index < kRunInEnd)
        ++HERO.index;
    else
        EndRunIn();
}

bool RunOffToTraining(Hero& hero) {
    // A speed that is not yet negative gives -4, and every later tick gives -9.
    hero.hSpeed = hero.hSpeed < 0 ? -9 : -4;
    OffsetSprite(hero, int16_t(hero.hSpeed), 0);
    if (hero.rect.right < kFadeEdge && hero.fadeLevel > 0)
        SetShade(hero, uint8_t(hero.fadeLevel - 1));
    // Full volume down to a right edge of 159, then one step less per pixel, until 0 at -96, when
    // he is well off the screen. That silence ends the run.
    int32_t volume = hero.rect.right + 96;
    volume = volume < 0 ? 0 : (volume > 255 ? 255 : volume);
    hero.stepVolume = int16_t(volume);
    SetChanVolume(heroCHAN, int16_t(volume), int16_t(volume));
    if (volume != 0)
        return false;
    FadeOut_GH(1);
    helpSYST.StartTraining();
    OpenGameAt("Holvik's House"_p);
    return true;
}

void EnterCastle() {
    StartExitFrames(FrameId::runenterFRAME);
    FitToFirstFrame(HERO);
    HERO.facing = -1;
    HERO.animDir = 1;
    OffsetSprite(HERO, kNudge, 0);
    HERO.fadeLevel = kFullBright;
    HERO.stepVolume = kFullVolume;
    HERO.restFlag = kToCastle;
    HERO.index = 0;
    // Taken while he is nudged 4 pixels right. The nudge is undone below for the rectangle but not
    // for homeH, so the run-in starts from a centre 4 pixels further right.
    HERO.homeH = int32_t(HERO.rect.left + (HERO.rect.right - HERO.rect.left) / 2) * 256;
    HERO.homeV = int32_t(HERO.rect.top + (HERO.rect.bottom - HERO.rect.top) / 2) * 256;
    HERO.sizeScale = kFullScale;
    FitToFirstFrame(HERO);
    OffsetSprite(HERO, -kNudge, 0);
    mainScreenMode = kToCastle;
}

void EnterTraining() {
    StartExitFrames(FrameId::runFRAME);
    HERO.flipH = 1;
    HERO.facing = -1;
    OffsetSprite(HERO, kNudge, 0);
    HERO.fadeLevel = kFullBright;
    HERO.stepVolume = kFullVolume;
    HERO.restFlag = kToTraining;
    // The fit keeps the centre and the feet, and the two nudges cancel out, so he starts running
    // from where he stood.
    FitToFirstFrame(HERO);
    OffsetSprite(HERO, -kNudge, 0);
    mainScreenMode = kToTraining;
}
