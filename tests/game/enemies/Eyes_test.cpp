// The eyes, their acid and what they do to the hero: the aim at the hero,
// the shut and the disabled mark, the boss eye's volleys, hits and fall,
// the acid's timings, and the outcomes of touching eyes, fireballs and acid.
#include <algorithm>

#include "game/combat/GH3_HeroTouches.h"
#include "game/combat/GH3_HitEnemies.h"
#include "game/enemies/GH3_Acid.h"
#include "game/enemies/GH3_Eyes.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_SpriteMoves.h"
#include "tests/game/combat/CombatFixture.h"

using namespace FrameId;

namespace {

constexpr Rect kEyeRect = {200, 400, 232, 432}; // centre (416, 216)

// Builds an eye of a given kind at rest: 1 is the slime eye, 2 the boss eye and 3 the medusa eye,
// which has its own frame set. Kinds 1 and 2 share the burning eye's frames and differ by their
// colour tables.
SpriteGH& EyeAt(int slot, uint8_t kind, Rect r = kEyeRect) {
    SpriteGH& eye = CombatTest::Placed(_EYE[slot], kind == 3 ? medusaFRAME : burneyeFRAME, r);
    eye.kind = kind;
    // The look row is 0 for up, 1 for level and 2 for down, so the eye starts out looking level.
    eye.lookV = eye.lastLookV = 1;
    eye.facing = 1;
    eye.homeRect = r;
    if (kind == 1) {
        eye.colorTable = slimeTABLE[0];
        eye.colorTable2 = slimeTABLE[1];
    } else if (kind == 2) {
        eye.colorTable = bossEyeTABLE[0];
        eye.colorTable2 = bossEyeTABLE[1];
    }
    return eye;
}

// Collects the angles of the fireballs in flight. Acid and rocks live in the same table, so the
// frame set is checked too. The order follows the slots and not the angles, which is why callers
// sort the result before they compare it.
std::vector<int> BallAngles() {
    std::vector<int> angles;
    for (int i = kFires - 1; i >= 0; --i)
        if (_FIRE[i].on && _FIRE[i].action == fireballFRAME)
            angles.push_back(_FIRE[i].angle);
    return angles;
}

} // namespace

// The slime eye always aims when still: its sideways speed is the look,
// its vertical speed stays 0.
TEST_F(CombatTest, TheEyesAimByTheLookEdges) {
    struct Case {
        short dx, dy;
        int8_t look, row;
    };
    // Sideways, up to 4 pixels counts as straight, 5 to 96 as a look of 1 and 97 or more as 2.
    // Within 8 pixels of the eye's height the row is level and the look is 2 even close by: (5, 8)
    // gives look 2 in row 1, (5, 9) gives look 1 in row 2.
    const Case cases[] = {
        {4, 20, 0, 2},   {5, 20, 1, 2},     {96, 20, 1, 2},    {97, 20, 2, 2}, {-4, 20, 0, 2},
        {-5, 20, -1, 2}, {-96, -20, -1, 0}, {-97, -20, -2, 0}, {5, 8, 2, 1},   {5, 9, 1, 2},
        {5, -8, 2, 1},   {5, -9, 1, 0},     {-5, 0, -2, 1},
    };
    InEffects([&] {
        for (const Case& c : cases) {
            SpriteGH& eye = EyeAt(1, 1);
            // With the reload still running no new acid drop is due, so only the aim is at work.
            eye.reloadTimer = 5;
            HeroAt(kHeroRect);
            // The hero's rectangle is centred on x 216, so this shift puts his centre dx pixels
            // from the eye's centre at 416.
            OffsetSprite(HERO, short(416 + c.dx - 216), 0);
            // The aim works from posV, taken 32 pixels above it, so dy = 20 needs 216 + 32 + 20 =
            // 268. It is set by hand because the shift above is sideways only.
            HERO.posV = 216 + 32 + c.dy;
            MoveEyes();
            EXPECT_EQ(eye.swayLimit, c.look) << c.dx << "," << c.dy;
            EXPECT_EQ(eye.lookV, c.row) << c.dx << "," << c.dy;
            EXPECT_EQ(eye.hSpeed, c.look);
            EXPECT_EQ(eye.vSpeed, 0) << "a slime eye never moves up or down";
        }
    });
}

TEST_F(CombatTest, AHitShutsAnEyeAndTheDisabledMarkHoldsUntilEnabled) {
    for (int skill : {0, 2}) {
        InEffects(
            [skill] {
                SpriteGH& eye = EyeAt(1, 0);
                // HitEye takes only the kind of hit and finds its eye through eyeNum.
                eyeNum = 1;
                eye.hSpeed = 2;
                EXPECT_EQ(HitEye(kHitRock), 1);
                EXPECT_EQ(eye.alive, 0);
                EXPECT_EQ(eye.hSpeed, 0);
                // The hit eye stays shut for 150 ticks on Novice and 90 on skill 2.
                EXPECT_EQ(eye.timer3, skill == 0 ? 150 : 90);
                DisableEyes();
                // A second hit must not put a shut time over the mark of -1, or the eye would open
                // by itself later.
                HitEye(kHitSword);
                EXPECT_EQ(eye.timer3, -1) << "the mark stays, Novice too";
                // 200 ticks are more than the longest shut time of 150, so an ordinary timer would
                // have run out by now.
                for (int n = 0; n < 200; ++n)
                    MoveEyes();
                EXPECT_EQ(eye.alive, 0);
                EnableEyes();
                EXPECT_EQ(eye.alive, 1);
                EXPECT_EQ(eye.timer3, 0);
            },
            skill);
    }
}

TEST_F(CombatTest, TheBossEyeFiresAlternateFansTowardItsFacing) {
    InEffects([] {
        for (int8_t facing : {-1, 1}) {
            SpriteGH& eye = EyeAt(0, 2);
            eye.facing = facing;
            eye.health = 4;
            eye.doorShiftV = eye.vSpeed = 3;
            MoveEyes();
            std::vector<int> first = BallAngles();
            std::sort(first.begin(), first.end());
            // Clears the first volley and the eye, so that the second count holds only the balls
            // of the second volley.
            ClearSprites(0);
            SpriteGH& again = EyeAt(0, 2);
            again.facing = facing;
            again.health = 4;
            // The toggle picks the fan: 0 gives five balls 45 degrees apart, 1 gives four balls 36
            // degrees apart that pass between them.
            again.volleyToggle = 1;
            MoveEyes();
            std::vector<int> second = BallAngles();
            std::sort(second.begin(), second.end());
            if (facing == -1) {
                // Facing left the fans are centred on 180: 90 to 270, then 126 to 234.
                EXPECT_EQ(first, (std::vector<int>{90, 135, 180, 225, 270}));
                EXPECT_EQ(second, (std::vector<int>{126, 162, 198, 234}));
            } else {
                // Facing right they are centred on 0 and so wrap past 360. Sorting splits them:
                // 270, 315, 0, 45, 90 becomes 0, 45, 90, 270, 315.
                EXPECT_EQ(first, (std::vector<int>{0, 45, 90, 270, 315}));
                EXPECT_EQ(second, (std::vector<int>{18, 54, 306, 342}));
            }
            EXPECT_EQ(again.eyeState, 2);
            EXPECT_EQ(again.timer3, 49);
            ClearSprites(0);
        }
    });
}

TEST_F(CombatTest, TheBossEyeFallsOnlyWhenBeatenAndExplodesOnTheFloor) {
    for (int skill : {0, 3}) {
        InEffects(
            [skill] {
                SpriteGH& eye = EyeAt(0, 2);
                // The hits needed differ by skill: 2 on Novice and 12 on skill 3.
                eye.health = skill == 0 ? 2 : 12;
                eye.timer3 = 30;
                // Disabled with hits left: frozen where it is.
                DisableEyes();
                const Rect still = eye.rect;
                // 40 ticks outlast the 30 set in timer3, so the eye is seen to stay put beyond
                // that time as well.
                for (int n = 0; n < 40; ++n)
                    MoveEyes();
                EXPECT_EQ(eye.rect.top, still.top);
                EXPECT_TRUE(eye.on);
                EnableEyes();
                eyeNum = 0;
                int hits = 0;
                while (eye.health > 0 && hits < 20) {
                    HitEye(kHitSword);
                    ++hits;
                }
                EXPECT_EQ(hits, skill == 0 ? 2 : 12);
                // One hit more than the eye can take. Counting below 0 would wrap the byte to a
                // large value and bring the beaten eye back to strength.
                HitEye(kHitSword);
                EXPECT_EQ(eye.health, 0) << "a byte stops at 0";
                EXPECT_EQ(eye.alive, 0);
                for (int n = 0; n < 60 && eye.on; ++n)
                    MoveEyes();
                EXPECT_FALSE(eye.on);
                EXPECT_EQ(eye.rect.bottom, 415) << "resting on the floor at y 416";
                // The explosion appears as a bomb sprite in some slot of its own, so the whole
                // table is searched.
                bool bomb = false;
                for (const SpriteGH& b : _BOMB)
                    bomb |= b.on != 0;
                EXPECT_TRUE(bomb);
            },
            skill);
    }
}

TEST_F(CombatTest, AcidDropsReloadBySkillAndPuddlesHarmOnlyWhileFresh) {
    // Ticks until the next drop, indexed by skill: the higher the skill, the shorter the wait.
    const int reloads[4] = {60, 30, 22, 15};
    for (int skill = 0; skill < 4; ++skill) {
        InEffects(
            [&] {
                SpriteGH& eye = EyeAt(1, 1);
                AcidDrop(&eye);
                EXPECT_EQ(eye.reloadTimer, reloads[skill]);
                EXPECT_EQ(eye.eyeState, 1);
                // AcidDrop leaves the slot of the new drop in fireNum. The check comes first
                // because a negative value must not be used as an index.
                ASSERT_GE(fireNum, 0);
                SpriteGH& drop = _FIRE[fireNum];
                EXPECT_TRUE(drop.on);
                EXPECT_EQ(drop.vSpeed, 2);
                const short bottom = drop.rect.bottom;
                // The drop itself becomes the puddle, in the same slot: its bottom moves down by 8
                // and its timer starts at 45.
                AcidPuddle(&drop);
                EXPECT_EQ(drop.rect.bottom, bottom + 8);
                EXPECT_EQ(drop.timer, 45);
                EXPECT_EQ(drop.aux, drop.rect.bottom - 6);
            },
            skill);
    }
    InEffects([] {
        // The two sides of the limit: a puddle with 17 ticks left still kills, one with 16 does
        // not.
        for (int16_t life : {17, 16}) {
            HeroAt(kHeroRect);
            SpriteGH& puddle = Placed(_FIRE[3], acidpuddleFRAME, kHeroRect);
            puddle.timer = life;
            fireNum = 3;
            HeroTouchFireball();
            EXPECT_EQ(HERO.alive, life == 17 ? 0 : 1) << life;
        }
    });
}

TEST_F(CombatTest, TouchingEyesAndFireballs) {
    InEffects([] {
        // A boss eye's touch does nothing; a medusa eye petrifies.
        HeroAt(kHeroRect);
        EyeAt(0, 2);
        eyeNum = 0;
        HeroTouchEye();
        EXPECT_EQ(HERO.alive, 1);
        EyeAt(0, 3);
        HeroTouchEye();
        EXPECT_EQ(HERO.alive, 0);
        EXPECT_EQ(HERO.colorTable, stoneTABLE);
        // Fireballs are used up; an entranced hero only sees them burst.
        for (uint8_t staring : {0, 1}) {
            HeroAt(kHeroRect);
            HERO.staring = staring;
            SpriteGH& ball = Placed(_FIRE[5], fireballFRAME, kHeroRect);
            fireNum = 5;
            HeroTouchFireball();
            EXPECT_FALSE(ball.on);
            EXPECT_EQ(HERO.alive, staring);
            // Cleared so that the stare does not shield the hero from the rock below.
            HERO.staring = 0;
        }
        // A mutant's rock fells him and is gone.
        HeroAt(kHeroRect);
        SpriteGH& rock = Placed(_FIRE[6], rockFRAME, kHeroRect);
        fireNum = 6;
        HeroTouchFireball();
        EXPECT_EQ(HERO.alive, 0);
        EXPECT_FALSE(rock.on);
    });
}
