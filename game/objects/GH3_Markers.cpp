/*
 * Runs two markers: trainMARK, which leads the player through the lessons, and exitMARK.
 * MoveMarker shifts them and sways their speeds, while AnimateMarker steps frames and fades. A
 * hero who touches the fully shown training marker with the move its lesson asks for sets off
 * Touch, which chimes, starts the fade and adjusts helpSYST. Once faded out, the marker goes off
 * and MoveOn may place it at the lesson's next spot. The alpha of its tint thus doubles as its
 * state: 32 can be touched, anything else is fading.
 */
#include "game/objects/GH3_Markers.h"

#include <cstdint>

#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_PlaceCommon.h"

extern Level mainLEVEL;

namespace {

constexpr int kFadeStep = 8;
constexpr int kFullyShown = 32;
// One below fully shown: enough to end the touch test and start the fade.
constexpr int kTouched = 31;
constexpr int kMarkerFade = 3;
constexpr int8_t kBobLimit = 3;
constexpr int16_t kMarkerFrames = 16;
constexpr int16_t kTouchInset = 8;
constexpr int16_t kTouchDrop = 32;
constexpr uint8_t kLessonNote = 72;
constexpr int8_t kRockLesson = 17;
constexpr int8_t kRockHits = 4;

// The speed moves 1 toward the limit; the limit changes sign when the
// speed reaches it.
void SwayStep(int32_t* speed, int8_t* limit) {
    // With limit 3 the speed runs 0, 1, 2, 3, then the limit turns to -3 and it runs back down to
    // -3, and so on. A limit of 0 leaves a speed of 0 at rest.
    if (*speed < *limit) {
        if (++*speed == *limit)
            *limit = int8_t(-*limit);
    } else if (*speed > *limit) {
        if (--*speed == *limit)
            *limit = int8_t(-*limit);
    }
}

void FadeExitMarker() {
    int level = exitMARK.fadeLevel;
    // Fading out from 32 takes four calls, 24, 16, 8, 0, and the last one switches the marker off.
    // With animDir 0 the level holds.
    if (exitMARK.animDir == -1) {
        level -= kFadeStep;
        if (level < 1) {
            level = 0;
            exitMARK.SetOn(0);
        }
    } else if (exitMARK.animDir == 1 && level < kFullyShown) {
        level += kFadeStep;
    }
    exitMARK.fadeLevel = uint8_t(level);
    exitMARK.tint.a = uint16_t(level);
}

// The tint's alpha as the signed visibility it stands for.
int16_t Visibility() {
    return int16_t(trainMARK.tint.a);
}

bool Overlap(const Rect& a, const Rect& b) {
    // Rectangles that merely share an edge do not overlap.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool HeroIn(std::initializer_list<int16_t> actions) {
    for (int16_t action : actions)
        if (HERO.action == action)
            return true;
    return false;
}

void NextStageIn(float seconds) {
    helpSYST.NextStage(GameSecs(seconds));
}

// The lesson's rule for a touch; true when the hero's move counts.
bool TouchCounts() {
    using namespace FrameId;
    switch (helpSYST.stage) {
    case 1:
        return HeroIn({standFRAME, runFRAME});
    case 3:
    case 8:
        return HeroIn({enterdoorFRAME});
    case 4:
        // Until count reaches 3 either direction on the stairs will do; at the last spot only
        // going down counts.
        return helpSYST.count < 3 ? HeroIn({downstairFRAME, upstairFRAME})
                                  : HeroIn({downstairFRAME});
    case 6:
        return HeroIn({crawlFRAME, duckFRAME});
    case 10:
    case 12:
        return HeroIn({downstairFRAME, upstairFRAME, standFRAME, runFRAME});
    case 13:
        return HeroIn({endclimbFRAME});
    case 14:
    case 15:
        return HeroIn({landFRAME, jumpFRAME, standFRAME, runFRAME});
    default:
        return false;
    }
}

void Touch() {
    if (!TouchCounts())
        return;
    // The chime lowers the alpha to 31, so one touch counts once even if the hero stays on the
    // marker.
    LessonChime();
    switch (helpSYST.stage) {
    case 1:
        // Lesson 1 has two spots. The first touch only sets the delay to 20 seconds, and the
        // second, with count 1, ends the lesson.
        if (helpSYST.count == 0)
            helpSYST.delay = GameSecs(20);
        else
            NextStageIn(1);
        break;
    case 3:
    case 8:
        NextStageIn(1.5f);
        break;
    case 4:
        if (helpSYST.count < 3) {
            helpSYST.delay = GameSecs(20);
        } else {
            helpSYST.allowStairs = 0;
            NextStageIn(1);
        }
        break;
    default:
        NextStageIn(1);
        break;
    }
}

// Gone after a touch: lessons 1 and 4 move the marker on once a help box
// of the lesson has closed.
void MoveOn() {
    if (!helpSYST.boxClosed)
        return;
    if (helpSYST.stage == 1 && helpSYST.count == 0) {
        helpSYST.count = 1;
        SetTrainingMarker(195, 0, 0);
    } else if (helpSYST.stage == 4 && helpSYST.count < 3) {
        ++helpSYST.count;
        // Reaching count 2 puts the marker at cell 229; otherwise it goes to cell 248, 16 pixels
        // left of the cell's centre.
        if (helpSYST.count == 2)
            SetTrainingMarker(229, 0, 0);
        else
            SetTrainingMarker(248, -16, 0);
    }
}

void AnimateTrainingMarker() {
    trainMARK.frameIndex = uint8_t((trainMARK.frameIndex + 1) % kMarkerFrames);
    if (const Frame* frame = trainMARK.GetFrame(trainMARK.frameIndex)) {
        const Rect& r = trainMARK.rect;
        // The frame is fitted about the present centre, so frames of different sizes do not make
        // the marker jump.
        CenterRectToFrame(&trainMARK.rect, short(r.left + (r.right - r.left) / 2),
                          short(r.top + (r.bottom - r.top) / 2), *frame);
    }
    if (Visibility() == kFullyShown) {
        if (Overlap(trainMARK.realRect, HERO.rect))
            Touch();
        return;
    }
    // From 31 the alpha falls 28, 25 and so on to 1, then -2, so the marker goes off on the
    // eleventh step. The value must be signed here, or -2 would read as a large alpha.
    const int16_t left = int16_t(Visibility() - kMarkerFade);
    trainMARK.tint.a = uint16_t(left);
    if (left >= 1)
        return;
    trainMARK.SetOn(0);
    MoveOn();
}

} // namespace

void SetTrainingMarker(int32_t cell, int16_t dx, int16_t dy) {
    if (!helpSYST.active)
        return;
    trainMARK.Reset();
    const Rect piece = cell != 0 ? mainLEVEL.GetPieceRect(cell) : Rect{0, 0, 0, 0};
    placement::StartFrameSet(trainMARK, FrameId::markerFRAME);
    // For a cell, dx and dy are offsets from the middle of its top edge. Cell 0 means no cell, and
    // they are then the position itself.
    const int32_t h = cell != 0 ? piece.left + (piece.right - piece.left) / 2 + dx : dx;
    const int32_t v = cell != 0 ? piece.top + dy : dy;
    trainMARK.homeH = h;
    trainMARK.homeV = v;
    if (const Frame* frame = trainMARK.GetFrame(0))
        CenterRectToFrame(&trainMARK.rect, short(h), short(v), *frame);
    trainMARK.Activate();
    trainMARK.vSpeed = 0;
    trainMARK.swayLimit = kBobLimit;
    trainMARK.tint.Reset();
    // The touch area is 8 pixels narrower on each side and lies 32 lower, where the hero passes
    // beneath: a marker at 100 to 132 across and 40 to 72 down gives 108 to 124 and 72 to 104.
    Rect& touch = trainMARK.realRect;
    touch = trainMARK.rect;
    touch.left = short(touch.left + kTouchInset);
    touch.right = short(touch.right - kTouchInset);
    touch.top = short(touch.top + kTouchDrop);
    touch.bottom = short(touch.bottom + kTouchDrop);
}

void MoveMarker() {
    if (trainMARK.on) {
        // The speeds of one full sway, 0, 1, 2, 3, 2, 1, 0, -1, -2, -3, -2, -1, add up to 0, so
        // the marker dips 9 pixels and returns without drifting.
        OffsetSprite_GH(trainMARK, 0, short(trainMARK.vSpeed));
        SwayStep(&trainMARK.vSpeed, &trainMARK.swayLimit);
    }
    if (exitMARK.on) {
        OffsetSprite_GH(exitMARK, short(exitMARK.hSpeed), short(exitMARK.vSpeed));
        // Only the sideways speed sways here; vSpeed is applied as it stands.
        SwayStep(&exitMARK.hSpeed, &exitMARK.swayLimit);
    }
}

void AnimateMarker() {
    if (trainMARK.on)
        AnimateTrainingMarker();
    if (exitMARK.on)
        FadeExitMarker();
}

void LessonChime() {
    PlayLevelSound(&orbSND[1], NextChan(), &trainMARK.rect, 255, kLessonNote, -1, -1);
    // A marker already fading is left alone, so a further chime does not start its fade again.
    if (trainMARK.on && Visibility() == kFullyShown)
        trainMARK.tint.a = kTouched;
}

void CheckTraining_Rocks() {
    if (!helpSYST.active || helpSYST.stage != kRockLesson)
        return;
    ++helpSYST.count;
    // Counting from 0, the first three hits each set the delay to 30 seconds, and the fourth
    // chimes and ends the lesson.
    if (helpSYST.count < kRockHits) {
        helpSYST.delay = GameSecs(30);
        return;
    }
    LessonChime();
    NextStageIn(1);
}
