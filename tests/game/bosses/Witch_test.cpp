// The witch in "Zoo Witch" (slot 2) and her teleport spell: the binding of
// the hero, the stirring's sound and idle pauses, a whole visit from the
// creature to the teleport, and the fading hero's shield and sparkles.
#include "engine/core/QN_Random.h"
#include "engine/core/QN_Strings.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/bosses/GH3_BossDispatch.h"
#include "game/bosses/GH3_Witch.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/world/GH3_RoomSpecials.h"
#include "tests/game/combat/CombatFixture.h"

using namespace FrameId;
using placement::CentreH;

namespace {

constexpr int kWitchSlot = 2;

Boss& Witch() {
    return _BOSS[kWitchSlot];
}

void Step() {
    bossNum = kWitchSlot;
    AnimateWitch();
}

// A tick of the witch as the dispatcher gives it: her delay counted down,
// else a step.
void WitchTick() {
    Boss& w = Witch();
    if (w.animCount != 0)
        --w.animCount;
    else
        Step();
}

// A standing hero 32 px wide, his left edge 18 px left of the chant
// rectangle's centre (inside the band), on its floor.
Rect InBand() {
    const Rect& zone = Witch().zoneRect;
    const short left = short(CentreH(zone) - 18);
    return Rect{short(zone.bottom - 96), left, zone.bottom, short(left + 32)};
}

int Sparkles() {
    int n = 0;
    for (const SpriteGH& s : _SPEC)
        n += s.on && s.action == orbshineFRAME;
    return n;
}

} // namespace

TEST_F(CombatTest, TheWitchPullsTheHeroToTheBandsCentreFacingLeft) {
    InRoom("Zoo Witch", 1, [] {
        Boss& w = Witch();
        ASSERT_EQ(w.kind, 13);
        QuietAllChans();
        HeroAt(InBand());
        bossNum = kWitchSlot;
        WitchChant();
        ExpectPlayedInRoom(&witchSND[1], w.rect, 255);
        EXPECT_EQ(w.nextAction, witchcastFRAME);
        EXPECT_EQ(w.stirCount, 2);
        EXPECT_NEAR(CentreH(HERO.rect), CentreH(w.zoneRect), 8);
        EXPECT_EQ(HERO.action, turnforwFRAME);
        EXPECT_EQ(HERO.facing, -1);
        EXPECT_EQ(HERO.flipH, 1);
        EXPECT_EQ(HERO.mode, 5);
        EXPECT_EQ(HERO.alive, 0);
        EXPECT_EQ(HERO.staring, 1);
        QuietAllChans();
    });
}

TEST_F(CombatTest, TheWitchStirsWithOneSoundAPassAndPausesOnlyWithoutAPlan) {
    InRoom("Zoo Witch", 1, [] {
        Boss& w = Witch();
        placement::StartFrameSet(w, witchstirFRAME);
        w.animDir = 1;
        w.nextAction = 0;
        w.stirCount = 2;
        mainSEED = 4242;
        int sounds = 0, passes = 0, pauses = 0;
        for (int t = 0; t < 600; ++t) {
            if (w.animCount != 0) {
                --w.animCount;
                continue;
            }
            QuietAllChans();
            Step();
            if (MixerChannel* c = ChannelOf(&stirSND)) {
                ++sounds;
                if (sounds == 1)
                    ExpectPlayedInRoom(&stirSND, w.rect, 64);
                EXPECT_EQ(w.frameIndex, 1);
                c->Stop();
            }
            if (w.frameIndex == 0)
                ++passes;
            if (w.animCount > 1) {
                ++pauses;
                EXPECT_EQ(w.frameIndex, 0);
                EXPECT_TRUE(w.animCount == 15 || w.animCount == 30) << w.animCount;
                EXPECT_EQ(w.stirCount, 2);
            }
        }
        EXPECT_GT(pauses, 0);
        EXPECT_NEAR(sounds, passes, 1);
        // With a plan she never pauses.
        w.nextAction = witchspoonFRAME;
        w.stirCount = 50;
        for (int t = 0; t < 200; ++t) {
            WitchTick();
            EXPECT_LE(w.animCount, 1);
        }
        QuietAllChans();
    });
}

// The fade of the teleport: 32 ticks from full opacity, a shield counter
// of 20 adds 20 (sparkles still coming), 24 sparkles without the shield,
// none with every _SPEC slot busy; the hero gone on the tick after.
TEST_F(CombatTest, TheTeleportFadesTheHeroOutInASparkleCloud) {
    InEffects([] {
        struct Row {
            const char* name;
            int8_t shield;
            bool specFull;
            int ticks;
            int sparkles;
        };
        for (Row row : {Row{"plain", 0, false, 32, 24}, Row{"shield 20", 20, false, 52, 44},
                        Row{"_SPEC full", 0, true, 32, 0}}) {
            HeroAt(kHeroRect);
            HERO.tint.Reset();
            HERO.mode = 0;
            HERO.deathCount = 0;
            HERO.shieldTicks = row.shield;
            for (SpriteGH& s : _SPEC) {
                s.Reset();
                if (row.specFull) {
                    placement::StartFrameSet(s, glowFRAME);
                    s.Activate();
                }
            }
            Boss& w = CombatTest::Placed(_BOSS[0], witchcastFRAME, {300, 600, 400, 650});
            w.frameIndex = 3;
            w.linkedSprite = &SPELL;
            MoveBosses();
            EXPECT_EQ(HERO.tint.a, 32) << row.name << ": nothing while her sprite is linked";
            w.linkedSprite = nullptr;
            int ticks = 0, sparkles = 0;
            while (HERO.tint.a != 0 && ticks < 100) {
                MoveBosses();
                ++ticks;
                sparkles += Sparkles();
                if (!row.specFull)
                    for (SpriteGH& s : _SPEC)
                        s.on = 0;
            }
            EXPECT_EQ(ticks, row.ticks) << row.name;
            EXPECT_EQ(sparkles, row.specFull ? 0 : row.sparkles) << row.name;
            EXPECT_TRUE(HERO.on) << row.name;
            MoveBosses();
            EXPECT_FALSE(HERO.on) << row.name;
            EXPECT_EQ(HERO.mode, 356) << row.name;
            EXPECT_EQ(HERO.deathCount, 30) << row.name;
        }
        HERO.on = 1;
        HERO.tint.Reset();
    });
}

// A whole visit: the creature in the first cast only, every splash of her
// magic in shieldTABLE, the stone ball, the teleport, and 30 ticks after
// she lets the gone hero go the game loop sends him to another room.
TEST_F(CombatTest, AVisitToTheWitchEndsInTheTeleport) {
    heroFILE.skill = 0;
    int tick = 0, gone = 0, left = 0, splashes = 0;
    bool stoneball = false, otherSplash = false;
    std::vector<bool> creatureInCast;
    int16_t lastAction = 0;
    Play("Zoo Witch", 700, {}, [&] {
        ++tick;
        if (tick == 1) {
            HeroAt(InBand());
            return;
        }
        if (left)
            return;
        const Boss& w = Witch();
        if (w.on && w.action == witchcastFRAME && lastAction != witchcastFRAME)
            creatureInCast.push_back(SPELL.on && SPELL.action == snakefallFRAME);
        lastAction = w.action;
        stoneball |= SPELL.on && SPELL.action == stoneballFRAME;
        for (const SpriteGH& e : _EXTRA)
            if (e.on && e.action == splashFRAME && e.frameIndex == 5) {
                ++splashes;
                otherSplash |= e.colorTable != shieldTABLE;
            }
        // The gone hero's countdown is armed again each tick she holds the
        // pose.
        if (!HERO.on && HERO.mode == 356 && HERO.deathCount == 30)
            gone = tick;
        if (EqualStr(levelNAME, "Trouble 3"_p, false, true))
            left = tick;
    });
    EXPECT_EQ(creatureInCast, (std::vector<bool>{true, false}));
    EXPECT_TRUE(stoneball);
    EXPECT_GT(splashes, 0);
    EXPECT_FALSE(otherSplash);
    ASSERT_GT(gone, 0);
    EXPECT_EQ(left - gone, 30);
}
