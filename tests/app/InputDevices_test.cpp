/*
 * Drives a virtual SDL controller from need records through to element events, stick states and an
 * emulated mouse button, then tests the input dialogs and a few small helpers. The pad tests share
 * a fixture that starts the layer, attaches the pad and only then declares the needs, so the pad
 * is present when the elements are bound. Presses and tilts alter only the virtual device; a later
 * read turns them into events or states. The code under test keeps its state in globals such as
 * APPL, ispREADY and urlDialogHIT, so fixtures and tests put them back for whoever runs next.
 */
#include "engine/app/QN_InputDevices.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/app/QN_Launch.h"
#include "engine/platform/QN_BigEndian.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_GamePads.h"
#include "tests/app/DialogFixture.h"
#include "tests/support/ErrorCapture.h"

namespace {

// A need record as the game declares it: 96 bytes, big-endian.
std::vector<uint8_t>
Needs(const std::vector<std::pair<std::string, std::pair<OSType, OSType>>>& list) {
    // Zero filling pads each name and leaves every field not written below at zero.
    std::vector<uint8_t> bytes(list.size() * kPwrtNeedSize, 0);
    for (size_t i = 0; i < list.size(); ++i) {
        uint8_t* record = &bytes[i * kPwrtNeedSize];
        // The name is a Pascal string: one length byte, then the characters. It has to end before
        // offset 68, where the kind and the label follow; nothing here checks the length.
        record[0] = uint8_t(list[i].first.size());
        std::memcpy(record + 1, list[i].first.data(), list[i].first.size());
        uint8_t* p = record + 68;
        PutU32(p, list[i].second.first);
        PutU32(p, list[i].second.second);
    }
    return bytes;
}

// Positions in the need list given to PwrtInit. They index elements_, and an event's refCon
// carries the same number.
constexpr uint32_t kJump = 0;
constexpr uint32_t kAiming = 1;

// A game pad made by SDL itself (a virtual controller), read through the
// game-controller API as a real one is.
class FakePadTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_EQ(PwrtStartup(nullptr), noErr);
        // The device gets one axis and one button for each controller constant, so Press and Tilt
        // can pass those constants straight on as joystick indexes.
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                           SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index_, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(index_);
        ASSERT_NE(joystick_, nullptr);
        const auto needs = Needs({{"Jump", {kPwrtButtonKind, FourCC("fire")}},
                                  {"Aiming", {kPwrtAxisKind, FourCC("none")}}});
        // The count of 2 has to match both the need list and the size of elements_, which this
        // call fills.
        ASSERT_EQ(PwrtInit(2, needs.data(), elements_, APPL.creator, 1, 0, 128, 0), noErr);
    }
    // Runs even when an ASSERT ends a test early, so the globals are reset here and not at the end
    // of each test. The pad goes before the layer is shut down.
    void TearDown() override {
        SDL_JoystickClose(joystick_);
        SDL_JoystickDetachVirtual(index_);
        PwrtShutdown();
        ispREADY = 0;
        inputMouseMODE = 0;
        APPL = ApplInfo();
        DialogTest::TearDown();
    }

    // SDL holds the new value back until the joysticks are next updated, so a press shows only
    // once something reads the pads.
    void Press(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
    }
    void Tilt(SDL_GameControllerAxis axis, int16_t value) {
        SDL_JoystickSetVirtualAxis(joystick_, axis, value);
    }

    // Collects events until a call succeeds with was set to false, which means the queue is empty.
    // An error ends the loop too, so a failing call looks like an empty queue.
    static std::vector<PwrtElementEvent> Drain() {
        std::vector<PwrtElementEvent> events;
        PwrtElementEvent event;
        bool was = true;
        while (PwrtElementList_GetNextEvent(nullptr, sizeof event, &event, &was) == noErr && was)
            events.push_back(event);
        return events;
    }

    // Values that name no device, since TearDown also runs when SetUp stops before the pad is
    // attached.
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
    PwrtElementRef elements_[2] = {0, 0};
};

TEST_F(FakePadTest, ButtonsBecomeElementEventsAndTheStickAStateFromRestToFull) {
    EXPECT_EQ(PwrtControllerNames().size(), 1u);
    const auto bindings = PwrtBindings();
    ASSERT_EQ(bindings.size(), 2u);
    EXPECT_EQ(bindings[0].name, "Jump");
    EXPECT_EQ(bindings[0].binding, "a") << "the label's hint: the main button";
    EXPECT_EQ(bindings[1].binding, "right stick");
    Press(SDL_CONTROLLER_BUTTON_A, true);
    auto events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].element, elements_[kJump]);
    EXPECT_EQ(events[0].refCon, kJump);
    EXPECT_EQ(events[0].data, 1);
    Press(SDL_CONTROLLER_BUTTON_A, false);
    events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].data, 0);

    // The game's reading of the state: value >> 25, less 64.
    auto aim = [this](int which) {
        uint32_t state[3];
        EXPECT_EQ(PwrtElement_GetComplexState(elements_[kAiming], sizeof state, state), noErr);
        // The top seven bits give 0 to 127, so the result runs from -64 to 63. A stick at rest
        // holds 64 there, which reads as 0.
        return int(state[which] >> 25) - 64;
    };
    EXPECT_EQ(aim(0), 0);
    EXPECT_EQ(aim(1), 0);
    // The two ends of SDL's axis range reach the two ends of the game's: -32768 gives 0 - 64 = -64
    // and 32767 gives 127 - 64 = 63.
    Tilt(SDL_CONTROLLER_AXIS_RIGHTX, -32768);
    Tilt(SDL_CONTROLLER_AXIS_RIGHTY, 32767);
    EXPECT_EQ(aim(0), -64);
    EXPECT_EQ(aim(1), 63);

    // A press flushed away is not reported again.
    Press(SDL_CONTROLLER_BUTTON_A, true);
    // No Drain has read this press yet, so the flush must take it in as well as empty the queue;
    // otherwise the next Drain would report it.
    PwrtElementList_Flush(nullptr);
    EXPECT_TRUE(Drain().empty());
    PwrtElementEvent event;
    bool was = false;
    // The size argument is checked: Drain passes the size of the event and succeeds, while 19 is
    // refused.
    EXPECT_EQ(PwrtElementList_GetNextEvent(nullptr, 19, &event, &was), paramErr);
}

// Once the passes begin, the first look of a pass reads the pads and the
// others answer from it; a loop without passes still reads them every few
// milliseconds.
TEST_F(FakePadTest, APassReadsThePadsOnceAndALoopWithoutPassesStillReadsThem) {
    // Time stands still unless the test advances it, so within a pass no read can come from time
    // going by.
    FakeClock clock;
    SetClock(&clock);
    PwrtNewPass();
    EXPECT_TRUE(Drain().empty());
    Press(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(Drain().empty()) << "read already in this pass";
    PwrtNewPass();
    auto events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].data, 1);
    Press(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_TRUE(Drain().empty());
    // No new pass starts here; only the clock moves, and that alone must bring the release in.
    clock.Advance(10000);
    events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].data, 0);
    // The clock is a local, so it is withdrawn before it goes out of scope.
    SetClock(nullptr);
}

// The game's hook as a game that steers the pointer with a pad would write
// it: the stick moves the pointer, the pad's jump button is its button.
void PadAsMouse(int16_t* dh, int16_t* dv, uint8_t* button, uint8_t*, uint8_t*) {
    // A plain function can't reach the fixture's elements_, so the elements are named by number: 1
    // is the first need, Jump, and 2 is Aiming.
    uint32_t state[3];
    PwrtElement_GetComplexState(2, sizeof state, state);
    *dh = int16_t(int(state[0] >> 25) - 64);
    *dv = int16_t(int(state[1] >> 25) - 64);
    // This overwrites state with the button's value, so both stick axes must have been taken out
    // by now.
    PwrtElement_GetComplexState(1, sizeof state, state);
    *button = uint8_t(state[0]);
}

// The button is held from the start, so the first change in Button2 can come only from the stick.
// Motion sets inputMouseMODE to 1, and it stays set after the stick is centred.
TEST_F(FakePadTest, APadThatMovedThePointerHasItsButtonCountAsTheMouseButton) {
    APPL.hooks.DoInterruptInput = PadAsMouse;
    ispREADY = 1;
    Press(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(Button2(), 0) << "no motion yet: the pad is not the mouse";
    EXPECT_EQ(inputMouseMODE, 0);

    Tilt(SDL_CONTROLLER_AXIS_RIGHTX, 30000);
    EXPECT_EQ(Button2(), 1);
    EXPECT_EQ(inputMouseMODE, 1);
    Tilt(SDL_CONTROLLER_AXIS_RIGHTX, 0);
    EXPECT_EQ(StillDown2(), 1) << "from then on, even at rest";
    Press(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(Button2(), 0);
}

TEST_F(DialogTest, WithoutTheLayerTheMouseTestsAreTheButtonsAndTheHooksDoNotRun) {
    // Hooks are plain function pointers, so the lambdas can't capture; a static is how they reach
    // the counter.
    static int calls = 0;
    APPL.hooks.ProcessInputs = [] { ++calls; };
    APPL.hooks.ResetInputs = [] { ++calls; };
    // Answers 1 so that the 0 expected below proves the hook was not asked.
    APPL.hooks.AnyISInput = [](uint32_t) { return int32_t(1); };
    ispREADY = 0;
    HandleInputs();
    FlushInputs();
    EXPECT_EQ(AnySprocketInput(-1), 0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Button2(), 0);
    HeadlessMouseDown();
    EXPECT_EQ(Button2(), 1);
    EXPECT_EQ(StillDown2(), 1);
    HeadlessMouseUp();
    ispREADY = 1;
    HandleInputs();
    EXPECT_EQ(AnySprocketInput(-1), 1);
    // One call and not two: HandleInputs reaches ProcessInputs, while ResetInputs belongs to
    // FlushInputs, which is not called again.
    EXPECT_EQ(calls, 1);
    ispREADY = 0;
    APPL = ApplInfo();
}

// Takes the place of the real opener, so following the link starts no browser and still reports
// success.
int16_t IgnoreAddress(const char*) {
    return 0;
}

TEST_F(DialogTest, TheNoticeForAMissingLayerShowsTheAddressAndSetsTheFlagOnlyForTheLink) {
    ispREADY = 0;
    urlDialogHIT = 0;
    APPL.SetName("Gravenhold 3"_p, "GH3"_p);
    // The steps are queued before the dialog opens because the call returns only when its run is
    // over.
    Answer({DialogStep::ClickTitle("Later")});
    InputDevicesDialog(nullptr);
    EXPECT_EQ(urlDialogHIT, 0);
    const DialogFrame& notice = LastShown();
    EXPECT_TRUE(notice.sheet);
    EXPECT_EQ(Height(notice.bounds), 104);
    EXPECT_EQ(Width(notice.bounds), 500);
    // rfind with position 0 can match only at the front, so it tests for a prefix.
    bool sawLink = false;
    for (const DialogItem& item : notice.items)
        sawLink |= item.kind == DialogItemKind::Link && item.text.rfind("https://", 0) == 0;
    EXPECT_TRUE(sawLink);

    // Following the link with no game window sets the flag.
    SetURLOpener(IgnoreAddress);
    // The link carries the cancel command, so this click follows it.
    Answer({DialogStep::ClickCommand(kCommandCancel)});
    InputDevicesDialog(nullptr);
    EXPECT_EQ(urlDialogHIT, 1);
    SetURLOpener(nullptr);
    urlDialogHIT = 0;
    APPL = ApplInfo();
}

// The check box changes only the dialog's own state until Save. The same click is therefore played
// twice, once dropped by Cancel and once stored.
TEST_F(DialogTest, CancelInTheForceFeedbackWindowKeepsTheSettingsAndSaveStoresThem) {
    forceREADY = 1;
    forceFEEDBACK = 1;
    forcePLAYER[0] = 0;
    forceDAMAGE[1] = 0;
    Answer({DialogStep::ClickTitle("Player #1"), DialogStep::ClickTitle("Cancel")});
    ForceFeedbackDialog();
    EXPECT_EQ(forcePLAYER[0], 0);

    Answer({DialogStep::ClickTitle("Player #1"), DialogStep::ClickTitle("Save")});
    ForceFeedbackDialog();
    EXPECT_EQ(forcePLAYER[0], 1);
    EXPECT_EQ(forceFEEDBACK, 1);
    // The pop-ups list four devices, none of them present.
    const DialogFrame& shown = LastShown();
    // Counted so that the checks in the loop can't pass merely because no pop-up was found.
    int popups = 0;
    for (const DialogItem& item : shown.items) {
        if (item.kind != DialogItemKind::PopupButton)
            continue;
        ++popups;
        ASSERT_EQ(item.menuItems.size(), 4u);
        EXPECT_FALSE(item.menuEnabled[0]);
    }
    EXPECT_EQ(popups, 2);
    forceREADY = 0;
    forceFEEDBACK = 0;
    forcePLAYER[0] = 0;
}

// The argument decides whether the missing file is reported: 0 keeps quiet, 1 gives a non-fatal
// report. The result is 0 both times.
TEST_F(DialogTest, TheOlderSystemsPreferencesAreNotThere) {
    ErrorCapture capture;
    EXPECT_EQ(DeleteMLISEntry(0), 0);
    EXPECT_TRUE(capture.Reports().empty());
    EXPECT_EQ(DeleteMLISEntry(1), 0);
    EXPECT_EQ(capture.OnlyText(),
              "Error:  The file \"InputSprocket Preferences\" could not be found.");
    EXPECT_FALSE(capture.Reports()[0].fatal);
}

// SnipData removes a run of bytes, closes the gap and shrinks the block. Taking 3 bytes at offset
// 2 from 01234567 drops 234 and leaves 01567. A count of zero, or a run not wholly inside the
// block, changes nothing.
TEST(SnipData, CutsInsideTheBlockAndLeavesAnythingElseAlone) {
    Ptr block = NewPtrClear(10);
    for (int i = 0; i < 10; ++i)
        block[i] = char('0' + i);
    SnipData(block, block + 3, 0);
    EXPECT_EQ(GetPtrSize(block), 10u);
    SnipData(block, block + 8, 2);
    EXPECT_EQ(std::string(block, GetPtrSize(block)), "01234567");
    SnipData(block, block + 2, 3);
    EXPECT_EQ(std::string(block, GetPtrSize(block)), "01567");
    SnipData(block, block + 4, 5); // past the end
    SnipData(block, block - 1, 1);
    EXPECT_EQ(std::string(block, GetPtrSize(block)), "01567");
    DisposePtr(block);
}

TEST(ControlHelpers, BytesReadInKilobytesOrMegabytesAndNumbersStopAtTheirRange) {
    Str255 text = {0};
    AddBytesToString(2048, text);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "2.0 K");
    // AddBytesToString appends, so the length byte is cleared to start afresh.
    text[0] = 0;
    // Three and a half times 1048576, hence 3.5 M.
    AddBytesToString(3 * 1048576 + 524288, text);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "3.5 M");
    EXPECT_EQ(StringToNum("-12"_p), -12);
    EXPECT_EQ(StringToNum(""_p), 0);
    // Too large for 32 bits: the result stops at the nearest limit and does not wrap.
    EXPECT_EQ(StringToNum("99999999999"_p), 2147483647);
    EXPECT_EQ(StringToNum("-99999999999"_p), -2147483648L);
}

} // namespace
