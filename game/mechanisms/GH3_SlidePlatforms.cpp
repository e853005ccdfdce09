/*
 * Starts slide platforms and the rope winch, storing the values their later motion needs.
 * SlidePlatform takes a lift slot, places it, lets the cell's tags replace the skill's times and
 * then settles its collision rectangle. DropRopeWinch places the winch and its hook, runs the
 * whole fall once in a loop to learn its length, and puts the hook back at the start with the
 * results in WINCH.
 */
#include "game/mechanisms/GH3_SlidePlatforms.h"

#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/mechanisms/GH3_DoorCells.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_OptionTags.h"
#include "game/world/GH3_RopeProbes.h"
#include "game/world/GH3_Stamps.h"

using namespace doors;

namespace {

// GameSecs(2.0 - 0.3 x (skill - 1)) and GameSecs(4.0 - 0.6 x (skill - 1)).
constexpr int16_t kOutTime[4] = {34, 30, 25, 21};
constexpr int16_t kInTime[4] = {69, 60, 51, 42};
constexpr uint16_t kStopperMarker = 2312;
constexpr short kHookStep = 20;

// The frame's width centred on r's horizontal centre, its height below r's top.
Rect FitBelowTop(const Rect& r, short w, short h) {
    const short centre = short(r.left + (r.right - r.left) / 2);
    const short left = short(centre - w / 2);
    return Rect{r.top, left, short(r.top + h), short(left + w)};
}

short CentreH(const Rect& r) {
    return short(r.left + (r.right - r.left) / 2);
}

} // namespace

int16_t SlideOutTime() {
    return placement::BySkill(kOutTime);
}

int16_t SlideInTime() {
    return placement::BySkill(kInTime);
}

void SlidePlatform(int32_t cell, Rect rect, int8_t type, uint8_t back, int16_t shift) {
    SpriteGH* lift = placement::TakeSlot(_LIFT, liftNum);
    if (!lift)
        return;
    lift->Reset();
    int8_t start = 0;
    lift->animDir = 1;
    // With back the platform begins at frame 6, solid and with its direction reversed; otherwise
    // it begins at frame 0 and is not made solid here.
    if (back) {
        start = 6;
        lift->isPlatform = 1;
        lift->animDir = -1;
    }
    placement::StartFrameSet(*lift, FrameId::slideplatFRAME, start);
    Rect r = FitBelowTop(rect, placement::FrameWidth(*lift), placement::FrameHeight(*lift));
    CheckOffsetStamp(cell, -1, &r);
    r.left = short(r.left + shift);
    r.right = short(r.right + shift);
    lift->rect = r;
    lift->Activate();
    lift->hSpeed = lift->vSpeed = 0;
    lift->cell = cell;
    lift->animCount = 0;
    lift->timer2 = SlideOutTime();
    lift->timer = SlideInTime();
    uint8_t option = 0;
    // The defaults must be set before this call, since the tags write to the same fields.
    CheckTiming3Tags(cell, &lift->animCount, &lift->timer2, &lift->timer, &option);
    if (option) {
        // The option takes 16 pixels off the width, on the side the shift points to, or 8 from
        // both sides when there is no shift: 100 to 164 becomes 108 to 156.
        if (shift < 0) {
            lift->rect.left = short(lift->rect.left + 16);
        } else if (shift == 0) {
            lift->rect.left = short(lift->rect.left + 8);
            lift->rect.right = short(lift->rect.right - 8);
        } else {
            lift->rect.right = short(lift->rect.right - 16);
        }
    }
    SetSpriteReal(lift, 0);
    lift->kind = uint8_t(type);
}

void DropRopeWinch(int32_t cell) {
    if (WINCH.on)
        return;
    WINCH.Reset();
    const Rect R = CellRect(cell);
    Put(4, cell, 26);
    placement::StartFrameSet(WINCH, FrameId::ropewinchFRAME);
    const Rect moved = {short(R.top + 5), short(R.left + 4), short(R.bottom + 5),
                        short(R.right + 4)};
    WINCH.rect = FitBelowTop(moved, placement::FrameWidth(WINCH), placement::FrameHeight(WINCH));
    WINCH.Activate();

    Part& hook = WINCH.parts[0];
    placement::StartPart(hook, FrameId::dropropeFRAME);
    const short hookW = placement::FrameWidth(hook);
    const short hookH = placement::FrameHeight(hook);
    const short left = CentreH(WINCH.rect);
    const short top = short(WINCH.rect.bottom - 6);
    hook.rect = Rect{top, left, short(top + hookH), short(left + hookW)};
    const Rect clip = {hook.rect.top, short(hook.rect.left - 16), short(hook.rect.bottom + 8),
                       short(hook.rect.right + 8)};
    WINCH.SetClip(&clip);
    // The clip was set around the lowered hook. Raising the hook by its own height puts its bottom
    // on the clip's top edge, so it starts out of sight.
    hook.rect.top = short(hook.rect.top - hookH);
    hook.rect.bottom = short(hook.rect.bottom - hookH);
    const Rect start = hook.rect;

    // The drop is measured in advance: the drum starts turning at the frame
    // that leaves the hook its last steps to fall.
    const short roomBottom = mainLEVEL.levelRect.bottom;
    int8_t n = 8;
    WINCH.timer = 4;
    for (;;) {
        // The floor is ignored for the first four steps, 80 pixels, while the room's bottom or a
        // stopper marker in layer 8 can end the fall from the start.
        if ((RopeWinchTouchFloor() && WINCH.timer == 0) || hook.rect.bottom >= roomBottom)
            break;
        const short ch = CentreH(hook.rect);
        const short cv = short(hook.rect.top + (hook.rect.bottom - hook.rect.top) / 2);
        if (mainLEVEL.GetPiece(8, mainLEVEL.GetPieceNumber(ch, cv)) == kStopperMarker)
            break;
        hook.rect.top = short(hook.rect.top + kHookStep);
        hook.rect.bottom = short(hook.rect.bottom + kHookStep);
        if (n > 0)
            --n;
        if (WINCH.timer > 0)
            --WINCH.timer;
    }
    // The hook's bottom began at clip.top, so ten steps of 20 give 200 / 32 - 1 = 5.
    WINCH.timer2 = int16_t((hook.rect.bottom - WINCH.clip.top) / 32 - 1);
    WINCH.timer = 4;
    // n is 8 less the steps taken, but not below 0: a fall of three steps starts at frame 5 and
    // one of eight or more at frame 0. The cap is for a fall of no steps.
    WINCH.frameIndex = n > 7 ? 7 : n;
    hook.rect = start;
    hook.rect.left = short(hook.rect.left - WINCH.frameIndex);
    hook.rect.right = short(hook.rect.right - WINCH.frameIndex);
    WINCH.cell = cell;
    WINCH.hSpeed = WINCH.vSpeed = 0;
    Rect sound = R;
    PlayLevelSound_GH3(&winchSND, NextChan(), &sound, 255, 60, -1, -1);
}
