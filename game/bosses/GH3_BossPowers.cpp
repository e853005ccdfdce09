/*
 * Fills and steps the _BOSSPOW slots. The two makers claim a slot through StartPuff, which draws
 * size and speeds, and then set the tint themselves. From then on MoveBossPower changes a slot's
 * place and AnimateBossPower its fading, both choosing by its action. A slot is given up by
 * clearing on, from either of the two. Knives move in whole pixels, while puffs and the ship's
 * side keep their position in 1/256 pixel, so small speeds add up over several ticks.
 */
#include "game/bosses/GH3_BossPowers.h"

#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/bosses/GH3_Knives.h"
#include "game/hero/GH3_MoveHero.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/world/GH3_MaskProbes.h"

using namespace FrameId;
using placement::CentreH;
using placement::CentreV;

namespace {

// Added to the speed each tick in 1/256 pixel, so the speed changes by an eighth of a pixel per
// tick.
constexpr int32_t kBobStep = 32;

void Off(SpriteGH& s) {
    s.on = 0;
}

// Starts a puff of the frame set centred on (x, y) with its size, speeds
// and rotation drawn in the order the stream needs; the tint is left to the
// caller. Null when the table is full.
SpriteGH* StartPuff(int16_t set, short x, short y, char dir, unsigned char vertical,
                    int32_t alongBase) {
    SpriteGH* s = effects::StartEffect(_BOSSPOW, bossPowNum, set);
    if (!s)
        return nullptr;
    placement::CentreOn(*s, x, y);
    // Two puffs in three start at full size (100 percent); the rest get 25 to 100.
    s->aux = SubRandom() % 3 != 0 ? 100 : int32_t(25 + SubRandom() % 76);
    const bool gas = set == smokecloudFRAME;
    if (vertical == 0) {
        s->hSpeed = (alongBase + int32_t(SubRandom() & 7)) * dir * 256;
        // Gas drifts downward only, by less than 4 pixels a tick, while fire strays up or down by
        // up to 4.
        s->vSpeed = gas ? int32_t(SubRandom() & 1023) : int32_t(SubRandom() & 2047) - 1024;
    } else if (vertical == 1) {
        s->vSpeed = (14 + int32_t(SubRandom() & 7)) * dir * 256;
        s->hSpeed = int32_t(SubRandom() & 2047) - 1024;
        // An odd angle makes Drift swap the frame's width and height.
        s->angle = 1;
    }
    // Drift works the rectangle out from posH and posV, so they must start on the puff's centre.
    s->posH = x * 256;
    s->posV = y * 256;
    return s;
}

void Mirror(SpriteGH& s) {
    s.flipH = int16_t(SubRandom() & 1);
    s.flipV = int16_t(SubRandom() & 1);
    s.Activate();
}

// The pixels in front of and behind a flying knife.
short FrontH(const SpriteGH& k) {
    const short half = short((k.rect.right - k.rect.left) / 2);
    const short h = short(CentreH(k.rect) + half * k.facing);
    // The right edge is exclusive, so the last column inside is one less: a knife from 10 to 30
    // facing right probes 29, facing left 10.
    return k.facing == 1 ? short(h - 1) : h;
}

short BackH(const SpriteGH& k) {
    const short half = short((k.rect.right - k.rect.left) / 2);
    const short h = short(CentreH(k.rect) - half * k.facing);
    return k.facing == 1 ? short(h + 1) : h;
}

void Knife(SpriteGH& k) {
    // A bounced knife loses its flight one unit a tick and gains fall up to 24; it also skips the
    // wall test below, so it cannot stick any more.
    if (k.bounced) {
        if (k.vSpeed < 24)
            ++k.vSpeed;
        if (k.hSpeed > 0)
            --k.hSpeed;
        else if (k.hSpeed < 0)
            ++k.hSpeed;
    }
    // The flight is split into steps so that the wall is probed along the way and not just at the
    // end.
    for (int32_t left = k.hSpeed; left != 0;) {
        const int32_t step = StepToward(left);
        left -= step;
        OffsetSprite_GH(k, short(step), 0);
        if (k.bounced)
            continue;
        const short v = CentreV(k.rect);
        // Sticks only where the front is in a stopping pixel and the back is still clear, so a
        // knife wholly inside one flies on. It is then backed out pixel by pixel, with PushLimit
        // bounding the loop.
        if (StopPixel(FrontH(k), v) && !StopPixel(BackH(k), v)) {
            for (int n = effects::PushLimit(); n > 0 && StopPixel(FrontH(k), v); --n)
                OffsetSprite_GH(k, short(-k.facing), 0);
            StickKnife();
            break;
        }
    }
    for (int32_t left = k.vSpeed; left != 0;) {
        const int32_t step = StepToward(left);
        left -= step;
        OffsetSprite_GH(k, 0, short(step));
    }
    if (k.linkedSprite)
        AlignSprite(k.linkedSprite, 0, &k, 1);
    SetSpriteReal(&k, 0);
    if (!Overlaps(k.rect, mainLEVEL.viewRect))
        Off(k);
}

// Takes 3000 off the scale each tick, or 1000 while whiteFade is above 16. A scale of 9000 goes to
// 6000, 3000 and then off, before a refit to nothing.
void Shrink(SpriteGH& s) {
    s.sizeScale -= whiteFade > 16 ? 1000 : 3000;
    if (s.sizeScale <= 0) {
        Off(s);
        return;
    }
    effects::RefitCentred(s, s.sizeScale);
}

// Bobs the ship's side: doorShiftV is the speed aimed for, and its sign flips on arrival. With
// 256, vSpeed climbs by 32 a tick to 256, then takes 16 ticks to reach -256. With 0 the speed
// stays as it is.
void ShipSide(SpriteGH& s) {
    if (s.doorShiftV < 0) {
        s.vSpeed -= kBobStep;
        if (s.vSpeed <= s.doorShiftV)
            s.doorShiftV = -s.doorShiftV;
    } else if (s.doorShiftV > 0) {
        s.vSpeed += kBobStep;
        if (s.vSpeed >= s.doorShiftV)
            s.doorShiftV = -s.doorShiftV;
    }
    s.fineV += s.vSpeed;
    placement::CentreOn(s, short(s.fineH / 256), short(s.fineV / 256));
    CalculateMoveDelta(s);
    if (SubRandom() % 20 == 0)
        if (MixerChannel* chan = FreeChan())
            PlayLevelSound_GH3(&logSND, chan, &s.rect, 256, 48, -1, -1);
}

// Each tick keeps 85 percent of the speed, cut toward zero, so a puff does come to rest. One
// starting at 14 pixels a tick covers about 93 in all.
void Drift(SpriteGH& s) {
    s.posH += s.hSpeed;
    s.posV += s.vSpeed;
    s.hSpeed = int32_t(double(s.hSpeed) * 0.85);
    s.vSpeed = int32_t(double(s.vSpeed) * 0.85);
    const short fw = placement::FrameWidth(s);
    const short fh = placement::FrameHeight(s);
    short w = 0;
    short h = 0;
    switch (s.angle) {
    case 0:
    case 2:
        // The aux field is the size in percent: a frame 40 wide at 50 gives 20.
        w = short(fw * s.aux / 100);
        h = short(fh * s.aux / 100);
        break;
    case 1:
    case 3:
        w = short(fh * s.aux / 100);
        h = short(fw * s.aux / 100);
        break;
    default:
        CalculateMoveDelta(s);
        return;
    }
    s.rect.left = short(s.posH / 256 - w / 2);
    s.rect.top = short(s.posV / 256 - h / 2);
    s.rect.right = short(s.rect.left + w);
    s.rect.bottom = short(s.rect.top + h);
    CalculateMoveDelta(s);
}

// Lowers the field by the amount; the sprite goes off below 1 (the tick's
// other changes are still made).
template <typename T> void Wane(SpriteGH& s, T& field, int amount) {
    field = T(int32_t(field) - amount);
    if (int32_t(field) < 1)
        Off(s);
}

// Wane needs a field it can change, so the alpha goes through a signed copy and is written back.
void WaneAlpha(SpriteGH& s, int amount) {
    int16_t a = effects::Alpha(s.tint);
    Wane(s, a, amount);
    s.tint.a = uint16_t(a);
}

} // namespace

void DoDragonFire(short x, short y, char dir, unsigned char vertical) {
    SpriteGH* s = StartPuff(dragfireFRAME, x, y, dir, vertical, 14);
    if (!s)
        return;
    // One draw serves both channels, which keeps red and green equal at 32 to 47.
    s->tint.r = s->tint.g = uint16_t(32 + (SubRandom() & 15));
    Mirror(*s);
}

void DoPoisonGas(short x, short y, char dir, unsigned char vertical) {
    SpriteGH* s = StartPuff(smokecloudFRAME, x, y, dir, vertical, 4);
    if (!s)
        return;
    s->tint.r = uint16_t(32 + (SubRandom() & 7));
    s->tint.b = uint16_t(32 + (SubRandom() & 7));
    s->tint.g = 0;
    // Alpha 12 to 15 runs out before aux, which starts at 25 or more, and both lose 1 per frame
    // step; so the alpha decides how long gas lasts.
    s->tint.a = uint16_t(12 + (SubRandom() & 3));
    Mirror(*s);
}

// Actions without a case, such as a stuck knife, stay where they are.
void MoveBossPower(SpriteGH& s) {
    switch (s.action) {
    case mgknifeFRAME:
        Knife(s);
        break;
    case mgexplodeFRAME:
    case mgglowFRAME:
        Shrink(s);
        break;
    case shipsideFRAME:
        ShipSide(s);
        break;
    case smokecloudFRAME:
    case dragfireFRAME:
    case smallfireFRAME:
        Drift(s);
        break;
    default:
        break;
    }
}

void AnimateBossPower(SpriteGH& s) {
    if (s.animCount != 0) {
        --s.animCount;
        return;
    }
    switch (s.action) {
    case smokecloudFRAME:
        WaneAlpha(s, 1);
        Wane(s, s.aux, 1);
        // A delay of 2 makes a step every third tick until frame 7; after that the gas fades every
        // tick.
        if (s.frameIndex < 7) {
            ++s.frameIndex;
            s.animCount = 2;
        }
        break;
    case mgknifeFRAME:
        AnimateKnife();
        break;
    case knifestickFRAME:
        WaneAlpha(s, 1);
        break;
    case dragfireFRAME:
    case smallfireFRAME:
        // A resting flame shrinks slowly and loses alpha by itself. Otherwise alpha follows the
        // size: 100 drops to 94 with alpha 30, and the flame is off on the 17th step.
        if (s.restFlag == 1) {
            Wane(s, s.aux, 1);
            WaneAlpha(s, 2);
        } else {
            Wane(s, s.aux, 6);
            s.tint.a = uint16_t(s.aux * 32 / 100);
        }
        break;
    default:
        break;
    }
}
