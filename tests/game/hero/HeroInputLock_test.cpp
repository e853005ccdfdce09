// The lock on the player's keys, played in "Physics Gaps": while it is set
// every configured key reads as up and makes no read, but the pad record
// still drives the hero. Also why a play test's pad flags can seem to do
// nothing: the controls are off until the main screen (or training)
// enables them, and a play test opens the game screen directly.
#include <vector>

#include "engine/platform/QN_Events.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_Input.h"
#include "game/model/ObjectModel.h"
#include "tests/game/HeldKeys.h"
#include "tests/game/PlayFixture.h"

namespace {

constexpr int kRightSlot = 1;

class HeroInputLockTest : public PlayTest {
protected:
    void TearDown() override {
        inputsLOCK = 0;
        heroINPUT.Reset();
        if (heldKey != 0xFF)
            HeadlessKeyUp(heldKey);
    }

    // The hero's left edge after each of six ticks in which the hook has
    // run before every pass.
    std::vector<int> Lefts(const std::function<void()>& beforePass) {
        std::vector<int> lefts;
        Play("Physics Gaps", 6, beforePass, [&] { lefts.push_back(HERO.rect.left); });
        return lefts;
    }

    static bool Moved(const std::vector<int>& lefts) { return lefts.front() != lefts.back(); }

    uint8_t heldKey = 0xFF;
};

TEST_F(HeroInputLockTest, WithoutTheMainScreenTheControlsStayOff) {
    helpSYST.EnableControls(0);
    const auto lefts = Lefts([] { heroINPUT.right = 1; });
    EXPECT_FALSE(Moved(lefts));

    helpSYST.EnableAll();
    helpSYST.EndTraining();
    EXPECT_TRUE(Moved(Lefts([] { heroINPUT.right = 1; })));
}

TEST_F(HeroInputLockTest, LockedKeysReadAsUpWhileThePadActs) {
    helpSYST.EnableAll();
    helpSYST.EndTraining();
    heldKey = KeyCodeOfSlot(kRightSlot);
    ASSERT_NE(heldKey, 0xFF);
    HeadlessKeyDown(heldKey);
    const auto keyed = Lefts({});
    EXPECT_TRUE(Moved(keyed)) << "the key alone runs";

    const auto locked = Lefts([] { inputsLOCK = 1; });
    EXPECT_FALSE(Moved(locked)) << "the locked key reads as up";

    const auto pad = Lefts([] {
        inputsLOCK = 1;
        heroINPUT.right = 1;
    });
    EXPECT_EQ(pad, keyed) << "the pad flag acts through the lock as the key did";
}

} // namespace
