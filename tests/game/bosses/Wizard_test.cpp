// The wizard in "Zoo Bosses" (slot 2, his chant and home rectangles from
// placement): the binding of the hero, the start rule, his sounds, the
// conjured fireball and the lightning that marks the hero to be carried off.
#include "engine/sound/QN_MixerChannels.h"
#include "game/bosses/GH3_BossDispatch.h"
#include "game/bosses/GH3_Wizard.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_SoundList.h"
#include "game/objects/GH3_Spells.h"
#include "game/rooms/GH3_RectOverlap.h"
#include "tests/game/combat/CombatFixture.h"

using namespace FrameId;
using placement::CentreH;
using placement::CentreV;

namespace {

// The slot must hold the wizard in "Zoo Bosses"; the first test asserts kind 12, so a changed room
// stops it there.
constexpr int kWizardSlot = 2;

Boss& Wizard() {
    return _BOSS[kWizardSlot];
}

// The wizard back at a frame of a frame set, stepping the given way, due
// to step on the next call.
Boss& WizardAt(int16_t set, int8_t frame, int8_t dir) {
    Boss& w = Wizard();
    placement::StartFrameSet(w, set, frame);
    w.animDir = dir;
    w.animCount = 0;
    return w;
}

// AnimateWizard takes no argument and works on the boss that bossNum names, so the slot is set
// before each call.
void Step() {
    bossNum = kWizardSlot;
    AnimateWizard();
}

// A standing hero whose left edge is at x, on the chant rectangle's
// floor, as wide as his standing frame (so that standing keeps him there).
void HeroStandsAt(short x) {
    const Rect& zone = Wizard().zoneRect;
    CombatTest::HeroAt(Rect{short(zone.bottom - 96), x, zone.bottom, short(x + 32)});
    // This must follow HeroAt, which starts the standing frame that FrameWidth measures. Only rect
    // is adjusted; realRect keeps the 32 px width.
    HERO.rect.right = short(x + placement::FrameWidth(HERO));
}

} // namespace

// Calls WizardChant directly for both ways of binding: a hero touching homeRect keeps his left
// edge, one in the band only is moved to within 8 px of its centre. The pose and the wizard's
// counters must come out the same either way.
TEST_F(CombatTest, TheWizardBindsAtHomeInPlaceAndCentresInTheBand) {
    InRoom("Zoo Bosses", 1, [] {
        Boss& w = Wizard();
        ASSERT_EQ(w.kind, 12);
        const short c = CentreH(w.zoneRect);
        struct Row {
            const char* name;
            short left;
            bool home;
        };
        for (Row row :
             {Row{"home", short(w.homeRect.left + 8), true}, Row{"band", short(c - 18), false}}) {
            HeroStandsAt(row.left);
            // Guards the table itself: if the room's rectangles moved and the band hero touched
            // homeRect, the row would exercise the wrong branch.
            ASSERT_EQ(Overlaps(HERO.rect, w.homeRect), row.home) << row.name;
            // Starting from another frame set at frame 1 makes the switch to wizchantFRAME at
            // frame 0 visible.
            WizardAt(wizreadFRAME, 1, 1);
            bossNum = kWizardSlot;
            WizardChant();
            EXPECT_EQ(w.action, wizchantFRAME) << row.name;
            EXPECT_EQ(w.frameIndex, 0) << row.name;
            EXPECT_EQ(w.animCount, 1) << row.name;
            EXPECT_EQ(w.subMode2, 0) << row.name;
            EXPECT_EQ(w.sparkB, 2) << row.name;
            EXPECT_EQ(w.holdCount, 0) << row.name;
            if (row.home)
                EXPECT_EQ(HERO.rect.left, row.left) << "bound where he stands";
            else
                EXPECT_NEAR(CentreH(HERO.rect), c, 8) << "pulled to the band's centre";
            EXPECT_EQ(HERO.action, turnforwFRAME) << row.name;
            EXPECT_EQ(HERO.facing, 1) << row.name;
            EXPECT_EQ(HERO.flipH, 0) << row.name;
            EXPECT_EQ(HERO.mode, 5) << row.name;
            EXPECT_EQ(HERO.headPose, -1) << row.name;
            EXPECT_EQ(HERO.alive, 0) << row.name;
            EXPECT_EQ(HERO.staring, 1) << row.name;
        }
    });
}

// Goes through AnimateBosses instead of Step, so the start rule is checked as the dispatcher
// applies it.
TEST_F(CombatTest, OnlyAStandingOrRunningHeroStartsTheChant) {
    InRoom("Zoo Bosses", 1, [] {
        struct Row {
            int16_t pose;
            bool chants;
        };
        for (Row row : {Row{standFRAME, true}, Row{runFRAME, true}, Row{jumpFRAME, false},
                        Row{duckFRAME, false}}) {
            HeroStandsAt(short(Wizard().homeRect.left + 8));
            // The pose is set after HeroStandsAt, because HeroAt inside it would put the standing
            // frame back.
            placement::StartFrameSet(HERO, row.pose);
            Boss& w = WizardAt(wizreadFRAME, 1, 1);
            // With a delay of 5 no ordinary step is due, so a chant in this tick shows that the
            // start rule does not wait for the delay to run out.
            w.animCount = 5;
            AnimateBosses();
            EXPECT_EQ(w.action == wizchantFRAME, row.chants) << row.pose;
        }
    });
}

TEST_F(CombatTest, TheChantPlaysOnTheHerosChannelAndThePageSoftly) {
    InRoom("Zoo Bosses", 1, [] {
        QuietAllChans();
        Boss& w = WizardAt(wizchantFRAME, 3, 1);
        Step();
        ASSERT_EQ(w.frameIndex, 4);
        EXPECT_EQ(w.animCount, 3);
        ASSERT_NE(heroCHAN, nullptr);
        EXPECT_EQ(heroCHAN->sound, &wizspellSND);
        // The expected volumes come from playing the same sound with the same rectangle and
        // settings on a private channel, so the test need not repeat the panning arithmetic.
        MixerChannel expected;
        PlaySound_GH3(&wizspellSND, &expected, &w.drawRect, 255, 60, -1, -1);
        EXPECT_EQ(heroCHAN->left, expected.left);
        EXPECT_EQ(heroCHAN->right, expected.right);
        expected.Stop();
        WizardAt(wizpageFRAME, 4, 1);
        Step();
        EXPECT_EQ(w.frameIndex, 5);
        ExpectPlayedInRoom(&pageSND, w.rect, 64);
        QuietAllChans();
    });
}

TEST_F(CombatTest, TheFireballFadesInOver8TicksDriftingLeftAndABusySpellIsSkipped) {
    InRoom("Zoo Bosses", 1, [] {
        HeroAt({320, 0, 416, 32}); // far left: the fireball does not reach him
        SPELL.on = 0;
        Boss& w = WizardAt(wizchantFRAME, 2, 1);
        // Cleared first, so that finding &SPELL here afterwards proves the step to frame 3 made
        // the link.
        w.linkedSprite = nullptr;
        Step();
        ASSERT_TRUE(SPELL.on);
        EXPECT_EQ(SPELL.action, fireballFRAME);
        EXPECT_EQ(w.linkedSprite, &SPELL);
        EXPECT_EQ(SPELL.tint.a, 0) << "invisible at first";
        EXPECT_EQ(CentreH(SPELL.rect), CentreH(w.rect) + 32);
        EXPECT_EQ(CentreV(SPELL.rect), CentreV(w.rect) + 12);
        // Opacity rises by 4 a tick: 4 at n = 1, 28 at n = 7, 32 at n = 8. The ninth pass shows
        // that it stays at 32 while the drift of 4 px goes on.
        for (int n = 1; n <= 9; ++n) {
            const short h = CentreH(SPELL.rect);
            MoveSpells();
            EXPECT_EQ(CentreH(SPELL.rect), h - 4) << n;
            EXPECT_EQ(SPELL.tint.a, n < 8 ? 4 * n : 32) << n;
        }
        // The spell sprite busy with another effect: no fireball, no stop,
        // and the chant goes on.
        SPELL.Reset();
        placement::StartFrameSet(SPELL, fbringFRAME);
        SPELL.Activate();
        w.linkedSprite = nullptr;
        WizardAt(wizchantFRAME, 2, 1);
        Step();
        EXPECT_EQ(SPELL.action, fbringFRAME);
        EXPECT_EQ(w.linkedSprite, nullptr);
        // Drops any delay the last step left, so the chant can go from frame 3 to 4 at once.
        w.animCount = 0;
        Step();
        EXPECT_EQ(w.frameIndex, 4);
        SPELL.on = 0;
    });
}

// The strike belongs to the turn, not to reaching frame 0: the first step goes down from 1 to 0
// without lightning, the second turns animDir to 1 and strikes.
TEST_F(CombatTest, LightningStrikesAtCastFrame0OnlyWithTheSpellOff) {
    InRoom("Zoo Bosses", 1, [] {
        struct Row {
            const char* name;
            bool inZone;
            bool spellBusy;
        };
        // Index 0 is the strike in the chant rectangle, index 1 the one outside. The busy row
        // continues before storing, so it cannot overwrite index 0.
        Rect struck[2] = {};
        for (Row row : {Row{"in the chant rectangle", true, false}, Row{"outside", false, false},
                        Row{"spell busy", true, true}}) {
            Boss& w = Wizard();
            if (row.inZone)
                HeroStandsAt(w.zoneRect.left);
            else
                HeroAt({320, 0, 416, 32});
            // HeroAt leaves mode, deathCount and tint alone, so the marks of the previous row's
            // strike must be cleared by hand.
            HERO.mode = 0;
            HERO.deathCount = 0;
            HERO.tint.Reset();
            SPELL.Reset();
            if (row.spellBusy) {
                placement::StartFrameSet(SPELL, fireballFRAME);
                SPELL.Activate();
            }
            // Linked in all three rows, so the link cannot be what decides; the rows differ in
            // whether SPELL is on.
            w.linkedSprite = &SPELL;
            WizardAt(wizcastFRAME, 1, -1);
            Step();
            ASSERT_EQ(w.frameIndex, 0) << row.name;
            EXPECT_NE(SPELL.action, wizzapFRAME) << row.name << ": not on the way down";
            Step();
            EXPECT_EQ(w.animDir, 1) << row.name;
            // Without a strike the hero stays unmarked and the wizard waits 10 ticks instead of 4.
            if (row.spellBusy) {
                EXPECT_EQ(SPELL.action, fireballFRAME) << row.name;
                EXPECT_EQ(HERO.mode, 0) << row.name;
                EXPECT_EQ(w.animCount, 10) << row.name;
                continue;
            }
            ASSERT_EQ(SPELL.action, wizzapFRAME) << row.name;
            EXPECT_TRUE(SPELL.on);
            struck[row.inZone ? 0 : 1] = SPELL.rect;
            // Expected in both striking rows: a hero outside the chant rectangle is marked too,
            // and the rectangle only shifts where the lightning is drawn.
            EXPECT_EQ(HERO.mode, 356) << row.name;
            EXPECT_EQ(HERO.deathCount, 45) << row.name;
            EXPECT_EQ(HERO.tint.r, 63) << row.name;
            EXPECT_EQ(w.animCount, 4) << row.name << ": the marked hero is struck again sooner";
        }
        // Compares the two strikes with each other, not with fixed coordinates: the one in the
        // chant rectangle lies 8 px further right and 8 px lower.
        EXPECT_EQ(struck[0].left - struck[1].left, 8);
        EXPECT_EQ(struck[0].top - struck[1].top, 8);
        SPELL.on = 0;
    });
}
