// Lift stoppers placed by marker cells.
#include <gtest/gtest.h>

#include "game/world/GH3_Stoppers.h"
#include "tests/game/RoomBuildFixture.h"

namespace {

// Only() does the counting and hands back the one stopper a marker made. Its EXPECT does not stop
// the test, so the first item is returned even when the count is off.
class RoomBuildStopperTest : public RoomBuildTest {
protected:
    Stopper* Only() {
        EXPECT_EQ(stopLIST.Count(), 1);
        return stopLIST.FirstItem();
    }
};

constexpr Rect kEmpty = {0, 0, 0, 0};

bool operator==(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// The zones of a marker in the cell at column 2, row 1 (L = 64, top 32).
TEST_F(RoomBuildStopperTest, EachMarkerPlacesItsTwoZones) {
    struct Case {
        uint16_t marker;
        Rect left;
        Rect right;
    };
    // Rect takes its fields in the order top, left, bottom, right. The casts are needed because
    // braces refuse to narrow an int to a short.
    auto zone = [](int from, int to) { return Rect{32, short(64 + from), 64, short(64 + to)}; };
    const Case cases[] = {
        {2312, zone(16, 32), zone(0, 16)},  {2313, zone(0, 16), zone(16, 32)},
        {2568, zone(16, 32), kEmpty},       {2569, kEmpty, zone(0, 16)},
        {2824, zone(12, 28), zone(28, 44)}, {2825, zone(-12, 4), zone(4, 20)},
        {3080, zone(8, 24), zone(24, 40)},  {3081, zone(-8, 8), zone(8, 24)},
        {3336, zone(4, 20), zone(20, 36)},  {3337, zone(-4, 12), zone(12, 28)},
    };
    for (const Case& c : cases) {
        Room({"......", "......", "......"});
        Marker(2, 1, c.marker);
        SetupStopper(Cell(2, 1));
        Stopper* s = Only();
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->leftStop == c.left) << c.marker;
        EXPECT_TRUE(s->rightStop == c.right) << c.marker;
        EXPECT_EQ(s->flags[0] + s->flags[1], 0);
        // Without this the next case would find two stoppers in the list.
        DisposeStoppers();
    }
}

TEST_F(RoomBuildStopperTest, ZonesFollowTheStampsAndMayLieBeyondTheRoom) {
    Room({"......", "......", "......"});
    Marker(0, 1, 2825);
    SetupStopper(Cell(0, 1));
    EXPECT_EQ(Only()->leftStop.left, -12);
    DisposeStoppers();

    Marker(3, 0, 2832); // 8 pixels left
    Marker(3, 1, 3080);
    SetupStopper(Cell(3, 1));
    // Column 3 starts at 96 and the zones of 3080 at 8 and 24 from there. The stamp in the cell
    // above takes 8 off both, which gives 96 and 112.
    EXPECT_EQ(Only()->leftStop.left, 96 + 8 - 8);
    EXPECT_EQ(Only()->rightStop.left, 96 + 24 - 8);
}

TEST_F(RoomBuildStopperTest, TheBuildKeepsOnlyTheRoomsEnabledStoppers) {
    Room({"......", "......", "......"});
    stopLIST.AddItem(new Stopper); // a lift's stopper of the room before
    Marker(1, 1, 2312);
    Marker(4, 1, 2313);
    heroFILE.skill = 3;
    SetOption(Cell(4, 1), "Stopper", "Advanced", "Enabled", false);
    Build();
    ASSERT_EQ(stopLIST.Count(), 1);
    // Tells which stopper is left: the right zone of 2312 starts at 32 + 0, that of 2313 would
    // start at 4 * 32 + 16 = 144.
    EXPECT_EQ(stopLIST.FirstItem()->rightStop.left, 32);

    heroFILE.skill = 2; // the option is the advanced skill's only
    Build();
    // Two and not three, so the second build also dropped the stopper of the first.
    EXPECT_EQ(stopLIST.Count(), 2);
}

} // namespace
