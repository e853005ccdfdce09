/*
 * Runs SetupFrames over the global frame table and checks what it leaves there: which head sits in
 * which slot, a head's name and frame count, and some rectangles of the layouts. The fixture first
 * copies the globals, then points APPL at frameLIST and curFrame and zeroes the count, and
 * TearDown writes the copies back. The order matters, because the call overwrites the same heads
 * and rectangles that the copies are taken from.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/QN_ApplInfo.h"
#include "game/model/GH3_Frames.h"
#include "game/model/ObjectModel.h"

namespace {

// GetArrayName fills a Pascal string: the length is in name[0] and the text starts at name + 1.
std::string ArrayName(const Frame* head) {
    Str255 name;
    head->GetArrayName(name);
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

// SetupFrames runs again over what a game started earlier in this process
// (the play tests start one) set up: the heads' array information that the
// layouts filled in and the status bar's rectangles on the screen are put
// back at the end.
class SetupFramesTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedList_ = APPL.frameList;
        savedCount_ = APPL.curFrame;
        savedCurFrame_ = curFrame;
        // A slot is null until something has registered a set there. The flag keeps TearDown from
        // writing an unfilled copy over such a head.
        for (int set = 0; set < kFrameSetCount; ++set)
            if ((wasListed_[set] = frameLIST[set] != nullptr))
                savedHeads_[set] = *frameLIST[set];
        savedStatusBar_ = statusBAR;
        savedFireplace_ = FPLACE;
        APPL.frameList = frameLIST;
        // APPL holds a pointer to the count, so the zero below is what SetupFrames starts from.
        APPL.curFrame = &curFrame;
        curFrame = 0;
        SetupFrames();
    }
    void TearDown() override {
        for (int set = 0; set < kFrameSetCount; ++set)
            if (wasListed_[set])
                *frameLIST[set] = savedHeads_[set];
        statusBAR = savedStatusBar_;
        FPLACE = savedFireplace_;
        curFrame = savedCurFrame_;
        APPL.frameList = savedList_;
        APPL.curFrame = savedCount_;
    }

private:
    Frame** savedList_ = nullptr;
    int16_t* savedCount_ = nullptr;
    int16_t savedCurFrame_ = 0;
    bool wasListed_[kFrameSetCount] = {};
    Frame savedHeads_[kFrameSetCount];
    StatusBar savedStatusBar_ = {};
    Fireplace savedFireplace_;
};

TEST_F(SetupFramesTest, RegistersEverySetInOrderUnderItsOwnName) {
    // One past the last slot checked below, 357.
    EXPECT_EQ(curFrame, 358);
    const struct {
        int slot;
        Frame* head;
        const char* name;
        int frames;
    } cases[] = {
        {0, noactionFRAME, "noactionFRAME", 1},   {80, &broomFRAME[0][0], "broomFRAME", 12},
        {154, standFRAME, "standFRAME", 1},       {232, &stanceFRAME[0][0], "stanceFRAME", 10},
        {357, wizmagicFRAME, "wizmagicFRAME", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(frameLIST[c.slot], c.head);
        EXPECT_EQ(ArrayName(c.head), c.name);
        EXPECT_EQ(c.head->frameCount, c.frames);
    }
    // The total catches a changed frame count in a set that the table above doesn't name.
    int frames = 0;
    for (Frame* head : frameLIST)
        frames += head->frameCount;
    EXPECT_EQ(frames, 1309);
}

TEST_F(SetupFramesTest, FillsThePictureFireplaceAndStatusBarRectangles) {
    // Rect runs top, left, bottom, right: this one is 16 wide and 32 high.
    const Rect button2 = {0, 136, 32, 152};
    const Rect key8 = {200, 60, 232, 124};
    const Rect ripple = {0, 56, 144, 112};
    const Rect armor3 = {4, 484, 40, 509};
    EXPECT_EQ(0, std::memcmp(&buttonPICT[2], &button2, sizeof(Rect)));
    EXPECT_EQ(0, std::memcmp(&configKeyRECT[8], &key8, sizeof(Rect)));
    EXPECT_EQ(0, std::memcmp(&FPLACE.rippleSource, &ripple, sizeof(Rect)));
    EXPECT_EQ(0, std::memcmp(&statusBAR.armorRects[3], &armor3, sizeof(Rect)));
}

} // namespace
