// The trap pool and what runs with it: trap doors, weights, spikes,
// pounders, lasers, the orb's pulse, the slave gang, moths, the bulk water
// and the torches, in "Zoo Effects" (floor from y 416).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_SoundList.h"
#include "game/objects/GH3_Lasers.h"
#include "game/objects/GH3_Moths.h"
#include "game/objects/GH3_Pounders.h"
#include "game/objects/GH3_Slaves.h"
#include "game/objects/GH3_Traps.h"
#include "game/objects/GH3_WaterTorches.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_RoomReset.h"
#include "tests/game/objects/EffectsFixture.h"

namespace {

Level& Room() {
    return placement::Room();
}

SpriteGH& Trap(int slot, int16_t set, short h, short v) {
    SpriteGH& trap = _TRAP[slot];
    trap.Reset();
    placement::StartFrameSet(trap, set);
    placement::CentreOn(trap, h, v);
    trap.Activate();
    return trap;
}

} // namespace

// A trap door whose counter is 30 sounds on its 31st tick, changes its
// pieces on the 32nd and ends on the 34th.
TEST_F(EffectsTest, TheTrapDoorChangesOnce) {
    InEffects([] {
        const int32_t cell = 5 * Room().sizeX + 3;
        SpriteGH& door = Trap(31, FrameId::trapdoorFRAME, 100, 160);
        door.fadeLevel = 24;
        door.timer = 30;
        door.cell = cell;
        std::vector<int> levels;
        int changed = 0, ended = 0;
        for (int tick = 1; tick <= 40 && door.on; ++tick) {
            trapNum = 31;
            MoveTrapDoor();
            if (tick == 31) {
                EXPECT_NE(ChannelOf(&slideSND[0]), nullptr);
            }
            if (tick >= 31)
                levels.push_back(door.fadeLevel);
            if (!changed && Room().GetPiece(3, cell) == 1576)
                changed = tick;
            if (!door.on)
                ended = tick;
        }
        EXPECT_EQ(changed, 32);
        EXPECT_EQ(ended, 34);
        EXPECT_EQ(Room().GetPiece(3, cell + 1), 1577);
        EXPECT_EQ(levels, (std::vector<int>{20, 16, 12, 12}));
        Room().SetPiece(3, cell, 0);
        Room().SetPiece(3, cell + 1, 0);
        // A door in the room's last cell changes its own piece; the cell to
        // its right lies outside the room.
        const int32_t last = Room().NumPieces() - 1;
        const uint16_t kept = Room().GetPiece(3, last);
        door.on = 1;
        door.fadeLevel = 20;
        door.timer = 0;
        door.cell = last;
        trapNum = 31;
        MoveTrapDoor();
        EXPECT_EQ(Room().GetPiece(3, last), 1576);
        Room().SetPiece(3, last, kept);
    });
}

// A bucket tilting home hangs its two pieces again; in the room's last cell
// it hangs its own, the cell to its right lying outside the room.
TEST_F(EffectsTest, ABucketHomeHangsItsPiecesAgainEvenInTheLastCell) {
    InEffects([] {
        const int32_t last = Room().NumPieces() - 1;
        for (const int32_t cell : {4 * Room().sizeX + 6, last}) {
            const uint16_t kept[2] = {Room().GetPiece(7, cell),
                                      cell < last ? Room().GetPiece(7, cell + 1) : uint16_t(0)};
            SpriteGH& bucket = Trap(30, FrameId::bucketFRAME, 200, 160);
            bucket.frameIndex = 1;
            bucket.animDir = -1;
            bucket.cell = cell;
            WATER.on = 0;
            levelEXTRA.trapSet = 1;
            MoveTraps();
            EXPECT_FALSE(bucket.on) << cell;
            EXPECT_EQ(levelEXTRA.trapSet, 0) << cell;
            EXPECT_EQ(Room().GetPiece(7, cell), 2956) << cell;
            Room().SetPiece(7, cell, kept[0]);
            if (cell < last) {
                EXPECT_EQ(Room().GetPiece(7, cell + 1), 2957) << cell;
                Room().SetPiece(7, cell + 1, kept[1]);
            }
        }
    });
}

// A weight falls 16, 24, then 32 pixels a tick, lands on the floor with
// its bottom free, and carries on at 16 after squashing the hero. Where it
// hangs follows the chain-end piece, else the marker.
TEST_F(EffectsTest, WeightsFallAndHangWhereTheirPiecesSay) {
    InEffects([] {
        const int32_t cell = 2 * Room().sizeX + 25;
        DropWeight(cell, 4048);
        ASSERT_GE(trapNum, 0);
        SpriteGH& weight = _TRAP[trapNum];
        const int slot = trapNum;
        HERO.alive = 0; // wherever he stands, the weight misses him
        std::vector<int> moves;
        for (int tick = 0; tick < 20 && !weight.toggle; ++tick) {
            const short top = weight.rect.top;
            trapNum = int8_t(slot);
            MoveWeight();
            moves.push_back(weight.rect.top - top);
        }
        ASSERT_GE(moves.size(), 3u);
        EXPECT_EQ(moves[0], 16);
        EXPECT_EQ(moves[1], 24);
        EXPECT_EQ(moves[2], 32);
        EXPECT_EQ(weight.toggle, 1);
        EXPECT_EQ(weight.rect.bottom, 415) << "landed, the pixel at its bottom edge free";
        EXPECT_EQ(weight.vSpeed, 0);
        weight.on = 0;
        HERO.alive = 1;

        const Rect r = Room().GetPieceRect(cell);
        const short h = placement::CentreH(r), v = placement::CentreV(r);
        struct Case {
            uint16_t chain, marker;
            short dh, dv;
        } cases[] = {{1305, 4303, -12, -52},
                     {1560, 0, 12, -52},
                     {0, 4303, 32, -84},
                     {0, 4305, -32, -84},
                     {0, 4048, 0, -52}};
        for (const Case& c : cases) {
            Room().SetPiece(4, cell, c.chain);
            DropWeight(cell, c.marker);
            const SpriteGH& w = _TRAP[trapNum];
            EXPECT_EQ(placement::CentreH(w.rect), h + c.dh) << c.chain << " " << c.marker;
            EXPECT_EQ(placement::CentreV(w.rect), v + c.dv) << c.chain << " " << c.marker;
            _TRAP[trapNum].on = 0;
        }
        Room().SetPiece(4, cell, 0);

        // Dropped onto the hero's head: squashed, then on at 16.
        DropWeight(cell, 4048);
        SpriteGH& onHero = _TRAP[trapNum];
        const int heroSlot = trapNum;
        HERO.alive = 1;
        HERO.realRect = Rect{short(onHero.rect.bottom + 2), short(onHero.rect.left),
                             short(onHero.rect.bottom + 40), short(onHero.rect.right)};
        onHero.vSpeed = 24;
        trapNum = int8_t(heroSlot);
        MoveWeight();
        EXPECT_EQ(onHero.vSpeed, 16);
        onHero.on = 0;
    });
}

// Spikes run 0, 2, 4, 6, 7, hold, 5, 3, 1, 0, hold.
TEST_F(EffectsTest, SpikesPushOutAndPullBack) {
    InEffects([] {
        SpriteGH& spikes = Trap(30, FrameId::spikesFRAME, 200, 400);
        spikes.animDir = 1;
        spikes.timer = 2;
        spikes.timer2 = 3;
        const short bottom = spikes.rect.bottom;
        std::vector<int> frames;
        for (int tick = 0; tick < 15; ++tick) {
            trapNum = 30;
            AnimateSpikes();
            frames.push_back(spikes.frameIndex);
        }
        EXPECT_EQ(frames, (std::vector<int>{2, 4, 6, 7, 7, 7, 5, 3, 1, 0, 0, 0, 0, 2, 4}));
        EXPECT_EQ(spikes.rect.bottom, bottom) << "refitted on its bottom";
    });
}

// Pounders: one slam sound a tick however many slam, the two alternating;
// 12 pixels a step is no slam; the run-ahead table by skill.
TEST_F(EffectsTest, PoundersSlamOnceATick) {
    InEffects([] {
        auto pounder = [](int slot, short h) -> SpriteGH& {
            SpriteGH& p = Trap(slot, FrameId::pounderFRAME, h, 300);
            p.homeRect = Rect{200, short(h - 16), 500, short(h + 16)};
            p.dirV = 1;
            // Its bottom just above the floor, falling fast.
            p.rect.top = short(p.rect.top + 410 - p.rect.bottom);
            p.rect.bottom = 410;
            p.vSpeed = 30;
            return p;
        };
        pounder(29, 100);
        pounder(28, 200);
        whichPounderSound = 0;
        HERO.alive = 0;
        MoveTraps();
        EXPECT_EQ(whichPounderSound, 1) << "one sound for two slams";
        EXPECT_EQ(_TRAP[29].vSpeed, -4);
        pounder(29, 100);
        _TRAP[28].on = 0;
        MoveTraps();
        EXPECT_EQ(whichPounderSound, 0) << "the other sound next";

        SpriteGH& soft = pounder(29, 100);
        soft.vSpeed = 12 - PounderMaxAccel();
        trapNum = 29;
        EXPECT_EQ(MovePounder(1), 0);
        EXPECT_EQ(soft.vSpeed, 0);
        EXPECT_EQ(soft.dirV, -1);
        HERO.alive = 1;
    });
    const int32_t accel[4] = {2, 3, 5, 8};
    for (int skill = 0; skill < 4; ++skill)
        InEffects([&] { EXPECT_EQ(PounderMaxAccel(), accel[skill]); }, skill);
}

// Three orb pulses take 48 ticks, the glow never leaving 0 to 32.
TEST_F(EffectsTest, TheOrbPulsesThreeTimes) {
    InEffects([] {
        ORB.Reset();
        ORB.on = 1;
        ORB.timer = 3;
        ORB.fadeLevel = 0;
        ORB.animDir = 1;
        int ticks = 0, peaks = 0;
        while (ORB.timer != 0 && ticks < 100) {
            MoveTraps();
            ++ticks;
            EXPECT_LE(ORB.fadeLevel, 32);
            peaks += ORB.fadeLevel == 32;
        }
        EXPECT_EQ(ticks, 48);
        EXPECT_EQ(peaks, 3);
        ORB.on = 0;
    });
}

// The whip's crack freezes the heads two ticks at frame 1; then they look
// at the hero among them again. A dead hero counts as away.
TEST_F(EffectsTest, TheSlavesFlinchAndWatch) {
    InEffects([] {
        SLAVES.active = 1;
        SLAVES.groupRect = HERO.rect;
        for (int i = 0; i < 3; ++i)
            SLAVES.heads[i] = Rect{0, short(HERO.rect.left - 100 + 40 * i), 16,
                                   short(HERO.rect.left - 92 + 40 * i)};
        SLAVES.heroAmong = 1;
        SLAVES.headFrame = 1;
        SLAVES.flinch = 2;
        SLAVES.nodding = 0;
        HERO.alive = 1;
        MoveSlaves();
        MoveSlaves();
        EXPECT_EQ(SLAVES.headFrame, 1);
        MoveSlaves();
        EXPECT_EQ(SLAVES.headFrame, 4) << "the hero stands right of the heads";
        HERO.alive = 0;
        MoveSlaves();
        EXPECT_EQ(SLAVES.headFrame, 0);
        HERO.alive = 1;
        SLAVES.active = 0;
    });
}

// Lasers fire in the order's slots, a short delay apart; a beam stops at
// its stop piece, and one with none stops growing once it leaves the room;
// an order entry naming no slot fires nothing.
TEST_F(EffectsTest, LasersGrowToTheirStopsAndTheRoomsEdge) {
    InEffects([] {
        const long row = 4;
        const long width = Room().sizeX;
        for (int i = 0; i < 2; ++i) {
            SpriteGH& beam = _LASER[i];
            beam.Reset();
            beam.on = 1;
            beam.action = -1;
            beam.cell = int32_t(row * width + 2);
            beam.facing = 1;
            beam.emitterPiece = 141;
        }
        _LASER[1].cell = int32_t(row * width + width - 3);
        _LASER[1].facing = -1;
        _LASER[1].emitterPiece = 140;
        Room().SetPiece(7, row * width + 12, 141);
        laserTIMER = LaserTimer{};
        laserTIMER.running = 1;
        laserTIMER.count = 3;
        laserTIMER.space = 20;
        laserTIMER.delay = 100;
        laserTIMER.order[0] = 0;
        laserTIMER.order[1] = 1;
        laserTIMER.order[2] = 9;
        laserTIMER.step = 1;
        int fired0 = 0, fired1 = 0;
        short maxRight = 0, minLeft = 32767;
        for (int tick = 1; tick <= 43; ++tick) {
            MoveLasers();
            if (!fired0 && _LASER[0].action == FrameId::laserFRAME)
                fired0 = tick;
            if (!fired1 && _LASER[1].action == FrameId::laserFRAME)
                fired1 = tick;
            if (_LASER[0].action == FrameId::laserFRAME)
                maxRight = std::max(maxRight, _LASER[0].rect.right);
            if (_LASER[1].action == FrameId::laserFRAME)
                minLeft = std::min(minLeft, _LASER[1].rect.left);
        }
        EXPECT_EQ(fired0, 1);
        EXPECT_EQ(fired1, 22);
        EXPECT_GE(maxRight - 8, 12 * 32) << "the front probe reached the stop piece";
        EXPECT_LT(maxRight - 8, 13 * 32);
        EXPECT_LE(minLeft, 0);
        EXPECT_GT(minLeft, -32) << "no further than one step past the edge";
        EXPECT_EQ(laserTIMER.current, 0);
        EXPECT_EQ(laserTIMER.countdown, 100);
        EXPECT_EQ(_LASER[0].action, -1) << "slot 9 fired nothing";
        Room().SetPiece(7, row * width + 12, 0);
        laserTIMER = LaserTimer{};
        for (SpriteGH& beam : _LASER)
            beam.on = 0;
    });
}

// A swarm with one free moth slot has the moth of frame 1 and brightness
// 40; its offsets are drawn h first; the marker leaves its layer.
TEST_F(EffectsTest, MothSwarmsTakeWhatSlotsAreFree) {
    InEffects([] {
        for (int i = 1; i < kFlies; ++i)
            _FLY[i].on = 1;
        const long cell = 3 * Room().sizeX + 4;
        Room().SetPiece(8, cell, 1234);
        mainSEED = 99;
        const uint32_t first = SubRandom() & 15, second = SubRandom() & 15;
        mainSEED = 99;
        _FLY[0].rect = Rect{0, 0, 0, 0};
        ActivateMoths(cell, 1234, 200, 100);
        ASSERT_TRUE(_FLY[0].on);
        // The centring's shift is kept as the old centre less the new.
        EXPECT_EQ(_FLY[0].alignDH, -placement::CentreH(_FLY[0].rect));
        EXPECT_EQ(_FLY[0].alignDV, -placement::CentreV(_FLY[0].rect));
        EXPECT_EQ(_FLY[0].frameIndex, 1);
        EXPECT_EQ(_FLY[0].fadeLevel, 40);
        EXPECT_EQ(placement::CentreH(_FLY[0].rect), 200 + int(first) - 7);
        EXPECT_EQ(placement::CentreV(_FLY[0].rect), 100 + int(second) - 7);
        EXPECT_EQ(Room().GetPiece(8, cell), 0);
        EXPECT_EQ(_GENER[generNum].markerPiece, 1234);
        for (SpriteGH& moth : _FLY)
            moth.on = 0;
        _GENER[generNum].active = 0;
    });
}

// The bulk water waits out its delay, then sinks through frames 1 to 4
// and starts the stream; a torch waits its delay, then runs its frames.
TEST_F(EffectsTest, WaterAndTorchesStep) {
    InEffects([] {
        WATER.Reset();
        placement::StartFrameSet(WATER, FrameId::bulkwaterFRAME);
        placement::CentreOn(WATER, 300, 200);
        WATER.Activate();
        WATER.animCount = 2;
        std::vector<int> frames;
        for (int step = 0; step < 7; ++step) {
            AnimateWater();
            frames.push_back(WATER.frameIndex);
        }
        EXPECT_EQ(frames, (std::vector<int>{0, 0, 1, 2, 3, 4, 4}));
        bool stream = false;
        for (const SpriteGH& s : _SPEC)
            stream = stream || (s.on && s.action == FrameId::pourwaterFRAME);
        EXPECT_TRUE(stream);
        WATER.on = 0;

        SpriteGH& torch = _TORCH[0];
        torch.Reset();
        placement::StartFrameSet(torch, FrameId::torchFRAME, 2);
        torch.on = 1;
        torch.animCount = 3;
        frames.clear();
        for (int step = 0; step < 6; ++step) {
            AnimateTorches();
            frames.push_back(torch.frameIndex);
        }
        EXPECT_EQ(frames, (std::vector<int>{2, 2, 2, 3, 0, 1}));
        torch.on = 0;
    });
}
