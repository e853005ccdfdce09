// The kit's colour tables, lookup tables and cursors, read through the
// engine as the game reads them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/QN_ResourceStore.h"
#include "tests/support/HomeFile.h"

namespace {

constexpr OSType kGameCreator = 0x474833C6;

// The sample home file, set up under the game's short name and creator.
class SampleGraphics : public SampleHomeFileTest {
protected:
    // The short name and creator are globals that outlive the test, so both are saved first. They
    // are replaced before the base SetUp runs, because that is what sets up the home file under
    // them. CopyString takes its source first and its destination second.
    void SetUp() override {
        CopyString(APPL.shortName, savedShortName_);
        savedCreator_ = APPL.creator;
        CopyString("GH3"_p, APPL.shortName);
        APPL.creator = kGameCreator;
        SampleHomeFileTest::SetUp();
    }
    // Undoes SetUp in reverse: the base cleans up while the game's identity is still in place, and
    // only then do the saved values return for later tests.
    void TearDown() override {
        SampleHomeFileTest::TearDown();
        CopyString(savedShortName_, APPL.shortName);
        APPL.creator = savedCreator_;
    }

private:
    Str31 savedShortName_ = {0};
    OSType savedCreator_ = 0;
};

// Packs one level into all three 5-bit channels, so 16 gives 0x4210. The level must be 0 to 31, as
// nothing is masked and a larger one would spill into the next channel.
uint16_t Grey16(int level) {
    return uint16_t(level << 10 | level << 5 | level);
}

} // namespace

TEST_F(SampleGraphics, AlphaRampMatchesEachGreyToItsAlpha) {
    CTabHandle ramp = GetCTable(129);
    ASSERT_NE(ramp, nullptr);
    // ctSize is the last index, not the count: 32 means 33 entries, one for each alpha from 0 to
    // 32.
    EXPECT_EQ((**ramp).ctSize, 32);
    for (int alpha = 0; alpha <= 32; ++alpha) {
        // The division rounds down, so alpha 1 gives 2047 and 16 gives 32767, while 32 reaches
        // 65535 exactly.
        const uint16_t grey = uint16_t(alpha * 65535 / 32);
        EXPECT_EQ(NearestColorIndex(*ramp, RGBColor{grey, grey, grey}), alpha) << alpha;
    }
    DisposeCTable(ramp);
}

TEST_F(SampleGraphics, ShadowColoursAreDistinctPixelsOtherThanBlackAndWhite) {
    CTabHandle shadows = GetCTable(131);
    ASSERT_NE(shadows, nullptr);
    ASSERT_GE((**shadows).ctSize, 30);
    std::set<uint32_t> pixels;
    for (int i = 0; i <= 30; ++i) {
        const RGBColor& c = (**shadows).ctTable[i].rgb;
        // Keeps the top five bits of each 16-bit channel, so colours that differ only in lower
        // bits become the same pixel and would count once in the set.
        const uint16_t pixel = uint16_t((c.red >> 11) << 10 | (c.green >> 11) << 5 | c.blue >> 11);
        EXPECT_NE(pixel, 0) << i;
        EXPECT_NE(pixel, 0x7FFF) << i;
        EXPECT_NE(c.red, c.blue) << "a neutral grey would be taken for a shadow: " << i;
        pixels.insert(pixel);
    }
    EXPECT_EQ(pixels.size(), 31u);
    DisposeCTable(shadows);
}

TEST_F(SampleGraphics, WaitCursorFramesAreClassicCursors) {
    // Frames as strings: gcc 12 misreads comparisons of byte vectors.
    std::set<std::string> frames;
    for (int16_t id = 2000; id <= 2003; ++id) {
        const StoredResource* cursor = ResGet(FourCC("CURS"), id, true);
        ASSERT_NE(cursor, nullptr) << id;
        ASSERT_EQ(ResSize(cursor), 68u) << id;
        // Takes the 32 image bytes, leaving out the mask and hot spot. The explicit length keeps
        // zero bytes from ending the string.
        frames.insert(std::string(reinterpret_cast<const char*>(ResData(cursor)), 32));
    }
    EXPECT_EQ(frames.size(), 4u) << "each frame shows a different quarter";
}

TEST_F(SampleGraphics, GraphicsFileHoldsThePaletteAndVideoTables) {
    FileClass graphics;
    ASSERT_EQ(OpenGameFile(&graphics, "Graphics"_p, FourCC("DATA")), noErr);

    CTabHandle palette = GetCTable(128);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ((**palette).ctSize, 255);
    EXPECT_EQ((**palette).ctTable[0].rgb.red, 65535);
    EXPECT_EQ((**palette).ctTable[255].rgb.red, 0);
    DisposeCTable(palette);

    const uint16_t kRed = 31 << 10, kMidGrey = Grey16(16);
    unsigned short* grey = nullptr;
    LoadLookupTable16(&grey, "Grayscale"_p);
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(grey[0x7FFF], 0x7FFF);
    EXPECT_EQ(grey[0], 0);
    EXPECT_EQ(grey[kMidGrey], kMidGrey);
    // Full red is 31, and 31 x 0.299 is 9.27, which gives level 9.
    EXPECT_EQ(grey[kRed], Grey16(9)); // 0.299 of full scale
    DisposeLookupTable(&grey);

    unsigned short* sepia = nullptr;
    LoadLookupTable16(&sepia, "Sepia"_p);
    ASSERT_NE(sepia, nullptr);
    EXPECT_EQ(sepia[0x7FFF], 0x7FFF);
    EXPECT_EQ(sepia[0], 0);
    EXPECT_GT(sepia[kMidGrey] >> 10, sepia[kMidGrey] & 31) << "a grey turns brown";
    DisposeLookupTable(&sepia);

    CloseFile(&graphics);
}
