// gh3sim's runs in one process: each starts a new hero, so what an earlier
// run found is not his and the same script plays the same.
#include <string>
#include <vector>

#include "tests/game/PlayFixture.h"

namespace {

class SimRunsTest : public PlayTest {};

TEST_F(SimRunsTest, TheTreasureAnEarlierRunTookIsThereAgain) {
    SimOptions options;
    options.room = "Zoo Treasure";
    options.ticks = 12;
    options.objects = true;
    std::string error;
    // A jump to the right lands him on the treasure.
    ASSERT_TRUE(ParseKeyScript("left right+jump*3 right*5 action*3", &options.keys, &error))
        << error;
    const std::vector<std::string> first = SimOutput(options);
    const std::vector<std::string> second = SimOutput(options);
    bool pickedUp = false;
    for (const std::string& line : first)
        pickedUp = pickedUp || line.find(" act=174 ") != std::string::npos;
    EXPECT_TRUE(pickedUp);
    EXPECT_EQ(second, first);
}

} // namespace
