/*
 * Tips a hanging bucket and runs a poured stream until it hits something. DoBucket swaps the two
 * bucket pieces of layer 7 for a sprite in _TRAP, while AnimateSpell_Stream advances one stream
 * per call. A stream's toggle means it is still growing: Splash clears it at the floor or on an
 * awake dragon, and from then on the stream's timer runs it out. The loops over _BOSS use the
 * shared bossNum as their index and leave it changed.
 */
#include "game/objects/GH3_Buckets.h"

#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Splashes.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_MaskProbes.h"

extern Level mainLEVEL;

namespace {

using namespace FrameId;

constexpr int kStreamPiece = 16;

bool Dragon(const SpriteGH& boss, bool asleepToo) {
    return boss.on && (boss.action == dragonFRAME || (asleepToo && boss.action == dragsleepFRAME));
}

int16_t SleepTicks() {
    switch (heroFILE.SkillLevel()) {
    case 0:
        return GameSecs(10.0f);
    case 1:
        return GameSecs(8.6f);
    default:
        return GameSecs(8.3f);
    }
}

// The doused dragon: asleep, falling, harmless for its sleep time. Its
// rectangle takes the sleeping frame's size, the edge toward its facing
// kept (the centre facing front), the top kept.
void PutToSleep(SpriteGH& dragon) {
    const Rect before = dragon.rect;
    placement::StartFrameSet(dragon, dragsleepFRAME);
    dragon.prevAction = dragonFRAME;
    const short w = placement::FrameWidth(dragon);
    const short h = placement::FrameHeight(dragon);
    // Facing -1 keeps the right edge and facing 1 the left. With an old rectangle from 100 to 200
    // and a sleeping frame 60 wide, facing -1 gives 140 to 200, and facing 1 gives 100 to 160.
    if (dragon.facing == -1)
        dragon.rect.left = short(before.right - w);
    else if (dragon.facing == 1)
        dragon.rect.left = before.left;
    else
        dragon.rect.left = short(placement::CentreH(before) - w / 2);
    dragon.rect.right = short(dragon.rect.left + w);
    dragon.rect.top = before.top;
    dragon.rect.bottom = short(before.top + h);
    dragon.timer2 = SleepTicks();
    dragon.animDir = -1;
    dragon.hSpeed = dragon.vSpeed = 0;
    dragon.mark = 1;
    dragon.alive = 0;
    dragon.stunned = 1;
}

void Splash(SpriteGH& stream, short h) {
    stream.toggle = 0;
    DoSplash2(h, short(stream.rect.bottom - 8), 3);
}

} // namespace

void DoBucket(int32_t cell) {
    const Rect r = mainLEVEL.GetPieceRect(cell);
    const short h = short(placement::CentreH(r) + 16);
    const short v = short(placement::CentreV(r) - 4);
    // The slot is taken before the pieces change, so with _TRAP full the bucket stays in layer 7.
    SpriteGH* bucket = placement::TakeSlot(_TRAP, trapNum);
    if (!bucket)
        return;
    bucket->Reset();
    SetUpdatePiece(7, cell, 2700);
    SetUpdatePiece(7, cell + 1, 2701);
    placement::StartFrameSet(*bucket, bucketFRAME);
    placement::CentreOn(*bucket, h, v);
    bucket->Activate();
    bucket->animDir = 1;
    bucket->count1 = 0;
    bucket->cell = cell;
    bucket->flipH = 0;
    // The highest-numbered dragon that is on, awake or asleep, lends the bucket its pixMap.
    for (bossNum = kBosses - 1; bossNum >= 0; --bossNum)
        if (Dragon(_BOSS[bossNum], true)) {
            bucket->pixMap = _BOSS[bossNum].pixMap;
            break;
        }
}

void CountStreamPieces(SpriteGH* stream) {
    const int height = stream->rect.bottom - stream->rect.top;
    // Rounds up, so a stream 40 high counts (40 + 15) / 16 = 3 pieces; an empty or inverted
    // rectangle counts 0.
    stream->index = int16_t(height > 0 ? (height + kStreamPiece - 1) / kStreamPiece : 0);
}

void AnimateSpell_Stream(SpriteGH* stream) {
    SpriteGH& s = *stream;
    if (s.toggle) {
        s.rect.bottom = short(s.rect.bottom + kStreamPiece);
        CountStreamPieces(&s);
    } else if (s.timer != 0 && --s.timer == 0) {
        s.on = 0;
    }
    const short h = placement::CentreH(s.rect);
    // The stream grows 16 pixels a step, so a second probe 8 pixels higher catches a floor edge
    // that the lowest row has already passed.
    const bool floor = WallPixel(h, short(s.rect.bottom - 1)) >= kFloorMask ||
                       WallPixel(h, short(s.rect.bottom - 9)) >= kFloorMask;
    if (floor && s.count2 == 0 && s.toggle)
        Splash(s, h);
    for (bossNum = kBosses - 1; bossNum >= 0; --bossNum) {
        SpriteGH& dragon = _BOSS[bossNum];
        if (!Dragon(dragon, false))
            continue;
        const short x = h;
        const short y = short(s.rect.bottom - 32);
        const bool under = dragon.rect.left + 16 <= x && x < dragon.rect.right - 16 &&
                           dragon.rect.top <= y && y < dragon.rect.bottom;
        if (!under)
            continue;
        // Splash clears toggle, so one stream puts at most one dragon to sleep. Once it has
        // stopped growing, it only nudges an unmarked dragon down a pixel where no wall is below.
        if (s.toggle) {
            Splash(s, h);
            PutToSleep(dragon);
        } else if (!dragon.mark &&
                   WallPixel(placement::CentreH(dragon.rect), short(dragon.rect.bottom - 3)) == 0) {
            OffsetSprite_GH(dragon, 0, 1);
        }
    }
    // While count2 runs down the floor is ignored: a start value of 3 skips the floor test for
    // three steps.
    if (s.count2 != 0)
        --s.count2;
    if (s.doneFlag && WATER.on && WATER.action == bulkwaterFRAME)
        WATER.on = 0;
    if (s.rect.top > mainLEVEL.viewRect.bottom)
        s.on = 0;
}
