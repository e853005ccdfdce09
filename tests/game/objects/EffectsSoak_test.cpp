// Whole games in "Zoo Effects": two runs from one seed leave the same
// tables, and a room crowded with candles, items over the pit and the
// water, and effects spawned anywhere, in the room or far outside it, plays
// 5 000 ticks without a fault (the sanitizers watch) and keeps one glow per
// candle.
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "game/model/GH3_FrameIds.h"
#include "game/objects/GH3_EffectSprites.h"
#include "game/objects/GH3_FireEffects.h"
#include "game/objects/GH3_Items.h"
#include "game/objects/GH3_Shatter.h"
#include "game/objects/GH3_Sparks.h"
#include "game/objects/GH3_Splashes.h"
#include "game/rooms/GH3_ObjectListing.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "tests/game/objects/EffectsFixture.h"
#include "tests/support/PlayLength.h"

namespace {

constexpr long kCandle = 1052;

RGBAColor Ember() {
    RGBAColor c;
    c.r = 31;
    c.g = 24;
    c.b = 0;
    c.a = 24;
    return c;
}

// One of everything this work spawns, at the given place.
void SpawnAt(short h, short v, int8_t dir) {
    Rect area = {short(v - 20), short(h - 30), short(v + 10), short(h + 30)};
    DoFireSmoke(&area, 2);
    DoSmallFlames(&area, 2);
    DoShatter(&area, FrameId::stoneFRAME, 3, 0, 0, 1);
    DoShatter(&area, FrameId::woodFRAME, 2, 0, 1, 1);
    DoShatter(&area, FrameId::brickFRAME, 2, 0, 0, 0);
    DoSparks(12, 1, 6, Ember(), h, v, 1, -1, -1, 1);
    DoLeaf(h, v, dir);
    DoDust(h, v, dir);
    DoSmokePuff(h, v);
    DoSmokeCloud(h, v);
    DoFlash(h, v);
    SplitBroom(h, v, dir, 1);
    NewFire(h, v);
    DoSplash(FrameId::splashFRAME, h, v, 0, 0, 0, 0x8000);
    DoSplash2(h, v, 1);
    DoSmallSplash(FrameId::hayFRAME, h, v);
    if (NewItem(int8_t(1 + (h & 3)), h, v, uint8_t(v & 1)))
        _ITEM[itemNum].hSpeed = dir * 3;
    if (SpriteGH* moth = placement::TakeSlot(_FLY, flyNum)) {
        moth->Reset();
        placement::StartFrameSet(*moth, FrameId::mothFRAME);
        placement::CentreOn(*moth, h, v);
        moth->posH = h * 256;
        moth->posV = v * 256;
        moth->generator = int8_t(v & 31); // outside 0-15 half the time
        moth->fadeLevel = 32;
        moth->Activate();
    }
    // A bomb stands on the floor's line with its fuse held: bombs blow up
    // now, and a blast would end the hero's game. Over the pit it falls out
    // of the room, in the water it splashes.
    if (SpriteGH* bomb = placement::TakeSlot(_BOMB, bombNum)) {
        bomb->Reset();
        placement::StartFrameSet(*bomb, FrameId::bombFRAME);
        placement::CentreOn(*bomb, h, 408);
        bomb->Activate();
        bomb->animCount = 30000;
    }
}

std::vector<std::string> Tables() {
    std::vector<std::string> lines = ListRoomObjects();
    for (int i = 0; i < kSparks; ++i)
        if (const Spark& s = _SPARK[i]; s.active)
            lines.push_back("spark " + std::to_string(i) + " " + std::to_string(s.x) + " " +
                            std::to_string(s.y) + " " + std::to_string(s.dy));
    lines.push_back("seed " + std::to_string(mainSEED));
    return lines;
}

} // namespace

TEST_F(EffectsTest, TwoRunsFromOneSeedLeaveTheSameTables) {
    std::vector<std::string> runs[2];
    for (std::vector<std::string>& run : runs) {
        bool seeded = false;
        uint32_t tick = 0;
        Play(
            "Zoo Effects", 60,
            [&] {
                if (!seeded)
                    mainSEED = 4711;
                seeded = true;
            },
            [&] {
                if (++tick == 1)
                    for (short h : {100, 352, 500, 700, 870})
                        SpawnAt(h, 300, h < 400 ? -1 : 1);
                // The splits' brooms would walk into the hero and end his
                // game (and the tables with it): these are the effects' runs.
                for (SpriteGH& broom : _BROOM)
                    broom.on = 0;
                if (tick == 60)
                    run = Tables();
            });
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_GT(runs[0].size(), 10u) << "effects still playing";
}

TEST_F(EffectsTest, ACrowdedRoomPlaysALongGame) {
    const uint32_t ticks = ByPlayLength(800u, 5000u);
    std::mt19937 rng(2024);
    uint32_t tick = 0;
    size_t worstGlows = 0;
    Play("Zoo Effects", ticks, {}, [&] {
        Level& room = placement::Room();
        if (++tick == 1) {
            // Candles along rows 3 and 11, item markers over the pit and
            // the water.
            for (short column = 0; column < room.sizeX; column += 2) {
                room.SetPiece(4, 3 * room.sizeX + column, kCandle);
                room.SetPiece(4, 11 * room.sizeX + column, kCandle);
            }
            for (short row = 1; row < 7; ++row)
                for (short column : {10, 11, 14, 15, 16, 17})
                    room.SetPiece(8, row * room.sizeX + column, uint16_t(1 + (row + column) % 7));
        }
        // The view wanders so the scans meet every candle and marker.
        room.SetXY(short((tick * 7) % 400), 0);
        if (tick % 5 == 0) {
            std::uniform_int_distribution<int> h(-3000, 4000), v(-3000, 3500);
            SpawnAt(short(h(rng)), short(v(rng)), (tick & 1) ? 1 : -1);
            std::uniform_int_distribution<int> inRoomH(0, 959), inRoomV(0, 479);
            SpawnAt(short(inRoomH(rng)), short(inRoomV(rng)), (tick & 2) ? 1 : -1);
            CandleLight(long(rng()) - long(rng()), uint16_t(kCandle), short(h(rng)), short(v(rng)),
                        uint8_t(tick & 8));
        }
        std::map<int32_t, size_t> glows;
        for (const SpriteGH& s : _EXTRA)
            if (s.on && s.action == FrameId::glowFRAME && s.timer == 0 && s.markerCell >= 0 &&
                s.markerCell < room.NumPieces())
                worstGlows = std::max(worstGlows, ++glows[s.markerCell]);
    });
    EXPECT_EQ(tick, ticks);
    EXPECT_EQ(worstGlows, 1u) << "one glow per candle";
}
