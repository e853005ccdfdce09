// The kit's home file, read through the engine as the game reads it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/QN_Files.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_Version.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_Memory.h"
#include "tests/support/HomeFile.h"

namespace {

using SampleHomeFile = SampleHomeFileTest;

} // namespace

TEST_F(SampleHomeFile, HoldsTheApplicationsVersion) {
    NumVersion version{};
    Str255 longText;
    LoadVersionData(&version, 1, longText);
    EXPECT_EQ(version.majorRev, 1);
    // The byte packs two digits, the minor revision in the high half and the bug revision in the
    // low half, so 0x10 is the ".1" of 1.1.
    EXPECT_EQ(version.minorAndBugRev, 0x10);
    EXPECT_EQ(version.stage, finalStage);
    // The text is a Pascal string with its length in byte 0. Three characters are compared, so
    // whatever follows "1.1" is free to change.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(longText + 1), longText[0]).substr(0, 3),
              "1.1");
}

TEST_F(SampleHomeFile, HoldsTheDegreeTablesWithEightFractionBits) {
    const struct {
        ConstStringPtr name;
        // This exact pointer type picks the double overload of std::cos and std::sin.
        double (*function)(double);
    } tables[] = {{"COS Table 360\xA1"_p, std::cos}, {"SIN Table 360\xA1"_p, std::sin}};
    for (const auto& table : tables) {
        int32_t* values = nullptr;
        ASSERT_EQ(LoadTable_Long(&values, FourCC("math"), table.name), noErr);
        // The size is asserted before the loop, as index 359 must lie inside the block.
        ASSERT_EQ(GetPtrSize(values), 360 * sizeof(int32_t));
        for (int degree : {0, 45, 90, 180, 270, 359}) {
            // Eight fraction bits mean a scale of 256: cos 45 is 0.7071, times 256 is 181.02,
            // stored as 181.
            const long expected = std::lround(table.function(degree * M_PI / 180.0) * 256);
            EXPECT_EQ(values[degree], expected) << degree;
        }
        DisposeData(reinterpret_cast<void**>(&values));
    }
}

TEST_F(SampleHomeFile, HoldsTheFullCircleTables) {
    for (ConstStringPtr name : {"COS Table"_p, "SIN Table"_p}) {
        int32_t* values = nullptr;
        ASSERT_EQ(LoadTable_Long(&values, FourCC("math"), name), noErr);
        EXPECT_EQ(GetPtrSize(values), 256 * sizeof(int32_t));
        DisposeData(reinterpret_cast<void**>(&values));
    }
}
