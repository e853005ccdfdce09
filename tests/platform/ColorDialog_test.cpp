// The colour picker on the headless back end: scripted answers (typed
// "RRGGBB", buttons, keys) and the unanswered picker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"

namespace {

// The clock is installed by address, so it is a member of the fixture: it outlives the test body,
// and TearDown takes it out before it is destroyed. The dialog script and the event queue are
// reset on both sides of a test, so no queued answer or shown record passes between tests.
class ColorPicker : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformSelectBackend(PlatformBackend::Headless);
        SetClock(&clock);
        HeadlessResetEvents();
        PlatformResetDialogScript();
    }
    void TearDown() override {
        PlatformResetDialogScript();
        HeadlessResetEvents();
        SetClock(nullptr);
    }

    FakeClock clock;
};

bool Same(const RGBColor& a, const RGBColor& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

} // namespace

TEST_F(ColorPicker, AnswersTheTypedColourOrNothingWhenCancelled) {
    // Not a byte multiple: an unchanged colour must come back exactly.
    const RGBColor initial = {0x1234, 0x5678, 0x9ABC};
    // A value no case produces by typing, so a cancelled picker that wrote to its output would be
    // noticed.
    const RGBColor untouched = {1, 2, 3};
    struct Case {
        const char* what;
        std::vector<DialogStep> answer;
        bool confirmed;
        RGBColor colour;
    };
    // Each typed byte fills both halves of a 16-bit component: 80 gives 0x8080. In the seven-digit
    // case the lone 1 is not yet a colour, so the last full one, 0000FF, is the answer.
    const Case cases[] = {
        {"typed, OK",
         {DialogStep::Type("FF8000"), DialogStep::ClickTitle("OK")},
         true,
         {0xFFFF, 0x8080, 0x0000}},
        {"typed lower case, Return",
         {DialogStep::Type("00ff7f"), DialogStep::Press(kKeyCodeReturn)},
         true,
         {0x0000, 0xFFFF, 0x7F7F}},
        {"a seventh digit starts a new colour",
         {DialogStep::Type("0000FF1"), DialogStep::ClickTitle("OK")},
         true,
         {0x0000, 0x0000, 0xFFFF}},
        {"OK alone", {DialogStep::ClickTitle("OK")}, true, initial},
        {"typed, Cancel",
         {DialogStep::Type("FF0000"), DialogStep::ClickTitle("Cancel")},
         false,
         untouched},
        {"Escape", {DialogStep::Press(kKeyCodeEscape)}, false, untouched},
        {"unanswered: Return", {}, true, initial},
    };
    for (const Case& c : cases) {
        // The last case queues nothing, which leaves the picker to answer itself as if Return were
        // pressed.
        if (!c.answer.empty())
            PlatformQueueDialogAnswer(c.answer);
        RGBColor chosen = untouched;
        EXPECT_EQ(PlatformGetColor({320, 240}, "Choose shirt color\xC9"_p, initial, &chosen),
                  c.confirmed)
            << c.what;
        EXPECT_TRUE(Same(chosen, c.colour)) << c.what;
    }
    // The script is not reset between cases, so the records pile up in table order and the front
    // one belongs to "typed, OK".
    const std::vector<DialogRecord>& shown = PlatformShownDialogs();
    ASSERT_EQ(shown.size(), std::size(cases));
    const DialogFrame& frame = shown.front().first;
    // A Point lists v before h, so {320, 240} means top 320 and left 240.
    EXPECT_EQ(frame.bounds.left, 240);
    EXPECT_EQ(frame.bounds.top, 320);
    EXPECT_EQ(frame.items.front().text, "Choose shirt color\xC9");
    // The first frame shows the picker as it opened; the typed digits can be seen only in the
    // last.
    EXPECT_EQ(shown.front().last.items[1].text, "FF8000");
}
