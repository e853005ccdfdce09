// Crows and vultures in "Zoo Effects" (floor from y 416, water at x 448 to
// 575): a crow's fall and splat, water, walls and its marker, the crows'
// hit table; a vulture's fly-in, dive depth, return and dive sound.
#include "engine/levels/QN_Level.h"
#include "game/combat/GH3_EnemyRemoval.h"
#include "game/combat/GH3_HitEnemies.h"
#include "game/enemies/GH3_Crows.h"
#include "game/enemies/GH3_Vultures.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_SoundList.h"
#include "game/objects/GH3_SpriteMotion.h"
#include "game/pests/GH3_Pests.h"
#include "game/rooms/GH3_Placement.h"
#include "game/rooms/GH3_RectOverlap.h"
#include "tests/game/combat/CombatFixture.h"

using placement::CentreH;
using placement::CentreV;

namespace {

constexpr short kFloor = 416;

// HitCrow takes only the kind of hit, so the crow it works on is chosen by crowNum, which is set
// here to the slot just filled. The empty Rect passed to Placed is only a start: CentreOn then
// puts the crow's middle on (h, v).
SpriteGH& Crow(int slot, int16_t set, short h, short v) {
    SpriteGH& c = CombatTest::Placed(_CROW[slot], set, Rect{0, 0, 0, 0});
    placement::CentreOn(c, h, v);
    c.type = kTypeCrow;
    c.animDir = 1;
    crowNum = int8_t(slot);
    return c;
}

// A vulture in pest slot 5 whose home is (h, v), flying in from n 40-px
// diagonal steps out (up and left of it), facing right.
SpriteGH& Vulture(short h, short v, int steps) {
    SpriteGH& s = CombatTest::Placed(_PEST[5], FrameId::vultdiveFRAME, Rect{0, 0, 0, 0});
    // With a home of (300, 200) and 2 steps the vulture starts centred on (220, 120). The speeds
    // of 40 below match the step, so whole moves land its centre exactly on the home and not
    // beside it.
    placement::CentreOn(s, short(h - 40 * steps), short(v - 40 * steps));
    s.type = kTypePest;
    s.kind = 5;
    s.homeH = h;
    s.homeV = v;
    s.stepH = 1;
    s.facing = 1;
    s.hSpeed = 40;
    s.vSpeed = 40;
    return s;
}

// One game tick for the vultures: both animation passes, then the move. Both passes belong in it,
// because a vulture's delay is counted in each of them. A tick with one pass left out would shift
// the perching times expected below.
void VultureTick() {
    AnimatePests();
    AnimateVultures();
    MovePests();
}

} // namespace

TEST_F(CombatTest, AHitCrowTumblesSplatsAndIsKilled) {
    InEffects([] {
        SpriteGH& c = Crow(3, FrameId::crowflyFRAME, 200, 300);
        EXPECT_EQ(HitCrow(kHitRock), 1);
        EXPECT_EQ(c.action, FrameId::crowfallFRAME);
        EXPECT_EQ(c.alive, 0);
        // The falling speed after each MoveCrows. It grows by 4 a tick and then holds at 16.
        std::vector<int32_t> speeds;
        int16_t flip = c.flipH;
        // The limit of 20 ends the test if the crow never lands.
        while (c.action == FrameId::crowfallFRAME && speeds.size() < 20) {
            MoveCrows();
            // In the landing tick the crow already wears the splat set, so its speed and flip are
            // not part of the fall and are not recorded.
            if (c.action != FrameId::crowfallFRAME)
                break;
            speeds.push_back(c.vSpeed);
            EXPECT_NE(c.flipH, flip) << "tumbling";
            flip = c.flipH;
        }
        // Only the first five speeds are compared, so the fall must last at least five ticks. The
        // start at y 300, well above the floor at 416, allows for that.
        EXPECT_EQ(std::vector<int32_t>(speeds.begin(), speeds.begin() + 5),
                  (std::vector<int32_t>{4, 8, 12, 16, 16}));
        ASSERT_EQ(c.action, FrameId::crowsplatFRAME);
        EXPECT_EQ(c.rect.bottom, kFloor);
        // The splat outlasts two animation passes, which bring it to frame 2. The third pass takes
        // the crow away.
        AnimateCrows();
        AnimateCrows();
        EXPECT_EQ(c.frameIndex, 2);
        EXPECT_EQ(c.on, 1);
        AnimateCrows();
        EXPECT_EQ(c.on, 0);
    });
}

TEST_F(CombatTest, AFallingCrowSinksInWater) {
    InEffects([] {
        // x 500 lies within the water, 448 to 575, so the crow has no floor to splat on and must
        // vanish there.
        SpriteGH& c = Crow(2, FrameId::crowflyFRAME, 500, 200);
        HitCrow(kHitSword);
        for (int tick = 0; tick < 30 && c.on; ++tick)
            MoveCrows();
        EXPECT_EQ(c.on, 0);
        bool splash = false;
        // The slot the splash takes is not fixed, so the whole table is searched for one that is
        // on and shows the splash set.
        for (const SpriteGH& s : _EXTRA)
            splash |= s.on && s.action == FrameId::splashFRAME;
        EXPECT_TRUE(splash);
    });
}

TEST_F(CombatTest, AFlyingCrowTurnsBackAtTheRoomsEdge) {
    InEffects([] {
        const short right = placement::Room().levelRect.right;
        // The centre starts 12 pixels inside the room's right edge and the next step is 9 to the
        // right. The crow must end the tick inside the edge with the step mirrored to -9 and its
        // facing turned along with it.
        SpriteGH& c = Crow(1, FrameId::crowflyFRAME, short(right - 12), 200);
        c.facing = 1;
        c.hSpeed = 6;
        c.stepH = 9;
        c.stepV = 0;
        MoveCrows();
        EXPECT_LE(c.rect.right, right);
        EXPECT_EQ(c.stepH, -9);
        EXPECT_EQ(c.facing, -1);
    });
}

TEST_F(CombatTest, ACrowLeavingTheViewGivesItsMarkerBack) {
    InEffects([] {
        Level& room = placement::Room();
        const int32_t cell = room.GetPieceNumber(100, 100);
        SpriteGH& c = Crow(4, FrameId::crowsitFRAME, 100, 100);
        // A crow made from a marker carries the marker's cell and piece with it, so that leaving
        // can put the piece back into the marker layer and the crow can be made again later.
        c.markerCell = cell;
        c.markerPiece = 0x103;
        // 3000 pixels to the right is far out of view, which makes the next MoveCrows drop the
        // crow.
        c.rect = placement::Offset(c.rect, 3000, 0);
        MoveCrows();
        EXPECT_EQ(c.on, 0);
        EXPECT_EQ(room.GetPiece(placement::kMarkerLayer, cell), 0x103);
    });
}

TEST_F(CombatTest, AStayFacingCrowNeverTurnsAside) {
    InEffects([] {
        SpriteGH& c = Crow(5, FrameId::crowfaceFRAME, 200, 400);
        // Centring on y 400 does not depend on the frame's height, so the crow is shifted until
        // its bottom is exactly on the floor.
        c.rect = placement::Offset(c.rect, 0, short(kFloor - c.rect.bottom));
        c.restFlag = 1;
        // The loop ends at the first change of set. A turn aside would therefore be caught as a
        // set other than crowfly, and a crow that never moved would still show crowface after 2000
        // ticks.
        for (int tick = 0; tick < 2000 && c.action == FrameId::crowfaceFRAME; ++tick)
            MoveCrows();
        EXPECT_EQ(c.action, FrameId::crowflyFRAME) << "it still takes off";
        EXPECT_EQ(c.restFlag, 0);
    });
}

TEST_F(CombatTest, HitsOnCrowsByStateAndKind) {
    InEffects([] {
        struct Case {
            bool stone;
            int8_t kind;
            int16_t result;
            int16_t action; // 0: gone
        };
        // A stone ball counts as a hit on a living crow, result 1, yet leaves it sitting. A crow
        // already of stone ignores rocks and stone balls with result 0, and a sword removes it.
        for (const Case c :
             {Case{false, kHitRock, 1, FrameId::crowfallFRAME},
              Case{false, kHitFireball, 1, FrameId::crowfallFRAME},
              Case{false, kHitStoneball, 1, FrameId::crowsitFRAME},
              Case{true, kHitRock, 0, FrameId::crowsitFRAME},
              Case{true, kHitStoneball, 0, FrameId::crowsitFRAME}, Case{true, kHitSword, 1, 0}}) {
            SpriteGH& crow = Crow(6, FrameId::crowsitFRAME, 200, 300);
            // A stone crow is recognised by its state alone: the stone colours in both tables and
            // alive at 0.
            if (c.stone) {
                crow.colorTable = crow.colorTable2 = stoneTABLE;
                crow.alive = 0;
            }
            const std::string what = std::to_string(c.stone) + "/" + std::to_string(c.kind);
            EXPECT_EQ(HitCrow(c.kind), c.result) << what;
            // A crow that is gone is only checked for being off, as its set has no meaning any
            // more.
            if (c.action == 0) {
                EXPECT_EQ(crow.on, 0) << what;
                continue;
            }
            EXPECT_EQ(crow.action, c.action) << what;
            if (c.kind == kHitFireball) {
                EXPECT_EQ(crow.colorTable, fireTABLE);
            }
        }
    });
}

TEST_F(CombatTest, AVultureFliesInAndPerchesOnItsHome) {
    InEffects([] {
        // Start distance in steps and the tick in which the vulture perches: one step out it
        // perches in tick 2, two steps out in tick 7.
        for (const auto& [steps, perchTick] : {std::pair{2, 7}, {1, 2}}) {
            SpriteGH& v = Vulture(300, 200, steps);
            // Doubles as the loop's stop flag: 0 while flying, then the number of the tick that
            // perched it.
            int perched = 0;
            for (int tick = 1; tick <= 20 && !perched; ++tick) {
                VultureTick();
                if (v.action == FrameId::vultflapFRAME)
                    perched = tick;
            }
            EXPECT_EQ(perched, perchTick) << steps;
            EXPECT_EQ(CentreH(v.rect), 300);
            EXPECT_EQ(CentreV(v.rect), 200);
            EXPECT_EQ(v.alive, 1);
        }
    });
}

TEST_F(CombatTest, ADiveGoesToTheHerosHeightAndAtLeast40Down) {
    InEffects([] {
        // The dive normally ends 12 pixels above the hero's top, so 300 gives 288. For a top of
        // 120 that would be 108, only 8 below the vulture at 100, so the least depth of 40 applies
        // and gives 140.
        for (const auto& [top, depth] : {std::pair{300, 288}, {120, 140}}) {
            SpriteGH& v = Vulture(300, 100, 0);
            placement::StartFrameSet(v, FrameId::vultflapFRAME, 0);
            // Centred again after the change of set, so that the height the dive is measured from
            // is 100 whatever the size of the flapping frame.
            placement::CentreOn(v, 300, 100);
            v.hSpeed = v.vSpeed = 0;
            HeroAt(Rect{short(top), 500, short(top + 40), 532});
            // The dive starts by chance, so many passes are allowed for it.
            for (int n = 0; n < 5000 && v.action == FrameId::vultflapFRAME; ++n)
                AnimateVultures();
            ASSERT_EQ(v.action, FrameId::vultdiveFRAME);
            EXPECT_EQ(v.fallStart, depth);
            EXPECT_EQ(v.vSpeed, 12);
        }
    });
}

TEST_F(CombatTest, TwoDivesInOnePassPlayOneSound) {
    InEffects([] {
        HeroAt(Rect{300, 500, 340, 532});
        for (int slot : {5, 6}) {
            SpriteGH& v = Placed(_PEST[slot], FrameId::vultflapFRAME, Rect{80, 280, 120, 320});
            v.kind = 5;
            v.type = kTypePest;
        }
        // Find a seed that makes both dive in one pass.
        for (uint32_t seed = 1; seed < 200000; ++seed) {
            mainSEED = seed;
            const uint32_t a = SubRandom() % 200, b = SubRandom() % 200;
            if (a == 0 && b == 0) {
                // The two draws above have moved the generator on. Setting the seed again lets
                // AnimateVultures draw the same two numbers.
                mainSEED = seed;
                break;
            }
        }
        // Channels still playing from before would be counted as well, so they are silenced first.
        QuietAllChans();
        AnimateVultures();
        int sounds = 0;
        // A channel entry may be null, hence the test before its sound is read.
        for (MixerChannel* chan : sndCHAN)
            sounds += chan && chan->sound == &birdSND[1];
        if (_PEST[5].action == FrameId::vultdiveFRAME &&
            _PEST[6].action == FrameId::vultdiveFRAME) {
            EXPECT_EQ(sounds, 1);
        }
    });
}

TEST_F(CombatTest, AHiddenVultureReturnsAfterItsDelayButNotInTraining) {
    InEffects(
        [] {
            SpriteGH& v = Vulture(300, 200, 0);
            v.alive = 0;
            // Taken off with alive at 0, the vulture is hidden rather than lost: its action
            // becomes -1 and count2 holds the ticks until it returns.
            EnemyOff(&v);
            ASSERT_EQ(v.action, -1);
            EXPECT_EQ(v.count2, 450);
            helpSYST.active = 1;
            for (int tick = 0; tick < 100; ++tick)
                MovePests();
            EXPECT_EQ(v.count2, 450) << "paused while training runs";
            helpSYST.active = 0;
            int back = 0;
            for (int tick = 1; tick <= 500 && !back; ++tick) {
                MovePests();
                if (v.action == FrameId::vultdiveFRAME)
                    back = tick;
            }
            // 450 ticks bring the delay down to 0 and the tick after that brings the vulture back.
            // The 100 ticks of training before count for nothing.
            EXPECT_EQ(back, 451);
            EXPECT_FALSE(Overlaps(v.rect, placement::Room().viewRect)) << "out of sight";
        },
        0);
}

TEST_F(CombatTest, AVulturesDelayIsCountedByBothPasses) {
    InEffects([] {
        // Each round runs the two passes once. A delay of 1 lets the vulture act within them,
        // while a delay of 2 is still being used up.
        for (const auto& [delay, acts] : {std::pair{1, true}, {2, false}}) {
            SpriteGH& v = Vulture(300, 200, 0);
            placement::StartFrameSet(v, FrameId::vultdiveFRAME, 3);
            // Cleared so that a 3 found afterwards can only have been set by the passes.
            v.angle = 0;
            v.animCount = int16_t(delay);
            AnimatePests();
            AnimateVultures();
            EXPECT_EQ(v.angle == 3, acts) << delay;
        }
    });
}
