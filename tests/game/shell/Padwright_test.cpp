// Game pads at start-up: the controller layer started, or the game left on
// keyboard and mouse when it cannot start.
#include <gtest/gtest.h>

#include "engine/app/QN_InputDevices.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/platform/QN_GamePads.h"
#include "game/shell/GH3_Padwright.h"

namespace {

// A game started earlier in the process has the layer running, with the
// needs it declared: it is left running and ready.
TEST(Padwright, StartsTheControllerLayerAndMarksInputReady) {
    const uint8_t gameReady = ispREADY;
    ispREADY = 0;
    EXPECT_EQ(InitPadwright(), 0);
    EXPECT_EQ(ispREADY, 1);
    if (!gameReady)
        PwrtShutdown();
    ispREADY = gameReady;
}

TEST(Padwright, ALayerThatCannotStartLeavesPadsOut) {
    static int calls = 0;
    const ApplHooks saved = APPL.hooks;
    APPL.hooks.ProcessInputs = [] { ++calls; };
    APPL.hooks.ResetInputs = [] { ++calls; };
    APPL.hooks.AnyISInput = [](uint32_t) { return int32_t(1); };
    const uint8_t gameReady = ispREADY;
    ispREADY = 0;
    EXPECT_EQ(InitPadwrightWith([](void*) { return OSStatus(paramErr); }), -1);
    EXPECT_EQ(ispREADY, 0);
    HandleInputs();
    FlushInputs();
    EXPECT_EQ(AnySprocketInput(-1), 0);
    EXPECT_EQ(AnySprocketInput(0), 0);
    EXPECT_EQ(calls, 0);
    APPL.hooks = saved;
    ispREADY = gameReady;
}

} // namespace
