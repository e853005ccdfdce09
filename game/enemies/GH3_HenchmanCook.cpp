// The cook: he turns to the middle of the view, draws a knife, winds up and
// throws it level across the room, once a cycle, with a pause between.
#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/enemies/GH3_HenchmanSteps.h"
#include "game/enemies/GH3_Henchmen.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"

using namespace henchmen;

namespace {

constexpr int16_t kThrowPose = FrameId::b_henchthrowFRAME;
constexpr int16_t kCyclePause = 30;
constexpr int16_t kKnifeSpeed = 16;
// The knife leaves this far below where he held it.
constexpr short kKnifeDrop = 8;
// Quarter turns of the knife held cocked.
constexpr int16_t kCocked = 3;

// His knife while he holds it unthrown; none when he drew none.
Weapon* Knife(Henchman& h) {
    Weapon* w = h.HasWeapon(0);
    return w && !w->inFlight ? w : nullptr;
}

void AlignKnife(Henchman& h) {
    if (Weapon* w = Knife(h))
        AlignSprite(w, kGrip, &h, kHand);
}

void StepTo(Henchman& h, int8_t frame) {
    AlignNextStep(&h, kFeet, frame);
}

void DrawKnife(Henchman& h) {
    Weapon* w = placement::TakeSlot(_WEAP, weapNum);
    if (!w)
        return;
    w->Reset();
    placement::StartFrameSet(*w, kKnife);
    w->Activate();
    if (const Frame* f = CurrentFrame(*w)) {
        const short before = CentreH(w->rect);
        const short beforeV = CentreV(w->rect);
        CenterRectToFrame(&w->rect, CentreH(h.rect), CentreV(h.rect), *f);
        OffsetParts(*w, short(CentreH(w->rect) - before), short(CentreV(w->rect) - beforeV));
    }
    w->drawPass = 1;
    h.LinkWeapon(w);
    w->Activate();
    w->frameIndex = 1;
    w->flipH = h.flipH;
    w->angle = 0;
    w->inFlight = 0;
    w->harmful = 0;
    AlignKnife(h);
}

void Stand(Henchman& h) {
    if (h.frameIndex == 0) {
        FaceToward(h, CentreH(h.realRect), CentreH(placement::Room().viewRect));
        h.toggle = 1;
        h.timer = 1;
        StepTo(h, 1);
        h.animCount = 1;
        DrawKnife(h);
        return;
    }
    if (h.toggle) {
        AlignNextAction(&h, kThrowPose, 0, kCentre, kCentre);
        h.animCount = 1;
    } else {
        StepTo(h, 0);
        h.animCount = kCyclePause;
        h.toggle = 1;
        h.timer = 2;
    }
    AlignKnife(h);
}

// The wind-up and throw (toggle set) and the wind-down (clear); without a
// knife in his hand the knife's steps are left out. In frames 0 and 1 the
// knife follows his hand after the step.
void Throw(Henchman& h) {
    const int8_t frame = h.frameIndex;
    if (!h.toggle && frame <= 2) {
        if (frame == 0) {
            AlignNextAction(&h, FrameId::henchstandFRAME, 1, kCentre, kCentre);
        } else if (frame == 1) {
            StepTo(h, 0);
            h.animCount = 1;
        } else {
            StepTo(h, 1);
            if (h.timer != 0) {
                h.toggle = 1;
                h.animCount = 5;
            }
        }
        if (frame <= 1)
            AlignKnife(h);
        return;
    }
    switch (frame) {
    case 0:
        StepTo(h, 1);
        h.animCount = 1;
        AlignKnife(h);
        break;
    case 1:
        StepTo(h, 2);
        if (Weapon* w = Knife(h))
            w->angle = kCocked;
        h.animCount = 1;
        AlignKnife(h);
        break;
    case 2:
        StepTo(h, 3);
        h.animCount = 1;
        if (Weapon* w = Knife(h)) {
            w->frameIndex = 0;
            AlignKnife(h);
        }
        break;
    case 3:
        h.soundChan = NextChan();
        PlaySound_GH3(&whipSND[0], h.soundChan, &h.drawRect, 255, kNote, -1, -1);
        StepTo(h, 4);
        h.animCount = 1;
        if (Weapon* w = Knife(h)) {
            w->frameIndex = 1;
            w->angle = 0;
            AlignKnife(h);
        }
        break;
    case 4:
        StepTo(h, 5);
        --h.timer;
        if (Weapon* w = Knife(h)) {
            OffsetSprite(*w, 0, kKnifeDrop);
            w->inFlight = 1;
            w->hSpeed = kKnifeSpeed * h.facing;
            w->vSpeed = 0;
            h.UnlinkWeapon();
        }
        h.animCount = 1;
        break;
    case 5:
        StepTo(h, 2);
        h.animCount = 1;
        h.toggle = 0;
        break;
    default:
        break;
    }
}

} // namespace

void AnimateCookHenchmen() {
    Henchman& h = Current();
    switch (h.action) {
    case FrameId::henchstandFRAME:
        Stand(h);
        SetSpriteReal(&h, 0);
        break;
    case kThrowPose:
        Throw(h);
        SetSpriteReal(&h, 0);
        break;
    case FrameId::b_henchfallFRAME:
        HenchFall();
        break;
    default:
        break;
    }
}
