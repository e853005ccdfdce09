/*
 * Moves the buckets in _ENEMY by one tick, with enemyNum as the shared cursor. A petrified bucket
 * goes to the common stone mover; one in its hop frames falls or rests, then moves down or up,
 * then sideways. While it rests near the hero its spring frames play, and the last of them sets
 * the speeds of the next leap. A landing splashes and stops the fall, and a wall or the room's
 * edge turns the bucket round.
 */
#include "game/enemies/GH3_HoppingBuckets.h"

#include <cstdlib>

#include "engine/core/QN_Random.h"
#include "engine/graphics/QN_RectUtils.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/enemies/GH3_SpellReactions.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_Shatter.h"
#include "game/objects/GH3_Splashes.h"
#include "game/objects/GH3_SpriteMotion.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_FloorFit.h"

using namespace FrameId;
using placement::CentreH;
using placement::CentreV;

namespace {

constexpr uint8_t kNote = 60;
constexpr int32_t kStoneSplash = 0x10000;
// A third: the soft bloop of a landing.
constexpr int32_t kLandingSplash = 0x5555;
constexpr int8_t kSpringFrame = 2;
constexpr short kNearH = 128;
constexpr short kNearV = 32;

// The hero's ground line lies 0 to 32 px below the bucket's bottom, and
// the two are at most 128 px apart.
bool HeroNear(const SpriteGH& bucket) {
    const int32_t below = HERO.posV - bucket.rect.bottom;
    return below >= 0 && below <= kNearV &&
           std::abs(CentreH(HERO.realRect) - CentreH(bucket.rect)) <= kNearH;
}

// The first call just marks the bucket as roused. After that the frames run between 0 and 2,
// turning at either end, and reaching frame 2 launches it.
void Hop(SpriteGH& bucket) {
    if (bucket.state == 0) {
        bucket.state = 1;
        bucket.animDir = -1;
        return;
    }
    const int next = bucket.frameIndex + bucket.animDir;
    if (next < 0 || next > kSpringFrame)
        bucket.animDir = int8_t(next < 0 ? 1 : -1);
    AlignNextStep(&bucket, 0, -1);
    if (bucket.frameIndex == 0)
        bucket.animDir = 1;
    if (bucket.frameIndex == kSpringFrame) {
        bucket.animDir = -1;
        bucket.vSpeed = -RandomRange(4, 11);
        bucket.facing = CentreH(bucket.rect) < CentreH(HERO.rect) ? 1 : -1;
        // The sideways speed is 0 to 7 toward the hero, so some hops go straight up.
        bucket.hSpeed = int32_t(SubRandom() & 7) * bucket.facing;
    }
}

void OnFloor(SpriteGH& bucket) {
    // Lifts the bucket while there is still floor one pixel higher, so that it rests on the
    // surface; the limit keeps the loop finite.
    for (int n = effects::PushLimit(); n > 0 && CheckFloors(&bucket, 0, -1, 1); --n)
        OffsetSprite_GH(bucket, 0, -1);
    // Sliding loses 1 a tick, so a landing at speed 7 takes seven ticks to come to rest, and a new
    // hop must wait for that.
    if (bucket.hSpeed > 0)
        --bucket.hSpeed;
    else if (bucket.hSpeed < 0)
        ++bucket.hSpeed;
    bucket.vSpeed = 0;
    if (bucket.hSpeed == 0 && !HERO.holdFlag && HeroNear(bucket))
        Hop(bucket);
}

void Landing(SpriteGH& bucket) {
    PlayLevelSound_GH3(&stepSND[2], NextChan(), &bucket.rect, 255, kNote, -1, -1);
    // The splash drifts along with the bucket; extraNum names it only if DoSplash succeeded.
    if (DoSplash(splashFRAME, CentreH(bucket.rect), short(bucket.rect.top + 8), 0, 3, 1,
                 kLandingSplash) &&
        extraNum >= 0)
        _EXTRA[extraNum].hSpeed = bucket.hSpeed;
    bucket.vSpeed = 0;
}

void Bucket(SpriteGH& bucket) {
    if (CheckFloors(&bucket, 0, 0, 1))
        OnFloor(bucket);
    else
        ++bucket.vSpeed;
    if (MoveSprite_V(&bucket, 0, 1))
        Landing(bucket);
    // The vertical move may have switched the bucket off, and then its slot must be left alone.
    if (!bucket.on)
        return;
    if (MoveSprite_H(&bucket, 1))
        StopBucket(&bucket);
    Rect room = placement::Room().levelRect;
    ContainRectH(&bucket.rect, &room);
    // The speed's sign is tested as well, since a bucket at the edge that already heads inward
    // would otherwise be turned back out.
    if ((bucket.rect.left == room.left && bucket.hSpeed < 0) ||
        (bucket.rect.right == room.right && bucket.hSpeed > 0))
        StopBucket(&bucket);
}

} // namespace

void MoveBuckets() {
    for (enemyNum = kEnemies - 1; enemyNum >= 0; --enemyNum) {
        SpriteGH& bucket = _ENEMY[enemyNum];
        if (!bucket.on)
            continue;
        if (bucket.colorTable == stoneTABLE)
            MoveEnemy_Stoned(&bucket, kStoneSplash);
        else if (bucket.action == buckethopFRAME)
            Bucket(bucket);
    }
}

void StopBucket(SpriteGH* bucket) {
    bucket->hSpeed = -bucket->hSpeed;
}

void SmashBucket(SpriteGH* bucket) {
    PlayLevelSound_GH3(&boardsSND, NextChan(), &bucket->rect, 255, kNote, -1, -1);
    DoShatter(&bucket->rect, woodFRAME, 8, 0, 0, 1);
    DoSplash(splashFRAME, CentreH(bucket->rect), short(CentreV(bucket->rect) + 12), 0, 0, 1,
             0x10000);
    bucket->on = 0;
}
