// The henchmen's dispatch, the piles and throws, the whip man, the cook, and
// the knock-downs and falls.
#include <set>

#include "engine/core/QN_Random.h"
#include "game/hero/GH3_HeroProbes.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_SoundList.h"
#include "game/objects/GH3_Boulders.h"
#include "tests/game/enemies/HenchmenFixture.h"

namespace {

// Places henchmen by kind in _HENCH, gives them piles, objects or weapons, and runs their movers
// and animators whole or one function at a time. MoveHenchmen and AnimateHenchmen leave henchNum
// at -1, while the functions called directly without an argument rely on it, so Hench or an
// assignment must come first. A throw goes from the pile check through the wind-up to the launch;
// Thrown tests the last step and ThrowOnce the whole chain. Random results are pinned by mainSEED
// or checked against ranges and sets.
constexpr short kAt = 200; // on the floor left of the pit

} // namespace

// ---- Dispatch -----------------------------------------------------------------------------

TEST_F(HenchmenTest, TheAnimatorCountsDelaysAndStepsByKindAndPose) {
    InEffects([] {
        HeroAtH(800);
        Henchman& whip = Hench(1, 0, FrameId::henchstandFRAME, kAt);
        whip.animCount = 3;
        Henchman& thrower = Hench(0, 1, FrameId::henchgetupFRAME, 600);
        AnimateHenchmen();
        EXPECT_EQ(whip.animCount, 3) << "the whip henchman steps himself";
        EXPECT_EQ(thrower.frameIndex, 0) << "no step for 283";
        EXPECT_EQ(thrower.animCount, 0);
        // The run over the slots ends with henchNum at -1, undoing what Hench set, so a function
        // that needs it cannot simply follow AnimateHenchmen.
        EXPECT_EQ(henchNum, -1);

        // A delay of 3: the fourth tick steps.
        Henchman& brewer = Hench(0, 3, FrameId::b_henchfallFRAME, 600);
        // A living brewery man waits at frame 0 of the fall, so without this no tick would step
        // him.
        brewer.alive = 0;
        brewer.animCount = 3;
        // Ticks 1 to 3 take the delay from 3 to 0, and the step comes on the next tick, not on the
        // one that reaches 0.
        for (int tick = 1; tick <= 4; ++tick) {
            AnimateHenchmen();
            EXPECT_EQ(brewer.frameIndex, tick == 4 ? 1 : 0) << tick;
        }

        // Kind 4 only has his throw timer lowered by the mover.
        Henchman& cook = Hench(0, 4, FrameId::henchstandFRAME, 600);
        cook.throwDelay = 5;
        MoveHenchmen();
        EXPECT_EQ(cook.throwDelay, 4);
        EXPECT_EQ(cook.frameIndex, 0);
        EXPECT_EQ(henchNum, -1);
    });
}

TEST_F(HenchmenTest, CheckHenchmanPositionWantsTheHerosExactFloorLine) {
    InEffects([] {
        HeroAtH(800);
        const Henchman& a = Hench(0, 1, FrameId::henchstandFRAME, 200);
        const Henchman& b = Hench(1, 1, FrameId::henchstandFRAME, 600);
        // Odd starting values, so that a rect left alone can be told from one written.
        Rect got = {1, 2, 3, 4};
        EXPECT_EQ(CheckHenchmanPosition(&got), 1);
        EXPECT_TRUE(SameRect(got, b.rect)) << "slot 1 answers first";
        EXPECT_EQ(henchNum, 1);
        for (short dv : {-1, 1}) {
            HeroAtH(800, short(kFloor + dv));
            got = Rect{1, 2, 3, 4};
            EXPECT_EQ(CheckHenchmanPosition(&got), 0) << dv;
            EXPECT_TRUE(SameRect(got, Rect{1, 2, 3, 4}));
            EXPECT_EQ(henchNum, -1);
        }
        (void)a;
    });
}

// ---- Weapon grab and recovery -------------------------------------------------------------

TEST_F(HenchmenTest, OnlyAStandingBreweryManWithTheHeroInReachQueuesAGrab) {
    struct Case {
        uint8_t kind;
        int8_t frame;
        short weaponLeftPastRight; // the weapon's left edge beyond his right edge
        short heroDH, heroDV;
        bool queued;
        const char* what;
    };
    // The first row sits at the last values that pass: 31, 199 and 63. The rows after it change
    // the kind or the frame, or push one distance to 32, 200 or 64.
    const Case cases[] = {
        {3, 0, 31, 199, 63, true, "in reach"},
        {1, 0, 31, 10, 0, false, "a rock thrower never grabs"},
        {3, 1, 31, 10, 0, false, "only at stand frame 0"},
        {3, 0, 32, 10, 0, false, "a weapon 32 pixels away"},
        {3, 0, 31, 200, 0, false, "the hero 200 pixels away"},
        {3, 0, 31, 10, 64, false, "the hero 64 pixels off his level"},
    };
    for (const Case& c : cases) {
        InEffects([&] {
            Henchman& h = Hench(1, c.kind, FrameId::henchstandFRAME, kAt);
            h.frameIndex = c.frame;
            const short left = short(h.rect.right + c.weaponLeftPastRight);
            Loose(4, FrameId::maceFRAME, Rect{400, left, 416, short(left + 20)});
            HeroAtH(short(CentreH(h.rect) - c.heroDH), short(CentreV(h.rect) + c.heroDV));
            HenchCheckGrabWeapon();
            EXPECT_EQ(h.nextAction == FrameId::b_henchgrabFRAME, c.queued) << c.what;
            if (c.queued) {
                // He starts facing right, towards the weapon, and the hero stands to his left, so
                // the -1 comes from the hero's side and not the weapon's.
                EXPECT_EQ(h.facing, -1) << "turned to the hero";
                EXPECT_EQ(h.flipH, 1);
            }
            // The weapon search runs whatever the outcome: weapNum is 4 even for a rock thrower
            // who never grabs, so it is no sign of a queued grab.
            EXPECT_EQ(weapNum, c.weaponLeftPastRight < 32 ? 4 : -1) << c.what;
        });
    }
}

TEST_F(HenchmenTest, AFighterRegainsHealthOnlyWhenFreeAndGetsUpWithTheSkillsLeast) {
    InEffects(
        [] {
            HeroAtH(800);
            Henchman& h = Hench(1, 3, FrameId::b_henchswingFRAME, kAt);
            h.health = 50;
            h.fightDelay = 2;
            // The fightDelay of 2 uses up two calls; the third is the first to add a point.
            Ticks(2, Henchmen_FightMove);
            EXPECT_EQ(h.health, 50) << "the recovery runs first";
            Henchmen_FightMove();
            EXPECT_EQ(h.health, 51);
            h.toggle = 1;
            Henchmen_FightMove();
            EXPECT_EQ(h.health, 51) << "busy";

            // Up from the fall at Advanced with 5 health: 14, swinging back.
            h.toggle = 0;
            h.health = 5;
            placement::StartFrameSet(h, FrameId::b_henchfallFRAME);
            Weapon& w = Held(h, 3, FrameId::maceFRAME);
            Henchmen_FightMove();
            EXPECT_EQ(h.action, FrameId::b_henchswingFRAME);
            EXPECT_EQ(h.frameIndex, 1);
            EXPECT_EQ(h.animDir, -1);
            EXPECT_EQ(h.toggle, 1);
            EXPECT_EQ(h.health, 14);
            EXPECT_EQ(w.frameIndex, 4);

            // Without a weapon he gets up all the same.
            h.UnlinkWeapon();
            h.toggle = 0;
            placement::StartFrameSet(h, FrameId::b_henchfallFRAME);
            Henchmen_FightMove();
            EXPECT_EQ(h.action, FrameId::b_henchswingFRAME);
        },
        3);
}

// ---- Piles and throws ---------------------------------------------------------------------

TEST_F(HenchmenTest, ThePileBesideHimNamesTheThrowLeftFirst) {
    struct Case {
        uint16_t left, right;
        int16_t type;
        int8_t dir;
    };
    // With piles on both sides, 3604 and 3092, the left one names the throw. Without a pile the
    // type is written as -1 while dir keeps the 7 it came with, so a caller must look at the type
    // first.
    const Case cases[] = {
        {3092, 0, FrameId::boulderFRAME, -1},
        {0, 3348, FrameId::barrelFRAME, 1},
        {1940, 0, FrameId::barrelFRAME, -1},
        {0, 3094, FrameId::steelballFRAME, 1},
        {3606, 0, FrameId::logrollFRAME, -1},
        {3609, 0, FrameId::logrollFRAME, -1},
        {3604, 3092, FrameId::drumFRAME, -1},
        {0, 0, -1, 7},
        {1000, 1000, -1, 7},
    };
    for (const Case& c : cases) {
        InEffects([&] {
            Henchman& h = Hench(1, 1, FrameId::henchstandFRAME, kAt);
            // The cells looked at lie 40 pixels to each side of his centre, 16 above his soles.
            // Both are written in every row, as a 0 clears whatever the room has there.
            const short v = short(h.rect.bottom - 16);
            PieceAt(short(CentreH(h.rect) - 40), v, c.left);
            PieceAt(short(CentreH(h.rect) + 40), v, c.right);
            int8_t dir = 7;
            int16_t type = 0;
            HenchCheckThrowType(&h, &dir, &type);
            EXPECT_EQ(type, c.type) << c.left << " " << c.right;
            EXPECT_EQ(dir, c.dir) << c.left << " " << c.right;
        });
    }
}

TEST_F(HenchmenTest, AProbeOutsideTheRoomFindsNoPile) {
    InEffects([] {
        // The left probe lies left of the room; the edge cell under its
        // clamped point holds a pile, which must not count.
        Henchman& h = Hench(1, 1, FrameId::henchstandFRAME, 20);
        const short v = short(h.rect.bottom - 16);
        PieceAt(0, v, 3092);
        // Cleared so that no pile on the right can answer instead; the left probe is at 20 - 40 =
        // -20.
        PieceAt(short(CentreH(h.rect) + 40), v, 0);
        int8_t dir = 7;
        int16_t type = 0;
        HenchCheckThrowType(&h, &dir, &type);
        EXPECT_EQ(type, -1);
        EXPECT_EQ(dir, 7);
    });
}

namespace {

struct Launch {
    int32_t hSpeed, vSpeed;
    float gravity, bounce;
};

// The launch of an object of the frame set from a henchman facing dir.
Launch Thrown(int16_t set, int8_t dir, uint8_t lob, uint32_t seed) {
    Henchman& h = HenchmenTest::Hench(1, 1, FrameId::henchstandFRAME, kAt);
    h.facing = dir;
    h.lobBoulders = lob;
    h.passFloors = 1;
    // Whatever is thrown comes from NewBoulder; its frame set alone makes it a barrel, a log, a
    // drum or a steel ball.
    SpriteGH* o = NewBoulder(300, 300);
    placement::StartFrameSet(*o, set);
    h.linkedSprite = o;
    // Seeded right before the throw, so two calls with one seed draw the same and can be compared
    // left against right.
    mainSEED = seed;
    HenchThrowBoulder(&h);
    EXPECT_EQ(h.linkedSprite, nullptr);
    EXPECT_EQ(o->facing, dir);
    EXPECT_EQ(o->mode, 1) << "passes floors as he does";
    EXPECT_EQ(o->fineH, placement::CentreH(o->rect) * 256);
    const Launch l{o->hSpeed, o->vSpeed, o->driftV, o->bounceFactor};
    // Gives the slot back. One case makes 400 throws, and with the slots used up NewBoulder would
    // have none to give.
    o->on = 0;
    return l;
}

} // namespace

TEST_F(HenchmenTest, ThrowSpeedsGoBySkillAndTheLobTag) {
    struct Case {
        int skill;
        int16_t set;
        uint8_t lob;
        std::vector<int32_t> speeds; // every speed the draws may give, facing right
    };
    // Speeds are in 256ths of a pixel a tick, so 2560 is 10 pixels and 2432 is 9.5. A row with one
    // speed means that every seed gives it at that skill.
    const Case cases[] = {
        {0, FrameId::boulderFRAME, 0, {2432, 2560}},
        {1, FrameId::logrollFRAME, 1, {1152, 1280}},
        {1, FrameId::barrelFRAME, 0, {2611}},
        {1, FrameId::drumFRAME, 1, {1331}},
        {0, FrameId::steelballFRAME, 1, {1280}},
        {3, FrameId::barrelFRAME, 0, {2611, 3123, 2355}},
        {3, FrameId::boulderFRAME, 0, {2432, 2112, 2816, 2560}},
        {2, FrameId::steelballFRAME, 0, {1280, 1036}},
    };
    for (const Case& c : cases) {
        InEffects(
            [&] {
                std::set<int32_t> seen;
                // The seeds must be many enough for each listed speed to turn up, since the sets
                // are compared for equality: a missing speed fails as an unlisted one does.
                for (uint32_t seed = 1; seed <= 200; ++seed) {
                    const Launch l = Thrown(c.set, 1, c.lob, seed * 7919);
                    seen.insert(l.hSpeed);
                    EXPECT_EQ(Thrown(c.set, -1, c.lob, seed * 7919).hSpeed, -l.hSpeed);
                    if (c.lob && c.set != FrameId::steelballFRAME) {
                        EXPECT_FLOAT_EQ(l.gravity, 200.0f);
                        EXPECT_FLOAT_EQ(l.bounce, 0.74f);
                    }
                }
                EXPECT_EQ(seen, std::set<int32_t>(c.speeds.begin(), c.speeds.end()))
                    << "skill " << c.skill << " set " << c.set;
            },
            c.skill);
    }
}

TEST_F(HenchmenTest, AFelledCarrierLetsGoOfWhatHeHolds) {
    InEffects([] {
        HeroAtH(800);
        Henchman& h = Hench(1, 3, FrameId::henchthrowFRAME, kAt);
        h.facing = -1;
        SpriteGH* barrel = NewBoulder(300, 300);
        placement::StartFrameSet(*barrel, FrameId::barrelFRAME);
        h.linkedSprite = barrel;
        HenchDropBoulder(&h);
        EXPECT_EQ(barrel->hSpeed, -1024) << "4 pixels a tick his way";
        EXPECT_EQ(barrel->vSpeed, -1024);
        EXPECT_EQ(h.linkedSprite, nullptr);

        // A steel ball stays in his hands until he is felled; then it is his
        // no longer and stays where it is.
        SpriteGH* ball = NewBoulder(300, 300);
        placement::StartFrameSet(*ball, FrameId::steelballFRAME);
        h.linkedSprite = ball;
        HenchDropBoulder(&h);
        EXPECT_EQ(h.linkedSprite, ball);
        // Felling cuts the link even where the drop kept it, but launches nothing, so the ball's
        // speeds stay 0.
        KillShovelHench(5);
        EXPECT_EQ(h.linkedSprite, nullptr);
        EXPECT_EQ(ball->hSpeed, 0);
        EXPECT_EQ(ball->vSpeed, 0);

        // A rock thrower holds no weapon, so nothing drops his boulder.
        Henchman& thrower = Hench(0, 1, FrameId::henchthrowFRAME, 600);
        SpriteGH* boulder = NewBoulder(600, 300);
        thrower.linkedSprite = boulder;
        // Hench moved henchNum to slot 0, so this fells the rock thrower and not the man in slot
        // 1.
        KillWhipHench(7);
        EXPECT_EQ(thrower.linkedSprite, nullptr);
        EXPECT_EQ(boulder->hSpeed, 0);
    });
}

// ---- The stand-and-throw cycle ------------------------------------------------------------

namespace {

// Steps the henchman's animator a tick at a time (his mover's timer with
// it) until the carried object is launched or the ticks run out.
SpriteGH* ThrowOnce(Henchman& h, int ticks) {
    for (int t = 0; t < ticks; ++t) {
        // The animator does not lower the timer, so the helper does it; without this a wind-up
        // would hold him until the ticks ran out.
        if (h.throwDelay)
            --h.throwDelay;
        // Noted before the tick because the launch clears linkedSprite. A link that is gone after
        // the tick is the sign of the launch.
        SpriteGH* carried = h.linkedSprite;
        AnimateHenchmen();
        if (carried && !h.linkedSprite)
            return carried;
    }
    return nullptr;
}

} // namespace

TEST_F(HenchmenTest, ARockThrowerThrowsBouldersFromAnyPileAndABrewerWhatItHolds) {
    for (uint8_t kind : {1, 3}) {
        InEffects([&] {
            HeroAtH(900);
            Henchman& h = Hench(1, kind, FrameId::henchstandFRAME, kAt);
            // 3348 is a barrel pile in the table above. Kind 3 throws a barrel from it, kind 1 a
            // boulder, so for him it gives the side but not the object.
            PieceAt(short(CentreH(h.rect) + 40), short(h.rect.bottom - 16), 3348);
            SpriteGH* o = ThrowOnce(h, 40);
            ASSERT_NE(o, nullptr) << int(kind);
            EXPECT_EQ(o->action, kind == 1 ? FrameId::boulderFRAME : FrameId::barrelFRAME);
            EXPECT_LT(o->hSpeed, 0) << "away from the pile on his right";
            EXPECT_EQ(h.action, FrameId::henchstandFRAME);
            EXPECT_EQ(h.facing, -1);
        });
    }
}

TEST_F(HenchmenTest, WithoutAPileOrAFreeSlotNoThrowStarts) {
    InEffects([] {
        HeroAtH(900);
        Henchman& h = Hench(1, 1, FrameId::henchstandFRAME, kAt);
        EXPECT_EQ(ThrowOnce(h, 60), nullptr);
        EXPECT_EQ(h.facing, 0) << "no pile, no side";
        EXPECT_EQ(h.frameIndex, 0);

        // Every boulder slot busy: he waits at stand frame 1.
        PieceAt(short(CentreH(h.rect) - 40), short(h.rect.bottom - 16), 3092);
        h.frameIndex = 1;
        // With all slots on, no object can be had, so he is held at frame 1. The same man goes on
        // to throw once slot 3 is free.
        for (SpriteGH& b : _BOULD)
            b.on = 1;
        EXPECT_EQ(ThrowOnce(h, 30), nullptr);
        EXPECT_EQ(h.action, FrameId::henchstandFRAME);
        EXPECT_EQ(h.frameIndex, 1);
        _BOULD[3].on = 0;
        EXPECT_NE(ThrowOnce(h, 30), nullptr) << "a freed slot lets him throw";
    });
}

TEST_F(HenchmenTest, WindUpsFollowTheThrowTimer) {
    struct Case {
        uint8_t kind;
        int skill;
        int lo, hi;
        int draws;
    };
    // A row with equal bounds has a fixed wait and draws no random number. The other two draw
    // once: 30 to 59 ticks for kind 1 at skill 3, 77 to 80 for kind 3 at skill 2.
    const Case cases[] = {
        {3, 0, 127, 127, 0}, {3, 1, 97, 97, 0}, {1, 3, 30, 59, 1}, {3, 2, 77, 80, 1}};
    for (const Case& c : cases) {
        InEffects(
            [&] {
                HeroAtH(900);
                Henchman& h = Hench(1, c.kind, FrameId::henchstandFRAME, kAt);
                PieceAt(short(CentreH(h.rect) - 40), short(h.rect.bottom - 16), 3092);
                for (int n = 0; n < 20; ++n) {
                    // Put back to a ready stand each round; with the timer left running he would
                    // not wind up again.
                    h.frameIndex = 0;
                    h.animDir = 1;
                    h.throwDelay = 0;
                    EXPECT_EQ(DrawsOf([] { AnimateHenchmen_Throwing(); }), c.draws);
                    EXPECT_EQ(h.frameIndex, 1) << "wound up";
                    EXPECT_GE(h.throwDelay, c.lo);
                    EXPECT_LE(h.throwDelay, c.hi);
                }
                h.frameIndex = 0;
                h.throwDelay = 1;
                AnimateHenchmen_Throwing();
                EXPECT_EQ(h.frameIndex, 0) << "the timer holds him";
            },
            c.skill);
    }
}

TEST_F(HenchmenTest, TheReleasePointDropsEverythingButABarrel) {
    for (int16_t set : {FrameId::barrelFRAME, FrameId::boulderFRAME}) {
        InEffects([&] {
            Henchman& h = Hench(1, 3, FrameId::henchthrowFRAME, kAt);
            h.frameIndex = 4;
            h.facing = 1;
            SpriteGH* o = NewBoulder(300, 300);
            placement::StartFrameSet(*o, set);
            h.linkedSprite = o;
            // A copy, since the step moves the object: 16 pixels forward for both sets, and 20
            // down as well for the boulder.
            const Rect before = o->rect;
            AnimateHenchmen_Throwing();
            EXPECT_EQ(o->rect.left - before.left, 16);
            EXPECT_EQ(o->rect.top - before.top, set == FrameId::barrelFRAME ? 0 : 20);
        });
    }
}

// ---- The whip henchman --------------------------------------------------------------------

TEST_F(HenchmenTest, TheWhipManTurnsToAHeroLevelAndClose) {
    struct Case {
        short dh, dv;
        bool turns;
    };
    for (const Case c : {Case{-160, 16, true}, Case{-160, -16, true}, Case{-161, 0, false},
                         Case{-100, 17, false}}) {
        InEffects([&] {
            Henchman& h = Hench(1, 0, FrameId::henchstandFRAME, 600);
            // Sideways the distance runs from the centre of his body rect, up and down from his
            // soles to the hero's ground line.
            HeroAtH(short(CentreH(h.realRect) + c.dh), short(h.rect.bottom + c.dv));
            SLAVES.active = 0;
            MoveWhipHench();
            EXPECT_EQ(h.frameIndex, c.turns ? 1 : 0) << c.dh << " " << c.dv;
            EXPECT_EQ(h.facing, c.turns ? -1 : 1);
        });
    }
}

TEST_F(HenchmenTest, WithNeitherHeroNorGangHeStandsStill) {
    InEffects([] {
        HeroAtH(100);
        SLAVES.active = 0;
        Henchman& h = Hench(1, 0, FrameId::henchstandFRAME, 600);
        // Emptied on purpose: the mover must fill it even when he has nothing to do, or whatever
        // reads realRect would see a stale body.
        h.realRect = Rect{0, 0, 0, 0};
        Ticks(100, MoveWhipHench);
        EXPECT_EQ(h.action, FrameId::henchstandFRAME);
        EXPECT_EQ(h.frameIndex, 0);
        EXPECT_FALSE(SameRect(h.realRect, Rect{0, 0, 0, 0})) << "his body is refreshed";
    });
}

TEST_F(HenchmenTest, ABoutOfTwoCracksEndsWhereItBeganAndYellsOnlyOverTheGang) {
    // A crack over 4297 or 4298 sets SLAVES.flinch to 2; over 4299 it leaves the gang alone.
    for (uint16_t piece : {uint16_t(4297), uint16_t(4298), uint16_t(4299)}) {
        InEffects([&] {
            HeroAtH(100);
            Henchman& h = Hench(1, 0, FrameId::henchstandFRAME, 600);
            h.toggle = 1;
            h.timer = 2;
            Weapon& whip = Held(h, 9, FrameId::whipFRAME);
            SLAVES = SlaveGang{};
            SLAVES.active = 1;
            // Rects run top, left, bottom, right, so the gang stands from 700 to 900, to the right
            // of him at 600.
            SLAVES.groupRect = Rect{300, 700, 400, 900};
            const short start = h.rect.left;
            int cracks = 0, yells = 0;
            for (int tick = 0; tick < 200 && cracks < 2; ++tick) {
                // Worked out before the tick: frame 5 of the whip pose with no delay left means
                // that this tick steps into the crack.
                const bool crack =
                    h.action == FrameId::henchwhipFRAME && h.frameIndex == 5 && h.animCount == 0;
                // The cell lies 64 pixels right of the whip's middle, level with the top of his
                // rect. It is set anew for each crack because he moves during the bout.
                if (crack)
                    PieceAt(short(CentreH(whip.rect) + 64), h.rect.top, piece);
                // Cleared each tick, so a 2 afterwards was set in this very tick and is not an old
                // yell counted twice.
                SLAVES.flinch = 0;
                MoveWhipHench();
                cracks += crack;
                yells += SLAVES.flinch == 2;
            }
            EXPECT_EQ(cracks, 2);
            EXPECT_EQ(yells, piece == 4299 ? 0 : 2) << piece;
            Ticks(40, MoveWhipHench);
            EXPECT_EQ(h.action, FrameId::henchstandFRAME);
            EXPECT_EQ(h.rect.left, start) << "the offsets sum to 0";
        });
    }
}

// ---- The cook -----------------------------------------------------------------------------

TEST_F(HenchmenTest, TheCookThrowsOneKnifeACycleTowardTheViewsMiddle) {
    InEffects([] {
        HeroAtH(100);
        const short middle = CentreH(placement::Room().viewRect);
        Henchman& h = Hench(1, 4, FrameId::henchstandFRAME, short(middle + 100));
        h.toggle = 1;
        Weapon* knife = nullptr;
        short heldTop = 0;
        int thrown = 0;
        bool rested = false;
        int wound = 0;
        for (int tick = 0; tick < 80 && !rested; ++tick) {
            // Read before the tick, as the step changes them. The wind-up steps are those from
            // frames 0 and 1, hence the count of 2 in wound.
            const bool windUp = h.action == FrameId::b_henchthrowFRAME && h.toggle &&
                                h.frameIndex <= 1 && h.animCount == 0;
            AnimateHenchmen();
            if (windUp && knife && knife->MasterSprite()) {
                // The knife stays in his hand as the wind-up moves him.
                const Rect held = knife->rect;
                AlignSprite(knife, 0, &h, 4);
                EXPECT_EQ(knife->rect.left, held.left) << "wind-up frame " << int(h.frameIndex);
                EXPECT_EQ(knife->rect.top, held.top) << "wind-up frame " << int(h.frameIndex);
                ++wound;
            }
            rested = thrown && h.action == FrameId::henchstandFRAME && h.frameIndex == 0 &&
                     h.animCount == 30;
            if (!knife && h.HasWeapon(0))
                knife = h.HasWeapon(0);
            // Kept up to date while he holds it, because the tick that throws the knife also cuts
            // the link and moves it 8 down.
            if (knife && knife->MasterSprite())
                heldTop = knife->rect.top;
            // The throw is seen as a link gone with inFlight set; the check on thrown makes the
            // speeds be read at the launch tick alone.
            if (knife && !knife->MasterSprite() && knife->inFlight && !thrown) {
                ++thrown;
                EXPECT_EQ(knife->rect.top, heldTop + 8) << "8 pixels below his hand";
                EXPECT_EQ(knife->hSpeed, -16);
                EXPECT_EQ(knife->vSpeed, 0);
            }
        }
        ASSERT_NE(knife, nullptr);
        EXPECT_EQ(h.facing, -1) << "right of the middle faces left";
        EXPECT_EQ(thrown, 1);
        EXPECT_EQ(wound, 2);
        EXPECT_TRUE(rested) << "a pause of 2 seconds before the next cycle";

        // No free weapon slot: the throw runs without a knife.
        for (Weapon& w : _WEAP)
            w.on = 1;
        // 100 left of the middle this time, so he faces right. All weapon slots are taken by now,
        // yet the cycle must run with no weapon to hold.
        Henchman& dry = Hench(0, 4, FrameId::henchstandFRAME, short(middle - 100));
        dry.toggle = 1;
        Ticks(40, AnimateHenchmen);
        EXPECT_EQ(dry.weapon, nullptr);
        EXPECT_EQ(dry.facing, 1);
    });
}

// ---- Knock-downs and falls ----------------------------------------------------------------

TEST_F(HenchmenTest, AThrownWeaponFellsTheWhipManForAWhileAndTheSwordForGood) {
    for (int8_t hitKind : {int8_t(4), int8_t(7)}) {
        InEffects([&] {
            HeroAtH(100);
            Henchman& h = Hench(1, 0, FrameId::henchstandFRAME, 600);
            Weapon& whip = Held(h, 9, FrameId::whipFRAME);
            KillWhipHench(hitKind);
            EXPECT_EQ(h.action, FrameId::henchfallFRAME);
            EXPECT_EQ(h.alive, 0);
            EXPECT_EQ(whip.frameIndex, 8);
            EXPECT_EQ(h.floorRect.bottom, h.rect.bottom);
            EXPECT_EQ(h.floorRect.top, h.rect.bottom - 8);
            // The middle of the 8-pixel strip at his soles. FloorPixel_Hero answers 140 there
            // while he lies, and no longer once he is up and floorRect is emptied.
            const short inStrip = short(h.rect.bottom - 4);
            EXPECT_EQ(FloorPixel_Hero(CentreH(h.rect), inStrip), 140) << "the hero stands on him";
            // A hit of 4 delays the fall by 4 ticks, so the first step is seen at tick 5; with 7
            // it comes at tick 1.
            const int wait = hitKind == 4 ? 4 : 0;
            int lands = 0, firstStep = -1, upAt = -1;
            for (int tick = 1; tick <= 400; ++tick) {
                const int8_t frame = h.frameIndex;
                QuietAllChans();
                MoveWhipHench();
                if (firstStep < 0 && h.frameIndex != frame)
                    firstStep = tick;
                lands += ChannelOf(&hlandSND) != nullptr;
                // Caught at the step from frame 3 to 4, the moment when count1 still has its full
                // 110.
                if (h.action == FrameId::henchfallFRAME && h.frameIndex == 4 && frame == 3) {
                    EXPECT_EQ(h.count1, 110);
                }
                if (upAt < 0 && h.action == FrameId::henchgetupFRAME)
                    upAt = tick;
            }
            EXPECT_EQ(firstStep, wait + 1);
            EXPECT_EQ(lands, 1) << "one land sound a fall";
            if (hitKind == 4) {
                EXPECT_GT(upAt, 110);
                EXPECT_EQ(h.action, FrameId::henchstandFRAME) << "up and standing again";
                EXPECT_EQ(h.health, 100);
                EXPECT_EQ(h.alive, 1);
                EXPECT_TRUE(SameRect(h.floorRect, Rect{0, 0, 0, 0}));
                EXPECT_NE(FloorPixel_Hero(CentreH(h.rect), inStrip), 140);
            } else {
                EXPECT_EQ(upAt, -1);
                EXPECT_EQ(h.action, FrameId::henchfallFRAME);
                EXPECT_EQ(h.frameIndex, 4);
            }
        });
    }
}

TEST_F(HenchmenTest, KnockDownsLetGoOfWeaponsAndStowTheHerosSword) {
    struct Case {
        uint8_t kind;
        int16_t heroWeapon;
        uint8_t training;
        bool stows;
    };
    // The sword is put away on a knock-down; a crossbow is not, nor is the sword while training is
    // active.
    const Case cases[] = {
        {4, FrameId::swordFRAME, 0, true},
        {2, FrameId::crossbowFRAME, 0, false},
        {3, FrameId::swordFRAME, 1, false},
    };
    for (const Case& c : cases) {
        InEffects([&] {
            HeroAtH(100);
            heroFILE.weapon = kWeaponNone;
            helpSYST.active = c.training;
            helpSYST.stage = 3;
            // Stowing shows as heroINPUT.weapon set to 1, so it must start at 0.
            heroINPUT.weapon = 0;
            Loose(2, c.heroWeapon, HERO.rect);
            HERO.LinkWeapon(&_WEAP[2]);
            Henchman& h = Hench(1, c.kind, FrameId::henchstandFRAME, 600);
            Weapon& his = Held(h, 7, c.kind == 4 ? FrameId::knifeFRAME : FrameId::shovelFRAME);
            KillShovelHench(5);
            // The cook's knife falls from his hand, harmful.
            EXPECT_EQ(his.inFlight == 1 && his.harmful == 1 && his.vSpeed == -4, c.kind == 4);
            if (c.kind != 4) {
                EXPECT_EQ(his.MasterSprite(), nullptr) << "dropped with DropWeapon";
            }
            EXPECT_EQ(h.action,
                      c.kind == 2 ? FrameId::s_henchfallFRAME : FrameId::b_henchfallFRAME);
            EXPECT_EQ(h.animCount, 1);
            EXPECT_EQ(heroINPUT.weapon, c.stows ? 1 : 0) << int(c.kind);
            helpSYST.active = 0;
            HERO.UnlinkWeapon();
        });
    }
}

TEST_F(HenchmenTest, FellingTheShovelManEndsTrainingLesson22) {
    InEffects([] {
        HeroAtH(100);
        placement::StartFrameSet(HERO, FrameId::runFRAME);
        HERO.hSpeed = 6;
        helpSYST.active = 1;
        helpSYST.stage = 22;
        helpSYST.allowRun = helpSYST.allowJump = helpSYST.allowWeapon = 1;
        trainMARK.tint.a = 32;
        Hench(1, 2, FrameId::s_henchswingFRAME, 600);
        KillShovelHench(5);
        EXPECT_EQ(int16_t(trainMARK.tint.a), 31) << "the marker starts to shrink";
        EXPECT_EQ(HERO.action, FrameId::standFRAME);
        EXPECT_EQ(HERO.hSpeed, 0);
        EXPECT_EQ(helpSYST.allowRun + helpSYST.allowJump + helpSYST.allowWeapon, 0);
        helpSYST.EndTraining();
    });
}

// ---- Markers anywhere ---------------------------------------------------------------------

TEST_F(HenchmenTest, HenchmenAtTheRoomsEdgesAndBeyondPlayWithoutFault) {
    InEffects(
        [] {
            HeroAtH(300);
            const Rect room = placement::Room().levelRect;
            // Five places sideways, from 500 pixels before the room to 700 past it, times three
            // heights and five kinds: 75 rounds that pass by not breaking.
            const short xs[] = {short(room.left - 500), room.left, short(room.right - 1),
                                room.right, short(room.right + 700)};
            for (short x : xs)
                for (short y :
                     {short(room.top + 10), short(room.bottom), short(room.bottom + 900)}) {
                    for (uint8_t kind = 0; kind <= 4; ++kind) {
                        const int16_t set = kind == 2   ? FrameId::s_henchlookFRAME
                                            : kind == 3 ? FrameId::b_henchswingFRAME
                                                        : FrameId::henchstandFRAME;
                        Henchman& h = Hench(1, kind, set, x);
                        h.rect.top = short(h.rect.top + y - kFloor);
                        h.rect.bottom = y;
                        SetSpriteReal(&h, 0);
                        h.toggle = 1;
                        h.timer = 2;
                        if (kind == 0)
                            Held(h, 9, FrameId::whipFRAME);
                        if (kind == 3)
                            Held(h, 8, FrameId::maceFRAME);
                        // At his left probe point, so that a henchman who throws finds a pile
                        // where the room has a cell there.
                        PieceAt(short(x - 40), short(y - 16), 3348);
                        for (int tick = 0; tick < 60; ++tick) {
                            MoveHenchmen();
                            AnimateHenchmen();
                            // AnimateHenchmen has left it at -1, and HeroHitHench needs the man's
                            // slot.
                            henchNum = 1;
                            HeroHitHench();
                            // Raised again each tick, so a deadly touch in one tick leaves a
                            // living hero for the next.
                            HERO.alive = 1;
                        }
                        henchNum = 1;
                        (kind <= 1 ? KillWhipHench : KillShovelHench)(kind == 1 ? 4 : 7);
                        // Longer than the count of 110 seen in the whip man's fall above, which
                        // leaves time for getting up after the hit of 4.
                        Ticks(150, [] {
                            MoveHenchmen();
                            AnimateHenchmen();
                        });
                        for (Weapon& w : _WEAP)
                            w.on = 0;
                        for (SpriteGH& b : _BOULD)
                            b.on = 0;
                        // Switching the slots off does not cut his link, so it is cut here before
                        // the next round builds him anew.
                        _HENCH[1].UnlinkWeapon();
                    }
                }
        },
        3);
}
