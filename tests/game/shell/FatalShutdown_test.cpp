// A fatal error while a room loads ends the program through the shut-down
// and the process's exit, which releases the main level last: nothing the
// shut-down let go of may be touched then. The program's end runs in a
// child process; under the sanitizers a report there ends the child with
// its own status.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_Level.h"
#include "tests/game/GamePaths.h"
#include "tests/support/TempFolder.h"
#include "tools/gh3sim/GameSim.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QN_TEST_ASAN 1
#endif
#endif
#ifdef QN_TEST_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

extern Level mainLEVEL;

namespace {

constexpr int kSanitizerReported = 86;

// Leaves one spare pixel map in the main level's pool: a room of more than
// one piece set then runs out of them.
void LeaveOnePoolPixMap() {
    while (mainLEVEL.levelPixMaps.Size() > 1) {
        PixMapHandle map = mainLEVEL.levelPixMaps.FirstItem();
        mainLEVEL.levelPixMaps.RemoveItem(map);
        DestroyPixMap(&map);
    }
}

void RunOutOfPixMapsInARoom() {
#ifdef QN_TEST_ASAN
    __sanitizer_set_death_callback([] { _exit(kSanitizerReported); });
#endif
    // The start-up makes the user's folders: in a scratch home, which the
    // fatal report's exit removes with the child's other statics.
    static const TempHome home("gh3-fatal");
    PrepareSimProcess(kGameDataDir);
    StartSimGame();
    LeaveOnePoolPixMap();
    SimOptions options;
    options.room = "Zoo Doorways";
    options.ticks = 1;
    RunSimGame(options, stdout);
    // The fatal report does not come back.
    _exit(0);
}

// A child of its own: the program's end is the test.
TEST(FatalShutdown, NoMoreAvailablePixMapsEndsTheProgramWithoutTouchingWhatItReleased) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunOutOfPixMapsInARoom(), testing::ExitedWithCode(1), "No more available PixMaps!");
}

} // namespace
