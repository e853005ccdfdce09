// The checkpoint of "Physics Gaps" (column 39, on the floor at y 384): the
// hero reaching it moves his restart there, once until another is reached,
// and in every game: the last game's checkpoint is not this one's.
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "tests/game/PlayFixture.h"

namespace {

constexpr short kCheckpointCentre = 39 * 32 + 16;

class HeroCheckpointsTest : public PlayTest {
protected:
    // A game whose hero is set down on the checkpoint after its first tick;
    // answers the restart's centre after each of the ticks.
    std::vector<short> RestartsOnTheCheckpoint(uint32_t ticksThere) {
        std::vector<short> centres;
        Play("Physics Gaps", 1 + ticksThere, {}, [&] {
            if (ticks.size() == 1) {
                OffsetSprite_GH(HERO, short(kCheckpointCentre - CentreOf(HERO.rect)), 0);
                return;
            }
            centres.push_back(CentreOf(heroSTART.rect));
            // Moved back each tick: only a checkpoint reached anew moves it.
            heroSTART.rect = Rect{352, 64, 384, 96};
        });
        return centres;
    }

    static short CentreOf(const Rect& r) { return short(r.left + (r.right - r.left) / 2); }
};

TEST_F(HeroCheckpointsTest, ACheckpointMovesTheRestartOnceInEachGame) {
    for (int game = 1; game <= 2; ++game) {
        SCOPED_TRACE(game);
        const std::vector<short> centres = RestartsOnTheCheckpoint(3);
        ASSERT_EQ(centres.size(), 3u);
        EXPECT_EQ(centres[0], kCheckpointCentre);
        EXPECT_NE(centres[1], kCheckpointCentre); // the same one does not fire again
        EXPECT_NE(centres[2], kCheckpointCentre);
    }
}

} // namespace
