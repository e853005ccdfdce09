// The enemies' tick: the families' order, and the eyes', buckets' and
// brooms' inline steps.
#include <string>
#include <vector>

#include "game/combat/GH3_EnemyDispatch.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "tests/game/objects/EffectsFixture.h"

namespace {

// Resets the slot before anything else, so a test has to set its own fields after this call;
// values put there earlier are lost. The reference returned is the table entry itself, which lets
// a test change the very sprite the tick will visit.
SpriteGH& Started(SpriteGH& s, int16_t set, int8_t frame = 0) {
    s.Reset();
    placement::StartFrameSet(s, set, frame);
    placement::CentreOn(s, 200, 380);
    s.Activate();
    return s;
}

// Counts only entries that are both on and showing a puff, so other effects in the shared table,
// and puffs already switched off, do not disturb the dust count.
int DustOn() {
    int n = 0;
    for (const SpriteGH& e : _EXTRA)
        n += e.on && e.action == FrameId::puffFRAME;
    return n;
}

} // namespace

TEST_F(EffectsTest, TheFamiliesRunInTheirOrder) {
    InEffects([] {
        // The family cursors are globals that a scan uses as its loop index. A value of -1
        // afterwards shows that the scan ran to its end and left no sprite selected for later
        // code.
        MoveEnemies();
        EXPECT_EQ(pestNum, -1);
        AnimateEnemies();
        EXPECT_EQ(eyeNum, -1);
        EXPECT_EQ(pestNum, -1);
        EXPECT_EQ(enemyNum, -1);
        EXPECT_EQ(broomNum, -1);
        EXPECT_EQ(trapNum, -1);
    });
}

TEST_F(EffectsTest, StoneEyesAndBroomsStandStoneBucketsStillFade) {
    InEffects([] {
        // Frame 1 with a tick count of 0 is a state that a single animation step would change, so
        // finding both unchanged proves the stone eye was passed over, not cycled back to the same
        // picture.
        SpriteGH& eye = Started(_EYE[1], FrameId::burneyeFRAME, 1);
        SpriteGH& broom = Started(_BROOM[4], FrameId::broomFRAME, 1);
        SpriteGH& bucket = Started(_ENEMY[2], FrameId::buckethopFRAME);
        for (SpriteGH* s : {&eye, &broom, &bucket})
            s->colorTable = stoneTABLE;
        // The fade drops by 2 a tick with a floor of 32: 33 would give 31 and is raised to 32,
        // while 40 gives 38. In the second case tint.b equals the level and tint.g lies halfway
        // between it and 32, (38 + 32) / 2 = 35.
        bucket.fadeLevel = 33;
        AnimateEnemies();
        EXPECT_EQ(eye.frameIndex, 1);
        EXPECT_EQ(eye.animCount, 0);
        EXPECT_EQ(broom.frameIndex, 1);
        EXPECT_EQ(bucket.fadeLevel, 32) << "33 falls by 2 and comes back up to 32";
        EXPECT_EQ(bucket.tint.b, 32);
        bucket.fadeLevel = 40;
        AnimateEnemies();
        EXPECT_EQ(bucket.fadeLevel, 38);
        EXPECT_EQ(bucket.tint.b, 38);
        EXPECT_EQ(bucket.tint.g, 35);
    });
}

TEST_F(EffectsTest, AnEyeCyclesBlinksOnceAndLooksAcross) {
    InEffects([] {
        // Frame 3 is the last of the cycle, so the first step wraps to 0.
        SpriteGH& eye = Started(_EYE[0], FrameId::burneyeFRAME, 3);
        eye.alive = 1;
        eye.facing = 1;
        eye.eyeState = 1;
        eye.lookH = 1;
        eye.gazeH = 1;
        eye.swayLimit = -1;
        AnimateEnemies();
        EXPECT_EQ(eye.frameIndex, 0);
        EXPECT_EQ(eye.animCount, 1);
        // The shut lid opens at the next frame step, unless the draw shut it.
        EXPECT_EQ(eye.lookH, eye.eyeState == 0 ? 0 : 1);
        // Whether the lid opens depends on a random draw, so the gaze is checked only on the
        // branch where it did. The gaze moves one place, from 1 to 0, and the facing turns no
        // earlier than the centre.
        if (eye.eyeState == 0) {
            EXPECT_EQ(eye.gazeH, 0);
            EXPECT_EQ(eye.facing, 1) << "through the centre, facing right";
        }
        AnimateEnemies();
        EXPECT_EQ(eye.animCount, 0) << "a frame every second tick";

        // The boss eye held wide open cycles but neither blinks nor looks.
        SpriteGH& boss = Started(_EYE[1], FrameId::burneyeFRAME);
        boss.kind = 2;
        boss.alive = 1;
        // The count falls by one a tick, 2 to 1 to 0, whether or not the frame steps. The lid
        // therefore opens on the second tick, which has no frame step, and the next lid change
        // waits for the third tick, which has one.
        boss.wideCount = 2;
        boss.eyeState = 2;
        boss.lookH = 2;
        boss.swayLimit = -2;
        AnimateEnemies();
        EXPECT_EQ(boss.frameIndex, 1);
        EXPECT_EQ(boss.eyeState, 2);
        EXPECT_EQ(boss.lookH, 2);
        AnimateEnemies(); // no frame step on this tick
        EXPECT_EQ(boss.wideCount, 0);
        EXPECT_EQ(boss.eyeState, 0) << "its lid opens when the count runs out";
        AnimateEnemies();
        EXPECT_EQ(boss.eyeState, 1) << "shut while its rest timer is 4 or less";
    });
}

// A broom unfolding to frame 3 kicks up dust (sizes 0 and 1); folding to
// frame 0 it turns over and shifts 5 pixels (1 for the small one).
TEST_F(EffectsTest, ABroomWalksByFoldingAndUnfolding) {
    struct Case {
        int8_t size;
        int dust;
        short shift;
    };
    InEffects([] {
        for (const Case c : {Case{0, 1, 5}, Case{2, 0, 1}}) {
            // Empties the tables between cases, so the puff raised by the first broom is not
            // counted for the second.
            ClearSprites(0);
            SpriteGH& broom = Started(_BROOM[0], FrameId::broomFRAME, 2);
            broom.frameRow = c.size;
            broom.animDir = 1;
            AnimateEnemies();
            EXPECT_EQ(broom.frameIndex, 3);
            EXPECT_EQ(broom.animDir, -1);
            EXPECT_EQ(DustOn(), c.dust);
            // Put at 1 by hand with the direction already -1, so the next tick reaches the folded
            // frame 0 and its turn.
            broom.frameIndex = 1;
            const short left = broom.rect.left;
            AnimateEnemies();
            EXPECT_EQ(broom.frameIndex, 0);
            EXPECT_EQ(broom.flipH, 1);
            EXPECT_EQ(broom.animDir, 1);
            // Frames differ in width, so comparing left edges would mix the shift with the change
            // of picture. The expected centre is that of the new width laid at the old left edge,
            // less the shift.
            EXPECT_EQ(placement::CentreH(broom.rect),
                      placement::CentreH(
                          Rect{0, left, 0, short(left + broom.rect.right - broom.rect.left)}) -
                          c.shift);
            broom.broomFlag = 1;
            AnimateEnemies();
            EXPECT_EQ(broom.frameIndex, 0) << "held";
        }
    });
}

TEST_F(EffectsTest, TrapDecorationsLoop) {
    InEffects([] {
        // Both start so that their wraps show within two ticks: the flag goes 9, 0, 1 and the
        // gears 2, 3, 0. Unlike the eyes, they step on both ticks.
        SpriteGH& flag = Started(_TRAP[9], FrameId::flagFRAME, 9);
        SpriteGH& gears = Started(_TRAP[8], FrameId::gearsFRAME, 2);
        AnimateTraps();
        EXPECT_EQ(flag.frameIndex, 0);
        EXPECT_EQ(gears.frameIndex, 3);
        AnimateTraps();
        EXPECT_EQ(flag.frameIndex, 1);
        EXPECT_EQ(gears.frameIndex, 0);
    });
}
