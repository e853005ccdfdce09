/*
 * Checks that posted characters arrive as key events, that points and the pointer are tested
 * against regions, and that a block's leading bytes are zeroed. It runs on the headless backend,
 * whose event queue and pointer the tests drive; the queue is reset around each test so that no
 * event leaks into the next.
 */
#include "engine/app/QN_InputPosting.h"

#include <gtest/gtest.h>

#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"

namespace {

class InputPostingTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformSelectBackend(PlatformBackend::Headless);
        HeadlessResetEvents();
    }
    void TearDown() override { HeadlessResetEvents(); }
};

TEST_F(InputPostingTest, AKeyIsPostedDownThenUpWithTheCodeThatGivesIt) {
    PostKeyboardEvent('a');
    EventRecord down;
    EventRecord up;
    ASSERT_TRUE(PlatformGetNextEvent(everyEvent, &down));
    ASSERT_TRUE(PlatformGetNextEvent(everyEvent, &up));
    EXPECT_EQ(down.what, keyDown);
    EXPECT_EQ(up.what, keyUp);
    EXPECT_EQ(down.message & charCodeMask, uint32_t('a'));
    // A key message holds the character in its low byte and the key code in the byte above.
    const uint8_t code = uint8_t((down.message & keyCodeMask) >> 8);
    EXPECT_EQ(code, 0x00); // the A key
    EXPECT_EQ(up.message, down.message);
    EXPECT_EQ(keyCodeChars[code], 'a');

    // Only the shifted key gives '!': Shift is held for it.
    PostKeyboardEvent('!');
    ASSERT_TRUE(PlatformGetNextEvent(everyEvent, &down));
    EXPECT_EQ(down.message & charCodeMask, uint32_t('!'));
    EXPECT_NE(down.modifiers & shiftKey, 0);
}

TEST_F(InputPostingTest, PointsAreTestedAgainstRectangleRegions) {
    RgnHandle region = NewRgn();
    // Top, left, bottom, right: inside means h from 20 to 59 and v from 10 to 29.
    const Rect r = {10, 20, 30, 60};
    RectRgn(region, &r);
    const struct {
        int16_t h, v;
        uint8_t inside;
    } cases[] = {{20, 10, 1}, {59, 29, 1}, {60, 10, 0}, {20, 30, 0}, {19, 15, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CoordInRgn(c.h, c.v, region), c.inside) << c.h << "," << c.v;
    EXPECT_EQ(CoordInRgn(20, 10, nullptr), 0);

    // Without a window the pointer's global place is the game's.
    const Point start = PlatformGetGlobalMouse();
    // Moves are relative, so the start is subtracted to land on (20, 10). The next 40 reach h =
    // 60, just outside.
    HeadlessMouseMove(20 - start.h, 10 - start.v);
    EXPECT_EQ(MouseInRgn(region), 1);
    HeadlessMouseMove(40, 0);
    EXPECT_EQ(MouseInRgn(region), 0);
    DisposeRgn(region);

    uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    Initializer(block, 4);
    EXPECT_EQ(block[3], 0);
    EXPECT_EQ(block[4], 5);
}

} // namespace
