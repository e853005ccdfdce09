/*
 * Feeds scripted element events and axis states through ProcessInputs and reads what they leave in
 * heroINPUT. The fixture installs the scripted pad as the pad source and clears the record and the
 * lock around its tests, because all three are global and would leak into other tests. The closing
 * tests need no pad: they call the need records, the special keys and the analog repeat directly.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "engine/app/QN_InputDevices.h"
#include "game/model/GH3_Input.h"
#include "tests/game/ScriptedPad.h"

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetPadSource(&kScriptedPad);
        ScriptedPad::Reset();
        // A whole record: Reset keeps the action latch an earlier test may
        // have set.
        heroINPUT = InputData();
        inputsLOCK = 0;
    }
    void TearDown() override {
        SetPadSource(nullptr);
        inputsLOCK = 0;
        heroINPUT = InputData();
    }
    static void Queue(uint32_t need, int32_t data) {
        // Two fields carry the need, one of them raised by one: Queue(4, 1) stores 5 and 4, so
        // code that mixed them up would reach another need.
        ScriptedPad::events.push_back(PwrtElementEvent{0, 0, need + 1, need, data});
    }
};

TEST_F(InputTest, EventsApplyInOrderSoAPressAndReleaseInOnePassLeaveNothing) {
    Queue(4, 1); // Jump
    Queue(4, 0);
    Queue(6, 1); // Action
    ProcessInputs();
    EXPECT_EQ(heroINPUT.jump, 0);
    EXPECT_EQ(heroINPUT.action, 1);
    EXPECT_EQ(AnyHIDInput(0), 1);
}

TEST_F(InputTest, PauseLastsOnePassAndOtherDataLeavesAButton) {
    Queue(13, 1);
    Queue(2, 1);
    Queue(2, 7); // neither pressed nor released
    ProcessInputs();
    EXPECT_EQ(heroINPUT.pause, 1);
    EXPECT_EQ(heroINPUT.left, 1);
    // Nothing is queued for this pass. Pause drops by itself, while left holds until a release
    // event arrives.
    ProcessInputs();
    EXPECT_EQ(heroINPUT.pause, 0);
    EXPECT_EQ(heroINPUT.left, 1);
}

TEST_F(InputTest, TheAxisIndexAndUnknownNeedsAreIgnored) {
    Queue(10, 1);
    Queue(15, 1);
    Queue(200, 1);
    ProcessInputs();
    const InputData cleared;
    // The buttons from left to aimDown; the byte of padding before aimShift
    // holds whatever the stack held.
    EXPECT_EQ(0, std::memcmp(&heroINPUT.left, &cleared.left, offsetof(InputData, aimDown) + 1));
    EXPECT_EQ(AnyHIDInput(0), 0);
}

TEST_F(InputTest, TheLockKeepsTheRecordAndSkipsTheKeys) {
    Queue(0, 1);
    ProcessInputs();
    inputsLOCK = 1;
    // Without the lock this release would clear up.
    Queue(0, 0);
    ProcessInputs();
    EXPECT_EQ(heroINPUT.up, 1);
    EXPECT_EQ(PlayerKey(50), 0);
}

TEST_F(InputTest, TheAimingAxisIsShiftedAndStretched) {
    // The top seven bits give 0 to 127, less 64: 1 gives -63 and 126 gives 62. 127 would give 63
    // but must give 64, so that both ends reach equally far.
    const struct {
        uint32_t raw;
        int16_t value;
    } cases[] = {{0, -64},         {1u << 25, -63},  {64u << 25, 0},   {0x80000000u, 0},
                 {126u << 25, 62}, {127u << 25, 64}, {0xFFFFFFFFu, 64}};
    for (const auto& c : cases)
        EXPECT_EQ(AxisValue(c.raw), c.value) << c.raw;
    ScriptedPad::axisState[0] = 0;
    ScriptedPad::axisState[1] = 127u << 25;
    ProcessInputs();
    EXPECT_EQ(heroINPUT.aimH, -64);
    EXPECT_EQ(heroINPUT.aimV, 64);
    EXPECT_EQ(heroINPUT.aimShift, 64);
}

TEST(InputNeeds, RecordsCarryNameKindAndLabel) {
    uint8_t record[kPwrtNeedSize];
    BuildNeedRecord(4, record);
    EXPECT_EQ(record[0], 4);
    EXPECT_EQ(0, std::memcmp(record + 1, "Jump", 4));
    EXPECT_EQ(0, std::memcmp(record + 68, "butnfire", 8));
    BuildNeedRecord(10, record);
    EXPECT_EQ(0, std::memcmp(record + 68, "axisnone", 8));
}

TEST(SpecialKeys, OnlyTheSixteenKeysWithoutACharacter) {
    int count = 0;
    // Each answer is 0 or 1, so the sum is the number of special keys.
    for (int16_t key = 0; key < 128; ++key)
        count += SpecialKey(key);
    EXPECT_EQ(count, 16);
    EXPECT_EQ(SpecialKey(35), 1);
    EXPECT_EQ(SpecialKey(124), 1);
    EXPECT_EQ(SpecialKey(7), 0);
}

TEST(UseAnalog, FirstDeflectionPressesAtOnceThenEverySixSteps) {
    uint8_t minus = 0, plus = 0, active = 0;
    int8_t acc = 0;
    UseAnalog(3, &minus, &plus, &active, &acc);
    EXPECT_EQ(plus, 1);
    // A deflection of 3 adds up call by call: this one reaches 3 and presses nothing, the next
    // reaches 6 and presses again.
    UseAnalog(3, &minus, &plus, &active, &acc);
    EXPECT_EQ(plus, 0);
    UseAnalog(3, &minus, &plus, &active, &acc);
    EXPECT_EQ(plus, 1);
    UseAnalog(0, &minus, &plus, &active, &acc);
    EXPECT_EQ(active, 0);
    EXPECT_EQ(plus, 0);
}

} // namespace
