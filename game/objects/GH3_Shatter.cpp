/*
 * Scatters pieces of broken things into free slots of the shared _SPEC array, then moves them tick
 * by tick until they fade out or leave the room's action rectangle. DoShatter gives a piece its
 * frame, place, speed and tint; MoveBricks takes each live piece through MoveAcross, MoveDown and
 * AirOrGround, in that order, so the ground test sees the position after wall and floor pushes.
 * Both work through the global specNum and overwrite it. restFlag marks a half-size piece, whose
 * rectangle is shrunk again after refits.
 */
#include "game/objects/GH3_Shatter.h"

#include <algorithm>

#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_Splashes.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_MaskProbes.h"

namespace {

using placement::CentreH;
using placement::CentreV;

constexpr int16_t kCandle = FrameId::candleFRAME;
constexpr int16_t kBrick = FrameId::brickFRAME;
constexpr int16_t kStone = FrameId::stoneFRAME;
constexpr int16_t kGlass = FrameId::glassFRAME;
constexpr int16_t kWood = FrameId::woodFRAME;

// _SPEC also holds splashes, glows and other effects; this test keeps MoveBricks off them.
bool IsDebris(int16_t set) {
    return set == kCandle || set == kBrick || set == kStone || set == kGlass || set == kWood;
}

uint8_t Mask(int h, int v) {
    return WallPixel(short(h), short(v));
}

bool Solid(int h, int v) {
    return Mask(h, v) >= kFloorMask;
}

// The offset of a piece's span inside the area's span: none (and no draw)
// when they are equal, none (after a draw) when the area is narrower.
short SpanOffset(int area, int piece) {
    // Returning here also keeps the modulo below from dividing by zero. An area of 40 and a piece
    // of 16 give r % 24, an offset of 0 to 23.
    if (area == piece)
        return 0;
    const uint32_t r = SubRandom();
    return area < piece ? short(0) : short(r % uint32_t(area - piece));
}

// Takes a quarter off each side and keeps the middle half: 100 to 116 becomes 104 to 112. A side
// under 4 pixels stays as it is, since the division gives 0.
void Inset(Rect& r) {
    const short dh = short((r.right - r.left) / 4), dv = short((r.bottom - r.top) / 4);
    r.left = short(r.left + dh);
    r.right = short(r.right - dh);
    r.top = short(r.top + dv);
    r.bottom = short(r.bottom - dv);
}

void MoveAcross(SpriteGH& s) {
    OffsetSprite_GH(s, short(s.hSpeed), 0);
    const short cv = CentreV(s.rect);
    const int limit = effects::PushLimit();
    // Probes at the centre height only; the second, 8 pixels further in, finds a wall that the
    // edge itself has already passed.
    auto leftBlocked = [&] { return Solid(s.rect.left, cv) || Solid(s.rect.left + 8, cv); };
    auto rightBlocked = [&] { return Solid(s.rect.right - 1, cv) || Solid(s.rect.right - 9, cv); };
    // The far side must be open, otherwise a piece wholly inside a wall would be pushed about with
    // no way out to choose.
    if (s.hSpeed < 0 && leftBlocked() && !Solid(s.rect.right - 1, cv)) {
        for (int n = limit; n > 0 && leftBlocked(); --n)
            OffsetSprite_GH(s, 1, 0);
        // Bounces back at half speed, rounded toward zero: -5 becomes 2, -1 becomes 0.
        s.hSpeed = -s.hSpeed / 2;
    }
    if (s.hSpeed > 0 && rightBlocked() && !Solid(s.rect.left, cv)) {
        for (int n = limit; n > 0 && rightBlocked(); --n)
            OffsetSprite_GH(s, -1, 0);
        s.hSpeed = -s.hSpeed / 2;
    }
}

void MoveDown(SpriteGH& s) {
    const int limit = effects::PushLimit();
    int rest = s.vSpeed;
    while (rest != 0) {
        // Steps of at most 8 pixels let the mask be tested along the way: a speed of 17 moves 8, 8
        // and 1.
        const int step = rest > 8 ? 8 : rest < -8 ? -8 : rest;
        rest -= step;
        OffsetSprite_GH(s, 0, short(step));
        // A hit on water has already switched the piece off and made its splash, so the fall stops
        // here.
        if (CheckWaterSplash_Self(&s, 0, 16384, nullptr, 1))
            return;
        const short ch = CentreH(s.rect);
        if (s.vSpeed < 0) {
            const uint8_t top = Mask(ch, s.rect.top), below = Mask(ch, s.rect.bottom + 9);
            // A ceiling counts only if the point under the piece is open. Mask code 4 is tested
            // beside the solid codes here, but not in the floor test below.
            if ((top >= kFloorMask && below < kFloorMask) || (top == 4 && below < 4)) {
                for (int n = limit;
                     n > 0 && (Mask(ch, s.rect.top) >= kFloorMask || Mask(ch, s.rect.top) == 4);
                     --n)
                    OffsetSprite_GH(s, 0, 1);
                // A ceiling returns the full speed, unlike a floor.
                s.vSpeed = -s.vSpeed;
                return;
            }
        }
        // Open mask 9 pixels higher shows that the piece came from above; steps of at most 8 keep
        // that true for a landing.
        if (Solid(ch, s.rect.bottom - 1) && !Solid(ch, s.rect.bottom - 10)) {
            for (int n = limit; n > 0 && Solid(ch, s.rect.bottom - 1); --n)
                OffsetSprite_GH(s, 0, -1);
            // Wood rebounds with half its speed, the rest with a quarter: a fall of 10 becomes -5
            // for wood and -2 for brick. Slow falls end at 0, which AirOrGround needs before it
            // fades the piece.
            if (s.action == kWood)
                s.vSpeed = s.vSpeed > 4 ? -s.vSpeed / 2 : 0;
            else
                s.vSpeed = s.vSpeed > 6 ? -s.vSpeed / 4 : 0;
            return;
        }
    }
}

void AirOrGround(SpriteGH& s) {
    // Probes the row just under the one MoveDown clears, so a piece resting on the floor counts as
    // grounded.
    if (!Solid(CentreH(s.rect), s.rect.bottom)) {
        if (s.vSpeed <= 15)
            s.vSpeed += 2;
        s.frameIndex = int8_t(SubRandom() & 3);
        effects::RefitBottom(s);
        s.flipH = int16_t(SubRandom() & 1);
        s.flipV = int16_t(SubRandom() & 1);
        // The refit follows the new frame at full size, so a half piece has to be shrunk again.
        if (s.restFlag)
            Inset(s.rect);
        return;
    }
    if (s.hSpeed < 0)
        ++s.hSpeed;
    if (s.hSpeed > 0)
        --s.hSpeed;
    if (s.hSpeed != 0 || s.vSpeed != 0)
        return;
    // Fades only once both speeds are 0: an opacity of 8 reaches 0 in four ticks and the fifth
    // frees the slot.
    if (effects::Alpha(s.tint) > 0)
        s.tint.a = uint16_t(std::max(0, effects::Alpha(s.tint) - 2));
    else
        s.on = 0;
}

} // namespace

void DoShatter(Rect* area, int16_t frameSet, int8_t count, uint8_t allSmall, uint8_t dark,
               uint8_t fling) {
    uint8_t half = 0;
    for (int i = 0; i < count; ++i) {
        // Without a slot this piece is dropped, and the loop goes on to the next.
        if (!placement::TakeSlot(_SPEC, specNum))
            continue;
        if (frameSet == kStone)
            half = allSmall ? 1 : uint8_t(SubRandom() & 1);
        SpriteGH& s = _SPEC[specNum];
        s.Reset();
        placement::StartFrameSet(s, frameSet, int8_t(SubRandom() & 3));
        const short w = placement::FrameWidth(s), h = placement::FrameHeight(s);
        s.rect = Rect{0, 0, h, w};
        const short pw = short(w / (half + 1)), ph = short(h / (half + 1));
        const short dx = SpanOffset(area->right - area->left, pw);
        const short dy = SpanOffset(area->bottom - area->top, ph);
        // Half pieces are placed by their halved size: in an area 40 wide, a 20-pixel frame gives
        // pw 10, dx 0 to 29 and a centre 5 to 34 from the left.
        placement::CentreOn(s, short(area->left + pw / 2 + dx), short(area->top + ph / 2 + dy));
        s.Activate();
        if (half) {
            s.hSpeed = int32_t(SubRandom() & 1) + 1;
            s.vSpeed = -int32_t(SubRandom() & 3);
        } else if (frameSet == kBrick) {
            s.hSpeed = int32_t(SubRandom() & 7);
            s.vSpeed = -int32_t(SubRandom() % 12);
        } else if (!fling) {
            // Two numbers are drawn and dropped, so this branch uses up as many as the others.
            SubRandom();
            SubRandom();
            s.hSpeed = s.vSpeed = 0;
        } else {
            s.hSpeed = int32_t(SubRandom() & 3);
            s.vSpeed = -int32_t(SubRandom() & 7);
        }
        // The speeds drawn are never negative, so pieces left of the area's centre are turned to
        // fly outward.
        if (CentreH(s.rect) < CentreH(*area))
            s.hSpeed = -s.hSpeed;
        s.flipH = int16_t(SubRandom() & 1);
        s.flipV = int16_t(SubRandom() & 1);
        if (frameSet == kStone) {
            s.tint.SetBright(36);
            s.colorTable = stoneTABLE;
        }
        // Comes after the stone's brightness so that dark wins for stone too.
        if (dark)
            s.tint.SetBright(16);
        // Shrunk last, because the centring above works on the full frame.
        if (half) {
            s.restFlag = 1;
            Inset(s.rect);
        }
    }
}

void MoveBricks() {
    for (specNum = kSpecials - 1; specNum >= 0; --specNum) {
        SpriteGH& s = _SPEC[specNum];
        if (!s.on || !IsDebris(s.action))
            continue;
        MoveAcross(s);
        MoveDown(s);
        AirOrGround(s);
        if (!Overlaps(s.rect, placement::Room().actionRect))
            s.on = 0;
    }
}
