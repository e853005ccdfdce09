// The mugs and the thrown blades: bounces at walls, the room's edge and the
// hero's weapon, the falling mug's slow-down, the mug thrown straight up,
// a knife sticking by its facing, a cleaver pushed out of a barrier and a
// dropped cook's knife.
#include "engine/levels/QN_Level.h"
#include "game/bosses/GH3_Knives.h"
#include "game/bosses/GH3_Mugs.h"
#include "game/model/GH3_RoomIdentity.h"
#include "tests/game/combat/CombatFixture.h"

namespace {

using placement::CentreH;

// Fills slot 3, which the tests read directly. The speeds and facing are set after Placed, so they
// are the values the next MoveMugs or BounceMug sees.
SpriteGH& Mug(Rect r, int32_t h, int32_t v, int8_t facing) {
    SpriteGH& mug = CombatTest::Placed(_MUG[3], FrameId::mugFRAME, r);
    mug.hSpeed = h;
    mug.vSpeed = v;
    mug.facing = facing;
    return mug;
}

} // namespace

TEST_F(CombatTest, AMugBouncesOffTheRoomsEdgeAndSlowsEveryElevenTicks) {
    InEffects([] {
        // The room's left edge, inside the view.
        const Rect& room = mainLEVEL.levelRect;
        const short top = short(mainLEVEL.viewRect.top + 20);
        // The mug starts 4 px inside the edge, so one step of -16 carries it 12 px past and has to
        // trigger the bounce.
        SpriteGH& mug = Mug(Rect{top, short(room.left + 4), short(top + 16), short(room.left + 20)},
                            -16, 0, -1);
        MoveMugs();
        EXPECT_EQ(mug.bounced, 1);
        EXPECT_EQ(mug.hSpeed, 4) << "a quarter of 16, turned";
        EXPECT_EQ(mug.facing, 1);
        // The mug is 16 px wide, so left + 8 is its centre: that much at least has to be back in
        // the room.
        EXPECT_GE(mug.rect.left + 8, room.left) << "pushed back inside";
        // Falling: 4 for 10 ticks, then one less every 11.
        const int32_t expected[] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3};
        for (int32_t speed : expected) {
            MoveMugs();
            EXPECT_EQ(mug.hSpeed, speed);
        }
        // The loop above ended on the tick that dropped the speed to 3, so another 11 ticks bring
        // the next drop, to 2.
        for (int n = 0; n < 11; ++n)
            MoveMugs();
        EXPECT_EQ(mug.hSpeed, 2);
        EXPECT_EQ(mug.realRect.left, mug.rect.left + 2);
    });
}

TEST_F(CombatTest, AStruckMugReturnsAtThreeQuartersAndAnUpThrowKeepsItsSlot) {
    struct Case {
        int32_t before, after;
    };
    // Three quarters with the sign turned: 16 gives -12, 12 gives -9, and -16 gives 12.
    const Case cases[] = {{16, -12}, {12, -9}, {-16, 12}};
    InEffects([&] {
        for (const Case& c : cases) {
            Mug(Rect{100, 100, 116, 116}, c.before, 0, c.before > 0 ? 1 : -1);
            // BounceMug takes no sprite; it works on the mug that mugNum points to.
            mugNum = 3;
            BounceMug(1);
            EXPECT_EQ(_MUG[3].hSpeed, c.after);
            EXPECT_EQ(_MUG[3].timer, 0) << "a hard bounce leaves the countdown";
        }
        // Straight up and far above the view: it rises on.
        const short above = short(mainLEVEL.viewRect.top - 400);
        // No sideways speed and 400 px above the view: it has to stay in play and keep its full 16
        // px a tick.
        SpriteGH& up = Mug(Rect{above, 300, short(above + 16), 316}, 0, -16, 0);
        MoveMugs();
        EXPECT_EQ(up.on, 1);
        EXPECT_EQ(up.rect.top, above - 16);
        // A falling mug below the view ends.
        const short below = short(mainLEVEL.viewRect.bottom + 4);
        SpriteGH& gone = Mug(Rect{below, 300, short(below + 16), 316}, 0, 4, 1);
        // bounced marks the mug as falling. It starts 4 px below the view, so the next move
        // switches it off.
        gone.bounced = 1;
        MoveMugs();
        EXPECT_EQ(gone.on, 0);
    });
}

TEST_F(CombatTest, BladesGlanceBackAtAQuarterAndAKnifeSticksByItsFacing) {
    InEffects([] {
        SpriteGH& knife = Placed(_BOSSPOW[40], FrameId::mgknifeFRAME, Rect{200, 200, 208, 232});
        knife.hSpeed = 20;
        knife.facing = 1;
        bossPowNum = 40;
        // Argument 0 is the weak bounce, a quarter of the speed turned round: 20 becomes -5. A
        // struck mug passes 1 and keeps three quarters.
        BounceKnife(0);
        EXPECT_EQ(knife.hSpeed, -5);
        EXPECT_EQ(knife.bounced, 1);
        EXPECT_EQ(knife.facing, -1);
        EXPECT_EQ(knife.frameIndex, 1) << "it tumbles at once";

        for (int8_t facing : {1, -1}) {
            SpriteGH& k = Placed(_BOSSPOW[41], FrameId::mgknifeFRAME, Rect{200, 200, 208, 240});
            k.facing = facing;
            bossPowNum = 41;
            // The edge on the side the knife faces is the one held fixed, so the stuck frame stays
            // where the blade met the wall: 240 when facing right, 200 when facing left.
            StickKnife();
            EXPECT_EQ(k.action, FrameId::knifestickFRAME);
            EXPECT_EQ(k.animCount, 15);
            if (facing == 1)
                EXPECT_EQ(k.rect.right, 240) << "its right edge kept";
            else
                EXPECT_EQ(k.rect.left, 200) << "its left edge kept";
        }

        Weapon& cleaver = Placed(_WEAP[2], FrameId::knifeFRAME, Rect{300, 300, 316, 340});
        cleaver.hSpeed = 16;
        cleaver.facing = 1;
        cleaver.inFlight = 1;
        // The barrier starts at 320 and the cleaver reaches to 340, a 20 px overlap. It has to be
        // moved left by at least that much, or it would still be inside the barrier on the next
        // tick.
        const Rect barrier = {280, 320, 344, 352};
        BounceCleaver(&cleaver, &barrier, 0);
        EXPECT_LE(cleaver.rect.right, barrier.left) << "pushed out of the barrier";
        EXPECT_EQ(cleaver.hSpeed, -4);
        EXPECT_EQ(cleaver.vSpeed, -8) << "it hops";
        EXPECT_EQ(cleaver.harmful, 1);
        EXPECT_EQ(cleaver.count1, 10);
        EXPECT_EQ(cleaver.facing, -1);

        Henchman& cook = Placed(_HENCH[1], FrameId::henchstandFRAME, Rect{300, 300, 364, 340});
        cook.facing = -1;
        // DropKnife gets the cleaver alone and finds its owner through henchNum. The cook faces
        // left, so a positive hSpeed throws the knife out behind him.
        henchNum = 1;
        DropKnife(&cleaver);
        EXPECT_EQ(cleaver.hSpeed, 4) << "back behind him";
        EXPECT_EQ(cleaver.vSpeed, -4);
        henchNum = -1;
    });
}
