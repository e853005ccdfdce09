// The duel of the brewery and shovel men, the shovel man's rest and
// wake-up, and what henchmen do to the hero.
#include "game/hero/GH3_HeroState.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_SoundList.h"
#include "tests/game/enemies/HenchmenFixture.h"

namespace {

// Puts a henchman, the hero and a weapon or two into the global slots, runs one game function or a
// few ticks, and checks the frames, delays, health and poses left behind. Hench fills _HENCH and
// leaves henchNum on his slot; functions called directly, such as HeroHitHench, take no argument,
// so the henchman must be built before the call. Dueller builds the swinging man, and Pauses turns
// many ticks into a list of delays. Values such as heroFILE.armor and helpSYST.active are put back
// by the tests that set them, and a new case should do the same.
constexpr short kAt = 200;

// A brewery man in the swing with a mace, winding back from frame 1.
Henchman& Dueller(uint8_t kind = 3) {
    Henchman& h = HenchmenTest::Hench(
        1, kind, kind == 2 ? FrameId::s_henchswingFRAME : FrameId::b_henchswingFRAME, kAt);
    h.frameIndex = 1;
    h.animDir = -1;
    // One below the 0 that a pause leaves in the count, so the first group of wind-backs may
    // differ in length from the rest.
    h.swingCount = -1;
    HenchmenTest::Held(h, 5, FrameId::maceFRAME);
    return h;
}

struct Pause {
    int after; // wind-backs since the last pause
    int ticks;
};

// The pauses at the ends of the wind-backs over the ticks, the hero far.
std::vector<Pause> Pauses(Henchman& h, int ticks) {
    std::vector<Pause> pauses;
    int windBacks = 0;
    for (int t = 0; t < ticks; ++t) {
        // Both are read before the tick because the step overwrites them: at frame 0 animDir turns
        // to 1 and animCount holds the next delay.
        const bool stepping = h.animCount == 0;
        const int8_t dir = h.animDir;
        AnimateHenchmen();
        if (stepping && dir == -1 && h.frameIndex == 0) {
            ++windBacks;
            // A delay of 0 or 1 does not count as a pause. Two wind-backs without one and a third
            // that sets 8 give Pause{3, 8}.
            if (h.animCount > 1) {
                pauses.push_back(Pause{windBacks, h.animCount});
                windBacks = 0;
            }
        }
    }
    return pauses;
}

} // namespace

TEST_F(HenchmenTest, TheDuelPausesBySkill) {
    struct Case {
        int skill;
        int every, lo, hi;
    };
    // More skill means fewer and shorter pauses: at skill 0 one of 15 to 20 ticks follows each
    // wind-back, at skill 3 one of 6 to 11 follows each third.
    for (const Case c : {Case{3, 3, 6, 11}, Case{0, 1, 15, 20}, Case{2, 2, 9, 14}}) {
        InEffects(
            [&] {
                HeroAtH(900);
                Henchman& h = Dueller();
                const std::vector<Pause> pauses = Pauses(h, 400);
                ASSERT_GE(pauses.size(), 4u) << c.skill;
                // The first entry is skipped: its group began from Dueller's swingCount of -1 and
                // not from a reset.
                for (size_t i = 1; i < pauses.size(); ++i) {
                    EXPECT_EQ(pauses[i].after, c.every) << "skill " << c.skill;
                    EXPECT_GE(pauses[i].ticks, c.lo);
                    EXPECT_LE(pauses[i].ticks, c.hi);
                }
            },
            c.skill);
    }
}

TEST_F(HenchmenTest, AStrikeThatHitTheHeroIsFollowedAtOnce) {
    InEffects([] {
        HeroAtH(900);
        Henchman& h = Dueller();
        h.frameIndex = 1;
        h.swingCount = 5; // a pause is due
        // The mark that HeroHitHench leaves after a blow the hero survives, as
        // TheSwingsBlowCostsTwentyOrTenWithArmour checks. With it the due pause is left out.
        h.toggle = 1;
        AnimateHenchmen_Fighting();
        EXPECT_EQ(h.frameIndex, 0);
        EXPECT_EQ(h.animCount, 0) << "no pause after a hit";
        EXPECT_EQ(h.swingCount, 0) << "the count is reset all the same";
        EXPECT_EQ(h.animDir, 1);
        EXPECT_EQ(h.homeH, CentreH(h.rect) + 6);
    });
}

TEST_F(HenchmenTest, ABlockCostsTheHeroTwoAndTurnsTheStrike) {
    // The two values end on either side of death: 50 - 2 leaves 48 and he lives, 2 - 2 leaves 0
    // and he dies although he blocked.
    for (uint8_t health : {uint8_t(50), uint8_t(2)}) {
        InEffects([&] {
            Henchman& h = Dueller();
            h.frameIndex = 1;
            h.animDir = 1;
            HeroAtH(CentreH(h.rect));
            placement::StartFrameSet(HERO, FrameId::weapblockFRAME);
            HERO.health = health;
            Weapon& shield = Loose(2, FrameId::swordFRAME, Rect{-1000, -1000, 1000, 1000});
            HERO.LinkWeapon(&shield);
            AnimateHenchmen_Fighting();
            EXPECT_EQ(h.action, FrameId::b_henchblockFRAME);
            EXPECT_EQ(h.animCount, 5);
            EXPECT_EQ(h.swingCount, 3);
            EXPECT_EQ(topWEAP, h.weapon);
            EXPECT_EQ(HERO.health, health - 2);
            EXPECT_EQ(HERO.alive, health > 2 ? 1 : 0);
            HERO.UnlinkWeapon();
        });
    }
}

TEST_F(HenchmenTest, TwoBlowsInOneSwingPauseHimOnce) {
    InEffects([] {
        HeroAtH(900);
        Henchman& h = Dueller();
        // The man is built once, outside the loop. Building him anew for each blow would reset
        // what he keeps of the first one, and the second would pause him too.
        for (int blow = 1; blow <= 2; ++blow) {
            placement::StartFrameSet(h, FrameId::b_henchhitFRAME);
            AnimateHenchmen_Fighting();
            EXPECT_EQ(h.action, FrameId::b_henchswingFRAME);
            EXPECT_EQ(h.animCount, blow == 1 ? 5 : 0) << blow;
        }
    });
}

TEST_F(HenchmenTest, ABeatenFighterFallsOnceAndALivingOneWaits) {
    for (uint8_t alive : {uint8_t(0), uint8_t(1)}) {
        InEffects([&] {
            HeroAtH(900);
            Henchman& h = Hench(1, 3, FrameId::b_henchfallFRAME, kAt);
            h.alive = alive;
            int lands = 0;
            for (int t = 0; t < 30; ++t) {
                // Silenced before each tick so that a land sound found afterwards was started by
                // that tick; one still playing would be counted again.
                QuietAllChans();
                AnimateHenchmen();
                lands += ChannelOf(&hlandSND) != nullptr;
            }
            EXPECT_EQ(h.frameIndex, alive ? 0 : 4);
            EXPECT_EQ(lands, alive ? 0 : 1);
        });
    }
}

// ---- The shovel man -----------------------------------------------------------------------

TEST_F(HenchmenTest, TheShovelManLooksUpWithinRangeAndLiesBackOutsideIt) {
    struct Case {
        short dh, dv;
        bool looks;
    };
    for (const Case c : {Case{349, 115, true}, Case{350, 0, false}, Case{0, 116, false}}) {
        InEffects([&] {
            Henchman& h = Hench(1, 2, FrameId::s_henchrestFRAME, 600);
            h.alive = 0;
            // dv runs from his middle to the hero's ground line, since HeroAtH takes the line of
            // the soles and not a centre.
            HeroAtH(short(CentreH(h.rect) - c.dh), short(CentreV(h.rect) + c.dv));
            MoveShovelHenchmen();
            EXPECT_EQ(h.nextAction == FrameId::s_henchlookFRAME, c.looks) << c.dh << " " << c.dv;
        });
    }
    InEffects([] {
        Henchman& h = Hench(1, 2, FrameId::s_henchlookFRAME, 600);
        HeroAtH(100);
        MoveShovelHenchmen();
        EXPECT_EQ(h.action, FrameId::s_henchrestFRAME);
        EXPECT_EQ(h.frameIndex, 3);
        EXPECT_EQ(h.animDir, -1) << "the rest frames run back from 3";
    });
}

TEST_F(HenchmenTest, TheShovelManWakesOnlyWithALooseWeaponAndTheHeroClose) {
    struct Case {
        short heroDH;
        short weaponAhead; // the weapon's left edge from his centre; 0 none
        uint8_t pack;
        int8_t lesson; // training stage, -1 none
        bool above;
        int8_t frame; // the look frame he ends at
        bool wakes;
    };
    // The first row wakes him. The others change the hero's distance, the weapon, the lesson, the
    // flying or the height, one at a time. The frame of a waking row is not compared.
    const Case cases[] = {
        {240, 20, 0, -1, false, 3, true},  {260, 20, 0, -1, false, 3, false},
        {240, 0, 0, -1, false, 3, false},  {240, 40, 0, -1, false, 3, false},
        {240, 20, 0, 21, false, 3, false}, {240, 20, 0, 22, false, 3, true},
        {240, 20, 1, -1, false, 0, false}, {240, 20, 0, -1, true, 2, false},
    };
    for (const Case& c : cases) {
        InEffects([&] {
            Henchman& h = Hench(1, 2, FrameId::s_henchlookFRAME, 600);
            h.alive = 0;
            h.facing = -1;
            // He faces left, so the weapon goes to his left: 20 sets its 16-pixel rect from 28 to
            // 12 pixels short of his centre.
            if (c.weaponAhead)
                Loose(4, FrameId::shovelFRAME,
                      Rect{short(h.rect.bottom - 10), short(CentreH(h.rect) - c.weaponAhead - 8),
                           short(h.rect.bottom + 4), short(CentreH(h.rect) - c.weaponAhead + 8)});
            HeroAtH(short(CentreH(h.rect) - c.heroDH), short(CentreV(h.rect)));
            if (c.above)
                HERO.realRect = Rect{0, HERO.realRect.left, 100, HERO.realRect.right};
            HERO.flying = c.pack;
            helpSYST.active = c.lesson >= 0;
            helpSYST.stage = c.lesson;
            Ticks(3, AnimateShovelHenchmen);
            helpSYST.active = 0;
            HERO.flying = 0;
            const bool woke =
                h.action == FrameId::s_henchstandFRAME || h.action == FrameId::s_henchgrabFRAME;
            EXPECT_EQ(woke, c.wakes) << c.heroDH << " " << c.weaponAhead << " " << int(c.lesson);
            if (!woke) {
                EXPECT_EQ(h.frameIndex, c.frame) << c.heroDH << " " << c.weaponAhead;
            } else {
                EXPECT_EQ(h.alive, 1);
                EXPECT_NE(h.weapon, nullptr);
            }
        });
    }
}

// ---- Against the hero ---------------------------------------------------------------------

TEST_F(HenchmenTest, TheSwingsBlowCostsTwentyOrTenWithArmour) {
    struct Case {
        uint8_t armour;
        int16_t pose;
        uint8_t health;
        int16_t after;
        bool stopped;
    };
    // The blow costs 20, or 10 with armour: 100 becomes 80 or 90, and 20 becomes 0, which kills.
    // In the jump he keeps pose and speed but still loses the 20.
    const Case cases[] = {
        {0, FrameId::standFRAME, 100, FrameId::weaphitFRAME, true},
        {1, FrameId::runFRAME, 100, FrameId::weaphitFRAME, true},
        {0, FrameId::jumpFRAME, 100, FrameId::jumpFRAME, false},
        {0, FrameId::standFRAME, 20, -1, true},
    };
    for (const Case& c : cases) {
        InEffects([&] {
            Henchman& h = Dueller(2);
            h.frameIndex = 2;
            h.animDir = 1;
            h.alive = 0; // the blow alone, not his body
            HeroAtH(CentreH(h.weapon->rect));
            HERO.realRect = Rect{-1000, -1000, 1000, 1000};
            placement::StartFrameSet(HERO, c.pose);
            HERO.health = c.health;
            HERO.hSpeed = 5;
            heroFILE.armor[1] = c.armour;
            HeroHitHench();
            EXPECT_EQ(HERO.health, c.health > 20 ? c.health - (c.armour ? 10 : 20) : 0);
            if (c.after >= 0) {
                EXPECT_EQ(HERO.action, c.after);
            }
            if (c.health > 20) {
                EXPECT_EQ(HERO.hSpeed, c.stopped ? 0 : 5);
            }
            EXPECT_EQ(HERO.alive, c.health > 20 ? 1 : 0);
            EXPECT_EQ(h.animDir, -1);
            EXPECT_EQ(h.animCount, 2);
            EXPECT_EQ(h.toggle, c.health > 20 ? 1 : 0);
            heroFILE.armor[1] = 0;
        });
    }
}

TEST_F(HenchmenTest, WalkingIntoAHenchmanBouncesOrKillsByKind) {
    struct Case {
        uint8_t kind;
        int16_t pose;
        bool dies, bounced;
    };
    // Kinds 2 and 3 push him back, kinds 0, 1 and 4 kill on touch. A swing at kind 0, a block at
    // kind 4 and dizziness at kind 1 spare him.
    const Case cases[] = {
        {3, FrameId::standFRAME, false, true},      {2, FrameId::runFRAME, false, true},
        {0, FrameId::standFRAME, true, false},      {1, FrameId::runFRAME, true, false},
        {4, FrameId::standFRAME, true, false},      {0, FrameId::weapswingFRAME, false, false},
        {4, FrameId::weapblockFRAME, false, false}, {1, FrameId::dizzyFRAME, false, false},
    };
    for (const Case& c : cases) {
        InEffects([&] {
            Henchman& h = Hench(1, c.kind, FrameId::henchstandFRAME, 600);
            HeroAtH(short(CentreH(h.rect) - 10));
            placement::StartFrameSet(HERO, c.pose);
            HERO.facing = 1;
            // Armour is on in every row, so the deaths show that it does not help against a
            // henchman's body.
            heroFILE.armor[1] = 1;
            HeroHitHench();
            heroFILE.armor[1] = 0;
            EXPECT_EQ(HERO.alive, c.dies ? 0 : 1) << int(c.kind) << " " << c.pose;
            if (c.bounced) {
                EXPECT_LE(HERO.realRect.right, h.realRect.left) << "pushed out of him";
            }
        });
    }
}

TEST_F(HenchmenTest, TheWhipHurtsOnlyAtFullLength) {
    struct Case {
        int8_t frame;
        uint8_t armour, flashing;
        bool dies, stunned;
    };
    // Frame 6 does nothing even without armour. At 7 the bare hero dies, the armoured one is
    // stunned, and with statARMOR[1].on set nothing happens to him.
    const Case cases[] = {{6, 0, 0, false, false},
                          {7, 0, 0, true, false},
                          {7, 1, 0, false, true},
                          {7, 1, 1, false, false}};
    for (const Case& c : cases) {
        InEffects([&] {
            Henchman& h = Hench(1, 0, FrameId::henchstandFRAME, 600);
            Weapon& whip = Held(h, 9, FrameId::whipFRAME);
            whip.frameIndex = c.frame;
            HeroAtH(CentreH(whip.rect));
            // His body is exactly the whip's rect, so they touch in every row and the frame and
            // armour decide.
            HERO.realRect = whip.rect;
            heroFILE.armor[1] = c.armour;
            statARMOR[1].on = c.flashing;
            h.alive = 0; // only the whip touches him
            HeroHitHench();
            EXPECT_EQ(HERO.alive, c.dies ? 0 : 1) << int(c.frame);
            // Death and stun both show as a changed pose; HERO.stunned stays 0 even then.
            EXPECT_EQ(HERO.action != FrameId::standFRAME, c.dies || c.stunned) << int(c.frame);
            EXPECT_EQ(HERO.stunned, 0);
            heroFILE.armor[1] = 0;
            statARMOR[1].on = 0;
        });
    }
}
