// The final boss: his placement, the seated mug cycle by octant, the
// decisions on foot (ranges, lunge, shake, knife, bats), his health and
// defeat, the hero's attacks on him, and which drawer draws him.
#include <cmath>
#include <string>

#include "engine/core/QN_Random.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/sound/QN_Music.h"
#include "game/bosses/GH3_Knives.h"
#include "game/bosses/GH3_Morgrath.h"
#include "game/bosses/GH3_Mugs.h"
#include "game/combat/GH3_HitEnemies.h"
#include "game/enemies/GH3_SpellReactions.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_Specials.h"
#include "game/world/GH3_LevelMusic.h"
#include "tests/game/BlitRecorder.h"
#include "tests/game/combat/CombatFixture.h"

namespace {

using placement::CentreH;
using placement::CentreV;

// A cell of "Zoo Effects" (30 cells wide) whose bottom is the floor at y 416.
constexpr int32_t kSeatCell = 12 * 30 + 8;

// The boss seated at the seat cell, the story already told.
void Seated() {
    // Set before the placement: while this flag is 0, PlaceMorgrath locks the inputs and the next
    // AnimateMorgrath opens the story instead of starting the mug cycle.
    mgStartStory = 1;
    PlaceMorgrath(kSeatCell);
    inputsLOCK = 0;
    storyMODE = 0;
}

// The boss on foot on the floor at h, facing right, the bats held back.
void OnFoot(short h, int16_t set = FrameId::mgwalkFRAME) {
    // Going through Seated first gives him a full placement, health 100 included, so a test can
    // call OnFoot again halfway through for a fresh boss.
    Seated();
    placement::StartFrameSet(MORGRATH, set);
    effects::StandOn(MORGRATH, h, 416);
    // toggle tells the two states apart: 1 on foot, 0 seated, where HitEnemies cannot touch him.
    MORGRATH.toggle = 1;
    MORGRATH.facing = 1;
    MORGRATH.flipH = 0;
    // Comes after the position, facing and flip are settled, because the tests measure the hero's
    // place from realRect right after this call.
    SetSpriteReal(&MORGRATH, 0);
    // A test that wants bats has to set this to 0 after calling OnFoot, not before.
    batDelay = 1000;
}

// The hero's collision rectangle centred at h with its bottom at v.
void HeroFeetAt(short h, short v) {
    // Rect takes top, left, bottom, right, so this hero is 32 wide and 64 tall: HeroFeetAt(300,
    // 416) gives top 352, left 284, bottom 416, right 316. His centre lies 32 px above v.
    CombatTest::HeroAt(Rect{short(v - 64), short(h - 16), v, short(h + 16)});
}

// Puts back the story, lock and defeat globals, which would otherwise carry over into the next
// test. It does not touch whiteFade or TAVRIN, so the defeat tests reset those themselves.
void Quiet() {
    MORGRATH.on = 0;
    mgStartStory = mgEndStory = 0;
    inputsLOCK = 0;
    storyMODE = letterboxOn = 0;
    morgrathDEFEAT = 0;
    heroFILE.skill = 1;
}

} // namespace

TEST_F(CombatTest, HeIsSeatedRightOfHisSeatWithTheThroneTopBehindHim) {
    InEffects([] {
        // Cell 368 is row 12, column 8; thirteen rows ending at 416 make each row 32 px high. The
        // expected places below are all offsets from this one rectangle.
        const Rect r = mainLEVEL.GetPieceRect(kSeatCell);
        mgStartStory = 0;
        inputsLOCK = 0;
        PlaceMorgrath(kSeatCell);
        // With the lifts free, the throne top takes slot 15, the last of the 16.
        const SpriteGH& top = _LIFT[15];
        EXPECT_EQ(top.action, FrameId::mgthroneTopFRAME);
        EXPECT_EQ(CentreH(top.rect), r.right) << "centred on the cell's right edge";
        EXPECT_EQ(CentreV(top.rect), CentreV(r) - 46);
        EXPECT_EQ(MORGRATH.action, FrameId::mgsitFRAME);
        EXPECT_EQ(CentreH(MORGRATH.rect), CentreH(r) + 18);
        EXPECT_EQ(MORGRATH.rect.bottom, r.bottom);
        EXPECT_EQ(MORGRATH.health, 100);
        EXPECT_EQ(MORGRATH.cell, kSeatCell);
        EXPECT_TRUE(MORGRATH.parts[0].on && MORGRATH.parts[1].on);
        EXPECT_EQ(inputsLOCK, 1) << "the keys wait for the opening story";

        // The second placement checks two things at once: a full lift array costs him the throne
        // top but not his own placement, and a story flag of 1 leaves the keys alone.
        ClearSprites(0);
        for (SpriteGH& lift : _LIFT)
            lift.on = 1;
        mgStartStory = 1;
        inputsLOCK = 0;
        PlaceMorgrath(kSeatCell);
        EXPECT_EQ(liftNum, -1) << "16 busy lifts: no throne top";
        EXPECT_EQ(MORGRATH.on, 1);
        EXPECT_EQ(inputsLOCK, 0) << "a placement after the story began locks nothing";
        Quiet();
    });
}

// Traced tick by tick: the first opens the story, the second has no input and changes nothing, the
// third sees the jump and closes it, and the fourth starts the mug cycle.
TEST_F(CombatTest, TheStoryStartsOnHisFirstTickAndEndsOnAnyInput) {
    InEffects([] {
        mgStartStory = 0;
        PlaceMorgrath(kSeatCell);
        AnimateMorgrath();
        EXPECT_EQ(mgStartStory, 1);
        EXPECT_EQ(storyMODE, 1);
        // The lock set by the placement has to be lifted here, since the story now waits for an
        // input to end it.
        EXPECT_EQ(inputsLOCK, 0);
        EXPECT_EQ(MORGRATH.action, FrameId::mgsitFRAME);
        AnimateMorgrath();
        EXPECT_EQ(storyMODE, 1) << "no input: he waits";
        // Held for one tick and then released, so the tick that makes him reach runs without
        // input.
        heroINPUT.jump = 1;
        AnimateMorgrath();
        heroINPUT.jump = 0;
        EXPECT_EQ(storyMODE, 0);
        AnimateMorgrath();
        EXPECT_EQ(MORGRATH.action, FrameId::mgreachFRAME) << "he reaches for his mug";
        Quiet();
    });
}

// Each octant's seated cycle: the pose that throws, the mug's speeds, the
// sit that follows for 30 ticks.
TEST_F(CombatTest, TheSeatedCycleThrowsTowardTheHerosOctant) {
    struct Case {
        int octant;
        int16_t throwPose;
        int32_t h, v;
    };
    // Octants run clockwise from the right in 45 degree steps, as v grows downward: 0 right, 2
    // below, 4 left, 6 above. A hero below gets a flat throw to one side. Diagonals use 12 and 12,
    // a speed of about 17, close to the straight 16.
    const Case cases[] = {
        {0, FrameId::mgthrowrightFRAME, 16, 0},     {2, FrameId::mgthrowrightFRAME, 16, 0},
        {3, FrameId::mgreachFRAME, -16, 0},         {4, FrameId::mgreachFRAME, -16, 0},
        {5, FrameId::mgthrowupleftFRAME, -12, -12}, {6, FrameId::mgthrowupFRAME, 0, -16},
        {7, FrameId::mgthrowuprightFRAME, 12, -12}};
    InEffects([&] {
        for (const Case& c : cases) {
            ClearSprites(0);
            Seated();
            // The hero goes 150 px from the boss's centre along the octant's middle line. For
            // octant 5, cos and sin of 225 degrees are both -0.707, so he stands 106 px to the
            // left and 106 px up.
            const double a = c.octant * 45.0 * 3.14159265358979 / 180.0;
            const short h = short(CentreH(MORGRATH.realRect) + std::lround(150 * std::cos(a)));
            const short v = short(CentreV(MORGRATH.realRect) + std::lround(150 * std::sin(a)));
            // HeroFeetAt takes the bottom of a 64 px tall rectangle, so adding 32 puts the hero's
            // centre at v.
            HeroFeetAt(h, short(v + 32));
            int ticks = 0;
            // Stops on the very tick the mug appears, so the speeds and animCount below are read
            // before anything moves or counts on. The limit of 60 turns a missing throw into a
            // failure instead of an endless loop.
            while (!_MUG[3].on && ticks < 60) {
                AnimateMorgrath();
                ++ticks;
            }
            ASSERT_TRUE(_MUG[3].on) << "octant " << c.octant;
            // count1 holds the octant he chose, which shows that the pose and the speeds came from
            // the right case.
            EXPECT_EQ(MORGRATH.count1, c.octant);
            EXPECT_EQ(MORGRATH.action, c.throwPose) << "octant " << c.octant;
            EXPECT_EQ(_MUG[3].hSpeed, c.h) << "octant " << c.octant;
            EXPECT_EQ(_MUG[3].vSpeed, c.v) << "octant " << c.octant;
            // The mug starts from the same column in each of these octants, whichever way it then
            // flies.
            EXPECT_EQ(CentreH(_MUG[3].rect), 320);
            EXPECT_EQ(MORGRATH.animCount, 2) << "a throw step: 3 ticks";
            // Leaves the loop on the tick that returns him to the sit, so the 30 below is the
            // fresh count. At 30 ticks for 2 s, the game runs 15 ticks a second.
            for (int n = 0; n < 12 && MORGRATH.action != FrameId::mgsitFRAME; ++n)
                AnimateMorgrath();
            EXPECT_EQ(MORGRATH.action, FrameId::mgsitFRAME);
            EXPECT_EQ(MORGRATH.animCount, 30) << "he sits 2 s";
        }
        Quiet();
    });
}

TEST_F(CombatTest, RangeEdgesAndTheTurnOffHisFloor) {
    InEffects([] {
        OnFoot(300);
        const short bottom = MORGRATH.realRect.bottom;
        struct Case {
            short dh, dv;
            bool h, v;
        };
        // The horizontal range compares centres and the vertical one compares bottoms, both with
        // the limit included: 96 is in and 97 out, 40 in and 41 out. He faces right throughout,
        // yet -96 is in range, so a hero behind him counts as well.
        const Case cases[] = {{96, 0, true, true},     {97, 0, false, true}, {-96, 40, true, true},
                              {-97, 41, false, false}, {0, -40, true, true}, {0, -41, true, false}};
        for (const Case& c : cases) {
            HeroFeetAt(short(CentreH(MORGRATH.realRect) + c.dh), short(bottom + c.dv));
            EXPECT_EQ(MG_CheckRangeH(), c.h) << c.dh;
            EXPECT_EQ(MG_CheckRangeV(), c.v) << c.dv;
        }
        // Past 448 facing right: he turns only while the hero is off his floor.
        OnFoot(452);
        // A nonzero speed is needed to see that the turn reverses hSpeed together with facing.
        MORGRATH.hSpeed = 4;
        HeroFeetAt(100, MORGRATH.realRect.bottom);
        MG_CheckWalls(1, 0);
        EXPECT_EQ(MORGRATH.facing, 1) << "on his floor he walks on";
        // The hero keeps the same column and is raised by 100 px, so his height alone explains the
        // turn.
        HeroFeetAt(100, short(MORGRATH.realRect.bottom - 100));
        MG_CheckWalls(1, 0);
        EXPECT_EQ(MORGRATH.facing, -1);
        EXPECT_EQ(MORGRATH.hSpeed, -4);
        Quiet();
    });
}

TEST_F(CombatTest, ALungeCovers88Pixels) {
    InEffects([] {
        OnFoot(200);
        // Puts the hero 700 px away and far above the boss's feet, outside both the 96 and the 40
        // px range.
        HeroFeetAt(900, 200);
        MG_Lunge();
        EXPECT_EQ(MORGRATH.hSpeed, 16);
        const short start = MORGRATH.rect.left;
        // Fourteen ticks at a steady 16 would cover 224 px; reaching just 88 means the speed runs
        // down on the way, and it has to read 0 at the end.
        for (int n = 0; n < 14; ++n)
            MoveMorgrath();
        EXPECT_EQ(MORGRATH.rect.left - start, 88);
        EXPECT_EQ(MORGRATH.hSpeed, 0);

        Quiet();
    });
}

TEST_F(CombatTest, ThreeFaceFireballsShakeHimWhateverTheCooldown) {
    InEffects([] {
        OnFoot(300);
        HeroFeetAt(700, 200);
        // A cooldown still at 50 shows that three counted fireballs override it. The shake then
        // uses up the count and draws a new cooldown from 30 to 59, which is why a range is
        // tested.
        MORGRATH.timer3 = 50;
        MORGRATH.count2 = 3;
        EXPECT_EQ(MG_CheckShake(), 1);
        EXPECT_EQ(MORGRATH.action, FrameId::mgshakeFRAME);
        EXPECT_EQ(MORGRATH.timer, 7);
        EXPECT_EQ(MORGRATH.count2, 0);
        EXPECT_GE(MORGRATH.timer3, 30);
        EXPECT_LE(MORGRATH.timer3, 59);

        OnFoot(300);
        MORGRATH.timer3 = 50;
        MORGRATH.count2 = 3;
        // The count and the cooldown are set as in the first half, so the stun is what refuses the
        // shake.
        HERO.stunned = 1;
        EXPECT_EQ(MG_CheckShake(), 0) << "not at a stunned hero";
        Quiet();
    });
}

TEST_F(CombatTest, TheKnifeCountdownIsArmedOnTheFirstDefendTick) {
    InEffects([] {
        OnFoot(300);
        // On his floor, out of his reach: no lunge.
        HeroFeetAt(600, MORGRATH.realRect.bottom);
        // Entering the defence leaves timer2 at -1, meaning not yet drawn. The first tick replaces
        // it with a random 30 to 59, and the knife follows when it has run down to 0.
        MG_Defend();
        EXPECT_EQ(MORGRATH.timer2, -1);
        mainSEED = 12345;
        MoveMorgrath();
        ASSERT_EQ(MORGRATH.action, FrameId::mgdefendFRAME);
        EXPECT_GE(MORGRATH.timer2, 30);
        EXPECT_LE(MORGRATH.timer2, 59);
        // Skips the rest of the countdown. The seed is set back to the value that kept him
        // defending a tick ago, so the change of action comes from the timer and not from another
        // random draw.
        MORGRATH.timer2 = 0;
        mainSEED = 12345;
        MoveMorgrath();
        EXPECT_EQ(MORGRATH.action, FrameId::mgthrowknifeFRAME) << "the knife is drawn at 0";
        // The glint on the knife swells and fades once, then ends.
        SpriteGH* glint = MORGRATH.linkedSprite;
        ASSERT_NE(glint, nullptr);
        EXPECT_EQ(glint->action, FrameId::orbshineFRAME);
        // Only the specials are animated, so the boss stands still while the glint plays: it is
        // still on after 11 steps and gone with the twelfth.
        for (int step = 0; step < 11; ++step)
            AnimateSpecials();
        EXPECT_EQ(glint->on, 1);
        AnimateSpecials();
        EXPECT_EQ(glint->on, 0);
        Quiet();
    });
}

TEST_F(CombatTest, BatsComeOnlyForAHeroFarBelowAndNotOnARope) {
    // Each entry sets up one reason for holding the bats back: a hero on a rope, a gargoyle in
    // play, one due within 20 ticks, one switched off, and the boss in a jump. The jump has to
    // stay last, because batDelay is read after the loop.
    const std::function<void()> holds[] = {
        [] { HERO.action = FrameId::ropeclimbFRAME; },
        [] {
            CombatTest::Placed(_BOSS[1], FrameId::gargflapFRAME, Rect{0, 0, 8, 8});
        },
        [] {
            CombatTest::Placed(_BOSS[0], FrameId::gargflapFRAME, Rect{0, 0, 8, 8});
            _BOSS[0].action = -1;
            _BOSS[0].timer = 4;
            // 20 is the last value that holds the bats back; the case after the loop uses 21 and
            // gets one.
            _BOSS[0].timer2 = 20;
        },
        [] {
            CombatTest::Placed(_BOSS[0], FrameId::gargflapFRAME, Rect{0, 0, 8, 8});
            _BOSS[0].action = -1;
            _BOSS[0].timer = 4;
            _BOSS[0].timer2 = -1; // switched off
        },
        [] { MG_Jump(); },
    };
    InEffects([&] {
        for (const auto& hold : holds) {
            ClearSprites(0);
            OnFoot(300);
            // A smaller v is higher on the screen, so the hero's feet are 160 px above the boss's
            // here.
            HeroFeetAt(300, short(MORGRATH.realRect.bottom - 160));
            batDelay = 0;
            // Runs after the position and batDelay are set, so that the hold is the last word
            // before the check; MG_Jump in particular writes batDelay itself.
            hold();
            MG_CheckBats();
            int bats = 0;
            for (const SpriteGH& p : _PEST)
                bats += p.on;
            EXPECT_EQ(bats, 0) << "hold " << (&hold - holds);
        }
        // This is what the jump entry leaves: 150, less the one tick that MG_CheckBats has
        // counted.
        EXPECT_EQ(batDelay, 149) << "150 ticks after the jump";
        ClearSprites(0);
        OnFoot(300);
        HeroFeetAt(300, short(MORGRATH.realRect.bottom - 160));
        // A gargoyle still far from coming holds nothing back.
        CombatTest::Placed(_BOSS[0], FrameId::gargflapFRAME, Rect{0, 0, 8, 8});
        _BOSS[0].action = -1;
        _BOSS[0].timer = 4;
        _BOSS[0].timer2 = 21;
        batDelay = 0;
        MG_CheckBats();
        // pestNum is the slot just filled. The new bat draws a wait of 15 to 44 ticks, and
        // batDelay starts again at 15, one second, before another can follow.
        EXPECT_EQ(_PEST[pestNum].on, 1);
        EXPECT_GE(_PEST[pestNum].timer, 15);
        EXPECT_LE(_PEST[pestNum].timer, 44);
        EXPECT_EQ(batDelay, 15);
        Quiet();
    });
}

TEST_F(CombatTest, AStoneballPetrifiesHimForNinetyTicksThenHeLunges) {
    InEffects([] {
        OnFoot(300, FrameId::mgshakeFRAME);
        HeroFeetAt(800, 100);
        ASSERT_EQ(HitEnemy_Stone(&MORGRATH, 0, nullptr), 1);
        // Written after the hit so that the test knows the exact length: he is still stone after
        // 89 ticks, and the 90th frees him.
        MORGRATH.timer2 = 90;
        for (int n = 0; n < 89; ++n)
            MoveMorgrath();
        EXPECT_EQ(MORGRATH.colorTable, stoneTABLE);
        MoveMorgrath();
        EXPECT_EQ(MORGRATH.colorTable, nullptr);
        // Petrifying cleared alive, so the tick that frees him has to set it again besides
        // removing the stone colours.
        EXPECT_EQ(MORGRATH.alive, 1);
        EXPECT_EQ(MORGRATH.action, FrameId::mglungeFRAME);
        Quiet();
    });
}

// Health by skill: fireballs wear him down to 0 without a defeat; a sword
// hit at 0 (or one that takes the last points) defeats him.
TEST_F(CombatTest, FireballsNeverDefeatHimTheSwordDoes) {
    InEffects([] {
        heroFILE.skill = 0;
        OnFoot(300);
        // Each fireball takes 6 at skill 0, so twelve take 72 and leave 28. Five more would take
        // 30, and the health stops at 0 instead of going below.
        for (int n = 0; n < 12; ++n)
            MG_Health(int8_t(-fireballDAMAGE[0]), 1);
        EXPECT_EQ(MORGRATH.health, 28);
        for (int n = 0; n < 5; ++n)
            MG_Health(int8_t(-fireballDAMAGE[0]), 1);
        EXPECT_EQ(MORGRATH.health, 0);
        EXPECT_EQ(MORGRATH.action, FrameId::mgwalkFRAME) << "undefeated at 0";
        // Cleared first so that the two checks below prove that the defeat itself sets them.
        heroFILE.special[kGotSword] = heroFILE.special[kMGDefeated] = 0;
        // The second argument tells the kinds of hit apart: 1 for the fireballs above, 5 for the
        // sword. At health 0 the same call that changed nothing for fire now defeats him.
        MG_Health(int8_t(-mgWeaponDAMAGE[0]), 5);
        EXPECT_EQ(MORGRATH.action, FrameId::mglaughFRAME) << "below Advanced he laughs";
        EXPECT_EQ(heroFILE.special[kGotSword], 1);
        EXPECT_EQ(heroFILE.special[kMGDefeated], 1);
        EXPECT_EQ(whiteFade, 32);
        EXPECT_EQ(inputsLOCK, 1);
        EXPECT_EQ(MORGRATH.timer, 30);
        EXPECT_EQ(_BOSSPOW[99].action, FrameId::mgglowFRAME);

        ClearSprites(0);
        OnFoot(300);
        MORGRATH.health = 3;
        MG_Health(-5, 5);
        EXPECT_EQ(MORGRATH.health, 0) << "5 on 3 is 0, not -2";
        EXPECT_EQ(MORGRATH.action, FrameId::mglaughFRAME);
        // The defeat starts the white fade, and Quiet does not end it.
        whiteFade = 0;
        Quiet();
    });
}

// Below Advanced the taunt follows the laugh; its first input sends the
// waiting gargoyle in, and with none waiting it ends the story so the keys
// are not locked for good.
TEST_F(CombatTest, TheTauntsFirstInputSendsTheGargoyleOrEndsTheStory) {
    InEffects([] {
        for (const bool gargoyle : {true, false}) {
            heroFILE.skill = 0;
            ClearSprites(0);
            OnFoot(300);
            // The first pass leaves this at 1, so it is cleared for the second pass to show its
            // own taunt.
            mgEndStory = 0;
            Boss& g = CombatTest::Placed(_BOSS[2], FrameId::gargflapFRAME, Rect{0, 0, 8, 8});
            // An action of -1 with timer 4 is a gargoyle still waiting, here with 500 to go. In
            // the second pass the same values sit in a slot that is off and must not count as one.
            g.action = -1;
            g.timer = 4;
            g.timer2 = 500;
            g.on = gargoyle ? 1 : 0;
            MG_Laugh();
            // Both counters are emptied to skip the laugh's 30 ticks, so the next tick opens the
            // taunt.
            MORGRATH.timer = 0;
            MORGRATH.animCount = 0;
            AnimateMorgrath();
            ASSERT_EQ(mgEndStory, 1) << gargoyle;
            EXPECT_EQ(storyMODE, 1) << gargoyle;
            EXPECT_EQ(storyTextNUM, 1) << "the taunt";
            MORGRATH.animCount = 0;
            heroINPUT.jump = 1;
            AnimateMorgrath();
            heroINPUT.jump = 0;
            if (gargoyle) {
                // The keys stay locked while the gargoyle comes in. Its countdown drops from 500
                // to 0 and its timer from 4 to 1.
                EXPECT_EQ(inputsLOCK, 1);
                EXPECT_EQ(g.timer2, 0) << "sent in";
                EXPECT_EQ(g.timer, 1);
            } else {
                EXPECT_EQ(storyMODE, 0);
                EXPECT_EQ(inputsLOCK, 0);
            }
            g.on = 0;
        }
        whiteFade = 0;
        Quiet();
    });
}

TEST_F(CombatTest, OnAdvancedThePrinceStandsWhereHeStoodAndTheArmourFliesApart) {
    InEffects([] {
        heroFILE.skill = 3;
        OnFoot(300);
        HeroFeetAt(100, 380);
        // Copied before the blow, because the boss is off afterwards and the prince has to stand
        // on this same bottom. The hero started with his feet at 380 and is moved down to it as
        // well.
        const Rect where = MORGRATH.rect;
        MORGRATH.health = 5;
        MG_Health(-5, 5);
        EXPECT_EQ(MORGRATH.on, 0);
        EXPECT_EQ(morgrathDEFEAT, 1);
        EXPECT_EQ(inputsLOCK, 1);
        EXPECT_EQ(TAVRIN.on, 1);
        EXPECT_EQ(TAVRIN.action, FrameId::dizzyFRAME);
        EXPECT_EQ(HERO.rect.bottom, TAVRIN.rect.bottom);
        EXPECT_EQ(TAVRIN.rect.bottom, where.bottom);
        // The pieces take the highest free slots, frame i in order.
        for (int i = 0; i < 12; ++i) {
            // Slots 99 down to 88 hold frames 0 to 11; the explosion, made after them, gets the
            // next free slot, 87.
            EXPECT_EQ(_BOSSPOW[99 - i].action, FrameId::mgarmorFRAME);
            EXPECT_EQ(_BOSSPOW[99 - i].frameIndex, i);
        }
        EXPECT_EQ(_BOSSPOW[87].action, FrameId::mgexplodeFRAME);
        whiteFade = 0;
        TAVRIN.on = 0;
        Quiet();
    });
}

TEST_F(CombatTest, OnlyTheSwordHurtsHimAndHisShieldParries) {
    InEffects([] {
        heroFILE.skill = 0;
        OnFoot(300);
        HeroAt(kHeroRect);
        Weapon& blade = _WEAP[0];
        blade.Reset();
        placement::StartFrameSet(blade, FrameId::swordFRAME);
        HERO.LinkWeapon(&blade);
        // The hit rectangle is the boss's own collision rectangle, so overlap is certain and each
        // result depends on the weapon and his state. At skill 0 the sword takes 11: 100, 89, 78,
        // 67.
        Rect body = MORGRATH.realRect;
        EXPECT_EQ(HitEnemies(&HERO, &body, kHitSword, 0), 1);
        EXPECT_EQ(MORGRATH.health, 89);
        // The linked slot becomes a mace in place, so the hero's link stays valid and the weapon
        // is all that differs.
        placement::StartFrameSet(blade, FrameId::maceFRAME);
        HitEnemies(&HERO, &body, kHitHand, 0);
        EXPECT_EQ(MORGRATH.health, 89) << "other weapons clang";

        // Petrified: the sword still hurts him.
        HitEnemy_Stone(&MORGRATH, 0, nullptr);
        placement::StartFrameSet(blade, FrameId::swordFRAME);
        HitEnemies(&HERO, &body, kHitSword, 0);
        EXPECT_EQ(MORGRATH.health, 78);
        // Stone while still alive, he ends the test unhit; the sword lands.
        MORGRATH.alive = 1;
        // A return of 0 does not mean no damage: here the health still falls from 78 to 67.
        EXPECT_EQ(HitEnemies(&HERO, &body, kHitSword, 0), 0);
        EXPECT_EQ(MORGRATH.health, 67);
        MORGRATH.alive = 0;

        // Seated he cannot be hit at all.
        MORGRATH.toggle = 0;
        EXPECT_EQ(HitEnemies(&HERO, &body, kHitSword, 0), 0);
        EXPECT_EQ(MORGRATH.health, 67);
        HERO.UnlinkWeapon();
        Quiet();
    });
}

TEST_F(CombatTest, OneDrawerDrawsHimAndOnlyTheRisenBossInStone) {
    InEffects([] {
        PixMapHandle sheet = morgrathPMAP;
        morgrathPMAP = enemyPMAP; // any sheet: the room has none of its own
        // Runs the three drawers on one recorder. The count taken after the seated pass separates
        // its blits from those of the two passes for the boss on foot.
        const auto count = [] {
            BlitRecorder blits;
            DrawMorgrath_Sitting();
            const size_t seated = blits.records.size();
            DrawMorgrath_Back();
            DrawMorgrath();
            return std::pair<size_t, std::vector<BlitRecord>>{seated, blits.records};
        };
        Seated();
        MORGRATH.colorTable = stoneTABLE;
        auto [seated, records] = count();
        EXPECT_GE(seated, 1u);
        for (const BlitRecord& r : records)
            EXPECT_EQ(r.lookup, nullptr) << "the seated boss is never stone";
        // Whichever way drawInFront is set, exactly one of the two standing passes may draw him; a
        // total of 1 rules out both a double and a missing boss.
        for (uint8_t front : {0, 1}) {
            OnFoot(300);
            for (SpriteGH& lift : _LIFT)
                lift.on = 0; // the throne top stays, drawn by the seated pass
            MORGRATH.drawInFront = front;
            MORGRATH.colorTable = stoneTABLE;
            auto [none, risen] = count();
            EXPECT_EQ(none, 0u);
            ASSERT_EQ(risen.size(), 1u) << "drawn once, front " << int(front);
            EXPECT_EQ(risen[0].lookup, stoneTABLE);
        }
        morgrathPMAP = nullptr;
        EXPECT_TRUE(count().second.empty()) << "no sheet outside the final rooms";
        // Put back because morgrathPMAP was borrowing the enemies' sheet and must not keep
        // pointing to it.
        morgrathPMAP = sheet;
        Quiet();
    });
}

// The meter's bar: 66 px at full health, 33 at half, none at 0 (the pixels
// of its middle row that take the bar's colour).
TEST_F(CombatTest, TheHealthMeterBarFollowsHisHealth) {
    InEffects([] {
        Seated();
        uint32_t barColour = 0;
        // The call with 100 has to come first: it samples the bar's colour at h 48, inside the
        // full bar, and the later calls count pixels of that colour.
        const auto barWidth = [&barColour](uint8_t health) {
            MORGRATH.health = health;
            const Rect row = {16, 0, 17, 200};
            // Restores this one pixel row from the background, so that a longer bar from an
            // earlier call is not counted again.
            CopyBits(backPMAP, buildPMAP, &row, &row, srcCopy, nullptr);
            DrawMGHealth();
            if (health == 100)
                barColour = GetPixelValue(*buildPMAP, 48, 16);
            int n = 0;
            // The 90 columns searched are wider than the full 66 px, so a bar that is too long
            // shows up as well. Half health gives 66 * 50 / 100 = 33.
            for (int h = 40; h < 130; ++h)
                n += GetPixelValue(*buildPMAP, h, 16) == barColour;
            return n;
        };
        EXPECT_EQ(barWidth(100), 66);
        EXPECT_EQ(barWidth(50), 33);
        EXPECT_EQ(barWidth(0), 0);
        Quiet();
    });
}

// The final rooms' loads: the throne room's music, or in the end rooms the
// chase and the closing music (once); the armour sound by skill.
TEST_F(CombatTest, TheEndRoomsLoadTheChaseAndTheClosingMusic) {
    InEffects([] {
        heroFILE.skill = 3;
        LoadMorgrath();
        // The names are Pascal strings: byte 0 is the length and the text starts at byte 1.
        EXPECT_EQ(
            std::string(reinterpret_cast<char*>(mainMUSIC.fileName + 1), mainMUSIC.fileName[0]),
            "Armor Chase.ogg");
        EXPECT_EQ(std::string(reinterpret_cast<char*>(altMUSIC.fileName + 1), altMUSIC.fileName[0]),
                  "The End.ogg");
        EXPECT_EQ(altMUSIC.loop, 0);
        // Searches for the sound's name instead of comparing the whole string, so a folder in
        // front of it does not matter.
        EXPECT_NE(std::string(reinterpret_cast<char*>(mgarmorSND.name + 1), mgarmorSND.name[0])
                      .find("MG Armor"),
                  std::string::npos);
        // The first armour sound is released before skill 1 loads the other one, and its data
        // pointer has to be cleared.
        DisposeMorgrath();
        EXPECT_EQ(mgarmorSND.data, nullptr);
        heroFILE.skill = 1;
        LoadMorgrath();
        EXPECT_NE(std::string(reinterpret_cast<char*>(mgarmorSND.name + 1), mgarmorSND.name[0])
                      .find("MG Wins"),
                  std::string::npos);
        DisposeMorgrath();
        Quiet();
    });
}
