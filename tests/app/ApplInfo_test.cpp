/*
 * Checks the application record as plain data with derived names, and as wrappers that forward to
 * the functions in its hooks member. An untouched record comes first, where each wrapper called
 * must fall back to a harmless answer. The last test fills several hooks with lambdas that leave
 * what they received in namespace variables, then calls the wrappers and compares.
 */
#include "engine/core/QN_ApplInfo.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/Pascal.h"

namespace {

TEST(ApplInfoTest, EmptyRecordDefaults) {
    const ApplInfo info;
    EXPECT_EQ(info.gameWidth, 640);
    EXPECT_EQ(info.gameHeight, 480);
    EXPECT_EQ(info.bundleResources, 1);
    EXPECT_EQ(info.name[0], 0);
    EXPECT_EQ(info.creator, 0u);
    EXPECT_EQ(info.gameDepth, 0);
    EXPECT_EQ(info.inputNeeds, nullptr);

    // Every empty slot does nothing and answers its default.
    FSSpec spec{};
    // The defaults are not uniformly zero: AE_OpenFile and CalcCustomPieceProp answer -1, the
    // other value-returning wrappers here 0.
    EXPECT_EQ(info.AE_OpenFile(&spec), -1);
    EXPECT_EQ(info.AnyISInput(0xFFFFFFFF), 0);
    EXPECT_EQ(info.SaveDemo(), 0);
    EXPECT_EQ(info.CalcCustomPieceProp(nullptr, 7), -1);
    EXPECT_EQ(info.PrefsDialog(nullptr), 0);
    // Nonzero starting values distinguish an empty hook that leaves its outputs alone from one
    // that clears them.
    int16_t dh = 3;
    int16_t dv = 4;
    uint8_t button = 1;
    info.DoInterruptInput(&dh, &dv, &button, nullptr, nullptr);
    EXPECT_EQ(dh, 3);
    EXPECT_EQ(dv, 4);
    EXPECT_EQ(button, 1);
    info.InitLocalMenus();
    info.CustomEvents();
    info.AE_GetURL("http://example.com");
    info.DisposeGlobals();
}

// Reads APPL without resetting it, so a test in the same process that changes the record must
// restore it afterwards.
TEST(ApplInfoTest, TheGlobalRecordStartsWithTheDefaults) {
    EXPECT_EQ(APPL.gameWidth, 640);
    EXPECT_EQ(APPL.bundleResources, 1);
}

TEST(ApplInfoTest, SetNameFillsShortAndPreferencesNames) {
    ApplInfo info;
    info.SetName("Gravenhold 3"_p, ""_p);
    EXPECT_EQ(PascalText(info.name), "Gravenhold 3");
    EXPECT_EQ(PascalText(info.shortName), "Gravenhold 3");
    EXPECT_EQ(PascalText(info.prefsName), "Gravenhold 3 Prefs");

    info.SetName("Gravenhold 3"_p, "GH3"_p);
    EXPECT_EQ(PascalText(info.shortName), "GH3");
    EXPECT_EQ(PascalText(info.prefsName), "GH3 Prefs");

    // A short name past 25 characters cannot take the whole suffix.
    info.SetName("Long"_p, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0"_p);
    // 27 characters plus 4 make 31, the most the name holds, so two of the suffix's six are lost.
    EXPECT_EQ(PascalText(info.prefsName), "ABCDEFGHIJKLMNOPQRSTUVWXYZ0 Pre");

    info.SetCreatorCode(FourCC("GH3E"));
    EXPECT_EQ(info.creator, FourCC("GH3E"));
}

// Hooks receive exactly their own arguments and their answers come back.
FSSpec* seenSpec;
PieceSet* seenSet;
uint16_t seenPiece;
uint32_t seenMask;
int calls;

TEST(ApplInfoTest, WrappersPassArgumentsAndAnswers) {
    ApplInfo info;
    info.hooks.AE_OpenFile = [](FSSpec* spec) -> OSErr {
        seenSpec = spec;
        return 0;
    };
    info.hooks.CalcCustomPieceProp = [](PieceSet* set, uint16_t piece) -> int32_t {
        seenSet = set;
        seenPiece = piece;
        return 7;
    };
    info.hooks.AnyISInput = [](uint32_t mask) -> int32_t {
        seenMask = mask;
        return 1;
    };
    info.hooks.SaveDemo = []() -> uint8_t { return 1; };
    info.hooks.CustomEvents = [] { ++calls; };
    info.hooks.DoInterruptInput = [](int16_t* dh, int16_t*, uint8_t*, uint8_t* returnKey,
                                     uint8_t* escapeKey) {
        *dh = 9;
        EXPECT_EQ(returnKey, nullptr);
        EXPECT_EQ(escapeKey, nullptr);
    };

    FSSpec spec{};
    EXPECT_EQ(info.AE_OpenFile(&spec), 0);
    EXPECT_EQ(seenSpec, &spec);
    // The pointer is only compared, never followed, so the address of an unrelated object will do.
    auto* set = reinterpret_cast<PieceSet*>(&spec);
    // 300 does not fit in a byte: a piece number narrowed to 8 bits would arrive as 44.
    EXPECT_EQ(info.CalcCustomPieceProp(set, 300), 7);
    EXPECT_EQ(seenSet, set);
    EXPECT_EQ(seenPiece, 300);
    EXPECT_EQ(info.AnyISInput(0x10), 1);
    EXPECT_EQ(seenMask, 0x10u);
    EXPECT_EQ(info.SaveDemo(), 1);
    calls = 0;
    info.CustomEvents();
    EXPECT_EQ(calls, 1);
    int16_t dh = 0;
    int16_t dv = 0;
    uint8_t button = 0;
    info.DoInterruptInput(&dh, &dv, &button, nullptr, nullptr);
    EXPECT_EQ(dh, 9);
}

} // namespace
