/*
 * Throws sprites that fly straight until something turns them, after which they fall and slow
 * down. ThrowMug fills a _MUG slot and sends the boss back to sitting; MoveMugs then takes each
 * live mug through speed, view test, sideways move with wall probes and vertical move without
 * them. A stopped mug is pushed clear and handed to BounceMug, which sets `bounced`, and from then
 * on walls are ignored. BounceMug finds its mug through mugNum, so a caller must have that set to
 * the struck mug.
 */
#include "game/bosses/GH3_Mugs.h"

#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/bosses/GH3_Morgrath.h"
#include "game/hero/GH3_MoveHero.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_Sparks.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_RectOverlap.h"
#include "game/world/GH3_MaskProbes.h"

namespace {

using placement::CentreH;
using placement::CentreV;

constexpr uint8_t kBounceSound = 6;
constexpr int32_t kFallLimit = 24;
constexpr int16_t kSlowDown = 10;
// A mug thrown straight up rises until the room's coordinates run out; it
// ends short of their limit.
constexpr short kHighest = -32000;

struct Throw {
    int8_t h, v, facing;
};
// Indexed by octant. The three downward ones (1 to 3) are thrown level instead, and the upper
// diagonals use 12 and 12, about 17 px a tick, to match the straight 16. Facing 0 leaves the mug's
// facing as it was.
constexpr Throw kThrows[8] = {{16, 0, 1},   {16, 0, 1},     {16, 0, 1},  {-16, 0, -1},
                              {-16, 0, -1}, {-12, -12, -1}, {0, -16, 0}, {12, -12, 1}};

// A point 8 px toward (front) or away from (back) the mug's facing, a
// pixel less facing right.
short PointH(const SpriteGH& mug, int8_t toward) {
    // Facing right, the front point is centre + 7 and the back point centre - 9; facing left they
    // are centre - 8 and centre + 8.
    short h = short(CentreH(mug.rect) + 8 * toward);
    if (mug.facing == 1)
        --h;
    return h;
}

// Overlap on both axes; unlike Overlaps, an empty mug still counts.
bool InView(const Rect& r) {
    const Rect& v = mainLEVEL.viewRect;
    return SpansOverlap(r.left, r.right, v.left, v.right) &&
           SpansOverlap(r.top, r.bottom, v.top, v.bottom);
}

void PushBack(SpriteGH& mug, bool (*stuck)(SpriteGH&)) {
    // Backs out against the facing, so this must come before BounceMug reverses it. The limit ends
    // the loop when the mug cannot be freed.
    for (int n = effects::PushLimit(); n > 0 && stuck(mug); --n)
        OffsetSprite_GH(mug, short(-mug.facing), 0);
    BounceMug(0);
}

bool FrontInWall(SpriteGH& mug) {
    return StopPixel(PointH(mug, mug.facing), CentreV(mug.rect));
}

bool FrontOutside(SpriteGH& mug) {
    return BoundsPixel(PointH(mug, mug.facing), CentreV(mug.rect)) == 1;
}

void MoveAcross(SpriteGH& mug) {
    int16_t d = int16_t(mug.hSpeed);
    while (d != 0) {
        const int16_t s = int16_t(StepToward(d));
        OffsetSprite_GH(mug, s, 0);
        d = int16_t(d - s);
        if (mug.bounced)
            continue;
        const short v = CentreV(mug.rect);
        // A wall counts only when the front is in it and the back is not, so a mug wholly inside
        // one flies on.
        if (FrontInWall(mug) && !StopPixel(PointH(mug, int8_t(-mug.facing)), v)) {
            PushBack(mug, FrontInWall);
            // The rest of this tick's sideways move is dropped, since it was counted with the
            // speed from before the bounce.
            return;
        }
        if (FrontOutside(mug)) {
            PushBack(mug, FrontOutside);
            return;
        }
    }
}

void MoveUpDown(SpriteGH& mug) {
    int16_t d = int16_t(mug.vSpeed);
    while (d != 0) {
        const int16_t s = int16_t(StepToward(d));
        OffsetSprite_GH(mug, 0, s);
        d = int16_t(d - s);
    }
}

void MoveMug(SpriteGH& mug) {
    if (mug.bounced) {
        if (mug.vSpeed <= kFallLimit - 1)
            ++mug.vSpeed;
        // Speed drops by 1 every 11 ticks: ten to count the timer down and one to slow. A mug
        // leaving a wall at 4 stops drifting sideways after 44.
        if (mug.timer != 0) {
            --mug.timer;
        } else {
            if (mug.hSpeed > 0)
                --mug.hSpeed;
            else if (mug.hSpeed < 0)
                ++mug.hSpeed;
            mug.timer = kSlowDown;
        }
    }
    // A mug above the view is kept, as it may still fall back in; one that is out of view with its
    // top below the view's top is finished.
    if ((!InView(mug.rect) && mug.rect.top > mainLEVEL.viewRect.top) || mug.rect.top < kHighest)
        mug.on = 0; // it still finishes this tick's move
    MoveAcross(mug);
    MoveUpDown(mug);
    mug.realRect = Rect{short(mug.rect.top + 2), short(mug.rect.left + 2),
                        short(mug.rect.bottom - 2), short(mug.rect.right - 2)};
}

} // namespace

void ThrowMug(int8_t octant) {
    if (SpriteGH* mug = placement::TakeSlot(_MUG, mugNum)) {
        mug->Reset();
        placement::StartFrameSet(*mug, FrameId::mugFRAME);
        if (const Frame* f = mug->GetFrame(0))
            CenterRectToFrame(&mug->rect, 320, short(CentreV(MORGRATH.rect) - 12), *f);
        mug->Activate();
        // An octant outside 0 to 7 is thrown like octant 0.
        const Throw& t = kThrows[octant >= 0 && octant < 8 ? octant : 0];
        mug->hSpeed = t.h;
        mug->vSpeed = t.v;
        if (t.facing != 0)
            mug->facing = t.facing;
    }
    MORGRATH.nextAction = FrameId::mgsitFRAME;
    MORGRATH.animCount = 2;
}

void MoveMugs() {
    for (mugNum = kMugs - 1; mugNum >= 0; --mugNum)
        if (_MUG[mugNum].on)
            MoveMug(_MUG[mugNum]);
}

void BounceMug(uint8_t hard) {
    SpriteGH& mug = _MUG[mugNum];
    DoSparks(8, 1, 4, *TempRGBA(31, 24, 12, 32), short(CentreH(mug.rect) + 6 * mug.facing),
             CentreV(mug.rect), 0, -1, -1, 1);
    PlayLevelSound_GH3(&morgrathSND[kBounceSound], NextChan(), &mug.rect, 255, 60, -1, -1);
    if (hard) {
        // A speed of 16 comes back as -12 here and as -4 in the soft case.
        mug.hSpeed = int32_t(double(-mug.hSpeed) * 0.75);
        mug.bounced = 1;
    } else {
        mug.hSpeed = -mug.hSpeed / 4;
        mug.bounced = 1;
        mug.timer = kSlowDown;
    }
    // Turned last, because the sparks above use the old facing to appear on the side that struck.
    mug.facing = int8_t(-mug.facing);
}
