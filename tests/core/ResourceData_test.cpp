/*
 * Checks how resources are saved, loaded, deleted and renumbered, using two resource files that
 * the fixture opens. Data travels in pointer blocks that know their own size, and the helpers turn
 * blocks and stored resources into strings for comparison. Options go in through the global
 * dataPARAMS and last for one call, so they are set again before each call that needs them;
 * savedID and homeResFile come back through it. Errors are returned or raised as fatal reports,
 * which ErrorCapture collects. Closing and reopening a file shows what reached the disk.
 */
#include "engine/core/QN_ResourceData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/QN_Files.h"
#include "engine/core/QN_Version.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/QN_ResourceStore.h"
#include "tests/support/DataFiles.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/Pascal.h"

namespace {

constexpr OSType kLevl = FourCC("levl");

// A pointer block holding the bytes.
void* Block(const std::string& bytes) {
    // The caller owns the block and releases it with DisposeData. An empty string gives a block of
    // size zero.
    Ptr block = NewPtrClear(bytes.size());
    if (!bytes.empty())
        std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

std::string BlockText(const void* block) {
    // The length comes from the block itself, so zeros inside the data survive and a wrong block
    // size fails the comparison.
    return std::string(static_cast<const char*>(block), GetPtrSize(block));
}

// Two resource files: "Older File", then "Test File", which is current.
class ResourceDataTest : public TwoDataFilesTest {
protected:
    ResourceDataTest() : TwoDataFilesTest("qn-resdata", "Older File", "Test File") {}

    void SetUp() override {
        // A fatal failure inside the base SetUp returns only from that function, so it has to be
        // checked here to stop this one as well.
        ASSERT_NO_FATAL_FAILURE(TwoDataFilesTest::SetUp());
        // The helpers below work on the current file, so the tests depend on Test File being
        // current at the start.
        ASSERT_EQ(GetCurFile(), &file);
    }

    // Adds a resource to the store's current file.
    void Add(OSType type, int16_t id, const char* name, const std::string& bytes = "data") {
        Str255 pname;
        CToPStr(name, pname);
        ASSERT_EQ(ResAdd(type, id, pname, bytes.data(), bytes.size(), nullptr), noErr);
    }

    // (ID, name) of each resource of the type in the current file, in index
    // order.
    std::vector<std::pair<int, std::string>> List(OSType type) {
        std::vector<std::pair<int, std::string>> out;
        // Resource indexes start at 1, not 0.
        for (int16_t i = 1; i <= ResCount(type); ++i) {
            int16_t id;
            Str255 name;
            ResGetInfo(ResGetIndexed(type, i), &id, nullptr, name);
            out.emplace_back(id, PascalText(name));
        }
        return out;
    }

    std::string Stored(OSType type, int16_t id) {
        const StoredResource* res = ResGet(type, id, false);
        // The marker keeps a missing resource apart from one that is stored with no data.
        return res ? std::string(reinterpret_cast<const char*>(ResData(res)), ResSize(res))
                   : "<missing>";
    }
};

using Resources = std::vector<std::pair<int, std::string>>;

TEST_F(ResourceDataTest, NextIDFindsTheFirstFreeIDFrom128) {
    EXPECT_EQ(NextID(kLevl), 128);
    for (int16_t id : {128, 129, 131, 90})
        Add(kLevl, id, "");
    Add(FourCC("pset"), 130, "");
    // 128, 129 and 131 are taken, 90 lies below the starting point, and the 130 in use belongs to
    // another type, so the first gap is 130.
    EXPECT_EQ(NextID(kLevl), 130);
}

TEST_F(ResourceDataTest, FixIDsRenumbersInIndexOrderKeepingNames) {
    const struct {
        std::vector<int16_t> ids;
    } cases[] = {
        {{200, 129, 500}},
        // Renumbered one by one, the first would take the second's ID.
        {{129, 128, 130}},
        {{130, 128, 129}},
    };
    for (const auto& c : cases) {
        // Name and data both carry the position in the list, so the checks below notice if
        // renumbering separates a resource from its name or its contents.
        for (size_t i = 0; i < c.ids.size(); ++i)
            Add(kLevl, c.ids[i], ("R" + std::to_string(i)).c_str(), std::to_string(i));
        // In the last case each resource needs an ID that another one holds: 130 becomes 128, 128
        // becomes 129 and 129 becomes 130.
        FixIDs(kLevl);
        EXPECT_EQ(List(kLevl), (Resources{{128, "R0"}, {129, "R1"}, {130, "R2"}}));
        for (int16_t id = 128; id <= 130; ++id)
            EXPECT_EQ(Stored(kLevl, id), std::to_string(id - 128));
        // The next case adds the same IDs again, so the type has to be empty first.
        DeleteResources(kLevl);
        EXPECT_EQ(ResCount(kLevl), 0);
    }
}

TEST_F(ResourceDataTest, FixIDsIsWrittenToTheFile) {
    Add(kLevl, 300, "A");
    Add(kLevl, 200, "B");
    FixIDs(kLevl);
    // Reopening discards anything held only in memory, so the list that follows must come from the
    // disk.
    ASSERT_EQ(CloseFile(&file), noErr);
    ASSERT_EQ(OpenFile(&file, 0, 1, 0), noErr);
    EXPECT_EQ(List(kLevl), (Resources{{128, "A"}, {129, "B"}}));
}

TEST_F(ResourceDataTest, SaveDataNameReplacesTheResourceOfThatName) {
    Add(kLevl, 128, "Room", "old");
    Add(kLevl, 129, "Other", "other");
    void* block = Block("new room");
    ASSERT_EQ(SaveData_Name(&block, kLevl, "Room"_p), noErr);
    // The old "Room" is taken out and the new one is added at the end. Its ID 128 is free again by
    // then and is the lowest available, which is why 128 is listed after 129.
    EXPECT_EQ(List(kLevl), (Resources{{129, "Other"}, {128, "Room"}}));
    EXPECT_EQ(Stored(kLevl, 128), "new room");
    EXPECT_EQ(dataPARAMS.savedID, 128);
    EXPECT_EQ(BlockText(block), "new room"); // the caller's block stays its own

    // SaveData_ID replaces by ID and by name.
    ASSERT_EQ(SaveData_ID(&block, kLevl, 129, "Room"_p), noErr);
    // "Other" goes because it holds ID 129 and the old "Room" goes because of its name, so two
    // resources become one.
    EXPECT_EQ(List(kLevl), (Resources{{129, "Room"}}));
    DisposeData(&block);
    EXPECT_EQ(block, nullptr);

    // What was saved is on disk.
    ASSERT_EQ(CloseFile(&file), noErr);
    ASSERT_EQ(OpenFile(&file, 0, 1, 0), noErr);
    EXPECT_EQ(Stored(kLevl, 129), "new room");
}

TEST_F(ResourceDataTest, SaveDataStoresSaveSizeBytesAtMostTheBlock) {
    void* block = Block("0123456789");
    const struct {
        uint32_t saveSize;
        std::string stored;
    } cases[] = {{0, "0123456789"}, {4, "0123"}, {10, "0123456789"}, {1000, "0123456789"}};
    for (const auto& c : cases) {
        // Zero means the whole block, 4 stores the first four bytes, and 1000 is limited to the
        // block's 10. The save sets the field back to zero, so each round has to set it again.
        dataPARAMS.saveSize = c.saveSize;
        // The fixed ID makes each save replace the one before, which leaves a single resource
        // after the loop.
        short id = 140;
        ASSERT_EQ(SaveData(&block, kLevl, nullptr, &id), noErr);
        EXPECT_EQ(Stored(kLevl, 140), c.stored) << c.saveSize;
        EXPECT_EQ(dataPARAMS.saveSize, 0u);
    }

    // A null block saves nothing; a name without an ID takes the next free ID.
    void* none = nullptr;
    EXPECT_EQ(SaveData(&none, kLevl, "Named"_p, nullptr), noErr);
    EXPECT_EQ(ResCount(kLevl), 1);
    EXPECT_EQ(SaveData(&block, kLevl, "Named"_p, nullptr), noErr);
    // The unnamed resource 140 is not a match for "Named", so it stays, and the new resource gets
    // the first free ID from 128.
    EXPECT_EQ(List(kLevl), (Resources{{140, ""}, {128, "Named"}}));
    DisposeData(&block);
}

TEST_F(ResourceDataTest, AFailedSaveKeepsTheResourceItWouldReplace) {
    Add(kLevl, 128, "Room", "old room");
    Add(kLevl, 129, "Hall", "hall");
    void* block = Block("new");
    // The name is found and taken out, but its new ID is another's.
    short id = 129;
    // Unlike SaveData_ID, this call does not displace the holder of the ID it is given. After the
    // error the old "Room" must be back under 128 with its old data.
    EXPECT_EQ(SaveData(&block, kLevl, "Room"_p, &id), paramErr);
    EXPECT_EQ(Stored(kLevl, 128), "old room");
    EXPECT_EQ(Stored(kLevl, 129), "hall");

    // A read-only file refuses the deletion, and nothing changes.
    ASSERT_EQ(CloseFile(&file), noErr);
    // The third argument, 1 elsewhere, is 0 here to open the file without write access.
    ASSERT_EQ(OpenFile(&file, 0, 0, 0), noErr);
    EXPECT_EQ(SaveData_Name(&block, kLevl, "Room"_p), wrPermErr);
    EXPECT_EQ(DeleteData_ID(kLevl, 129), wrPermErr);
    EXPECT_EQ(ResCount(kLevl), 2);
    EXPECT_EQ(Stored(kLevl, 128), "old room");
    EXPECT_EQ(Stored(kLevl, 129), "hall");
    DisposeData(&block);
}

TEST_F(ResourceDataTest, DeleteDataRemovesOneResourceAndIgnoresMissingOnes) {
    Add(kLevl, 128, "A");
    Add(kLevl, 129, "B");
    // Deleting something that is not there counts as success, so a caller need not look first.
    // DeleteResource differs: it reports a missing resource.
    EXPECT_EQ(DeleteData_ID(kLevl, 300), noErr);
    EXPECT_EQ(DeleteData_Name(kLevl, "Missing"_p), noErr);
    EXPECT_EQ(DeleteData_ID(kLevl, 128), noErr);
    EXPECT_EQ(DeleteData_Name(kLevl, "B"_p), noErr);
    EXPECT_EQ(ResCount(kLevl), 0);
}

TEST_F(ResourceDataTest, LoadDataFindsByNameOrIDAndFillsTheOther) {
    Add(kLevl, 130, "Room", "room data");
    void* block = Block("previous");

    // An ID of zero counts as not given, so the search goes by name and the ID found is written
    // back.
    short id = 0;
    Str255 name = {0};
    CopyString("Room"_p, name);
    ASSERT_EQ(LoadData(&block, kLevl, name, &id), noErr);
    EXPECT_EQ(id, 130);
    EXPECT_EQ(BlockText(block), "room data");

    Str255 nameOut;
    // Here the name is only an output. The junk must not be used for the search, and is replaced
    // by the resource's own name.
    CopyString("junk"_p, nameOut);
    ASSERT_EQ(LoadData_ID(&block, kLevl, 130, nameOut), noErr);
    EXPECT_EQ(PascalText(nameOut), "Room");
    ASSERT_EQ(LoadData_Name(&block, kLevl, "Room"_p), noErr);
    EXPECT_EQ(BlockText(block), "room data");
    EXPECT_EQ(dataPARAMS.homeResFile, file.refNum);

    // Neither a name nor an ID pointer: nothing happens.
    EXPECT_EQ(LoadData(&block, kLevl, nullptr, nullptr), noErr);
    EXPECT_EQ(BlockText(block), "room data");
    DisposeData(&block);
}

TEST_F(ResourceDataTest, SearchingAllFilesTellsWhichFileTheResourceCameFrom) {
    ASSERT_EQ(SwitchFile(&older), noErr);
    Add(kLevl, 128, "Built-in");
    ASSERT_EQ(SwitchFile(&file), noErr);
    Add(kLevl, 129, "Own");

    void* block = nullptr;
    // With reporting off, a failed load returns its code instead of raising a fatal report.
    dataPARAMS.reportErrors = 0;
    EXPECT_EQ(LoadData_Name(&block, kLevl, "Built-in"_p), resNotFound);
    dataPARAMS.searchAllFiles = 1;
    ASSERT_EQ(LoadData_Name(&block, kLevl, "Built-in"_p), noErr);
    EXPECT_EQ(dataPARAMS.homeResFile, older.refNum);
    dataPARAMS.searchAllFiles = 1;
    ASSERT_EQ(LoadData_ID(&block, kLevl, 129, nullptr), noErr);
    EXPECT_EQ(dataPARAMS.homeResFile, file.refNum);
    // Searching the other file must not leave it current, or later calls would act on the wrong
    // file.
    EXPECT_EQ(ResCurrentFile(), file.refNum);

    dataPARAMS.searchAllFiles = 1;
    int32_t* table = nullptr;
    ASSERT_EQ(LoadTable_Long(&table, kLevl, "Built-in"_p), noErr);
    EXPECT_EQ(dataPARAMS.homeResFile, older.refNum);

    // DeleteResource looks in all files too, and writes the file it changed.
    dataPARAMS.searchAllFiles = 1;
    DeleteResource(kLevl, "Built-in"_p, 0);
    ASSERT_EQ(CloseFile(&older), noErr);
    ASSERT_EQ(OpenFile(&older, 0, 1, 0), noErr);
    // Test File still holds resource 129, so a count of zero can only come from the reopened older
    // file.
    EXPECT_EQ(ResCount(kLevl), 0);
    DisposeData(&block);
    DisposeData(reinterpret_cast<void**>(&table));
}

TEST_F(ResourceDataTest, ACallPutsTheOptionsBackToTheirDefaults) {
    Add(kLevl, 128, "Room", std::string(8, 'x'));
    void* block = nullptr;
    int32_t* table = nullptr;
    // The rows depend on their order: the first load fills the block that SaveData stores as 130,
    // and DeleteResource then removes that resource.
    const struct {
        const char* what;
        void (*call)(void**, int32_t**);
    } calls[] = {
        {"LoadData found", [](void** b, int32_t**) { LoadData_ID(b, kLevl, 128, nullptr); }},
        {"LoadData missing", [](void** b, int32_t**) { LoadData_ID(b, kLevl, 999, nullptr); }},
        {"SaveData", [](void** b, int32_t**) { SaveData_ID(b, kLevl, 130, nullptr); }},
        {"DeleteResource", [](void**, int32_t**) { DeleteResource(kLevl, nullptr, 130); }},
        {"LoadTable_Long", [](void**, int32_t** t) { LoadTable_Long(t, kLevl, "Room"_p); }},
    };
    for (const auto& c : calls) {
        // Each option gets a value other than its default, so one that a call fails to put back
        // shows up below.
        dataPARAMS.searchAllFiles = 1;
        dataPARAMS.reportErrors = 0;
        dataPARAMS.saveSize = 3;
        dataPARAMS.centerPict = 1;
        dataPARAMS.pictH = 5;
        dataPARAMS.pictV = 6;
        dataPARAMS.savedID = 77;
        dataPARAMS.homeResFile = 55;
        c.call(&block, &table);
        EXPECT_EQ(dataPARAMS.searchAllFiles, 0) << c.what;
        EXPECT_EQ(dataPARAMS.reportErrors, 1) << c.what;
        EXPECT_EQ(dataPARAMS.saveSize, 0u) << c.what;
        EXPECT_EQ(dataPARAMS.centerPict, 0) << c.what;
        EXPECT_EQ(dataPARAMS.pictH, 0) << c.what;
        EXPECT_EQ(dataPARAMS.pictV, 0) << c.what;
    }
    // The results are left alone by the calls that do not set them.
    EXPECT_EQ(dataPARAMS.savedID, 77);
    DisposeData(&block);
    DisposeData(reinterpret_cast<void**>(&table));
}

TEST_F(ResourceDataTest, AQuietLoadOfAMissingResourceLeavesTheBlockAlone) {
    void* block = Block("kept");
    // Comparing the address as well as the text shows that the block was not swapped for an equal
    // copy.
    void* before = block;
    short id = 200;
    dataPARAMS.reportErrors = 0;
    EXPECT_EQ(LoadData(&block, kLevl, nullptr, &id), resNotFound);
    EXPECT_EQ(block, before);
    EXPECT_EQ(BlockText(block), "kept");
    id = 0;
    dataPARAMS.reportErrors = 0;
    // With no name and a zero ID there is nothing to search for, so the result is -1 and not a
    // resource error code.
    EXPECT_EQ(LoadData(&block, kLevl, nullptr, &id), -1);
    EXPECT_EQ(block, before);
    DisposeData(&block);
}

TEST_F(ResourceDataTest, FatalReportsSayWhatFailedAndWhere) {
    // Two resources share a name for the duplicate check in the last row, which must report the
    // second one, 129.
    Add(kLevl, 128, "Room");
    Add(kLevl, 129, "Room");
    // The rows hold plain function pointers, so their lambdas cannot capture anything. Static
    // variables can be used without a capture.
    static void* block = nullptr;
    static void* someBlock;
    someBlock = Block("x");
    static short zero = 0;
    static short missing = 300;
    // A pointer whose header is not a block's.
    alignas(16) static char notABlock[64] = {0};
    // Pointing into the middle of the array keeps the bytes just before the pointer, where a
    // header is looked for, inside the array and zero.
    static void* fake = notABlock + 32;
    // For a failed load the context gives the type, then the ID after # or the name in quotes,
    // then the current file.
    const struct {
        void (*call)();
        std::string text;
        std::string context;
    } cases[] = {
        {[] { LoadData(&block, kLevl, nullptr, &missing); },
         "Error:  (-192)  A necessary resource was not able to load, because it could not be "
         "found.",
         "levl    #300 - Test File"},
        {[] { LoadData_Name(&block, kLevl, "Nope"_p); },
         "Error:  (-192)  A necessary resource was not able to load, because it could not be "
         "found.",
         "levl    \"Nope\" - Test File"},
        {[] { LoadData(&block, kLevl, nullptr, &zero); },
         "Error:  No name or ID was specified for loading.", "LoadData()"},
        {[] { LoadData_Name(nullptr, kLevl, "Room"_p); },
         "Error:  Tried to pass nil for thePtr to LoadData!", ""},
        {[] { SaveData(nullptr, kLevl, "Room"_p, nullptr); },
         "Error:  Tried to pass nil for thePtr to SaveData!", ""},
        {[] { SaveData(&someBlock, kLevl, nullptr, &zero); },
         "Error:  No name or ID was specified for saving.", "SaveData()"},
        {[] { DeleteResource(kLevl, "Nope"_p, 0); }, "Error:  Couldn't delete the resource.",
         "DeleteResource()"},
        {[] { DisposeData(nullptr); }, "Error:  Tried to pass nil to DisposeData()!", ""},
        {[] { DisposeData(&fake); },
         "Error:  DisposePtr():  Couldn't dispose the pointer!  File:  QN_ProgramUtils", ""},
        {[] {
             int32_t* table = nullptr;
             LoadTable_Long(&table, kLevl, "Nope"_p);
         },
         "Error:  (-192)  A necessary resource was not able to load, because it could not be "
         "found.",
         "LoadTable_Long() - Test File"},
        {[] {
             ResUseFile(9999); // leaves resFNotFound as the last error
             ReportResError("Here()"_p);
         },
         "Error:  (-193)  An unknown resource error has occurred: -193", "Here() - Test File"},
        {[] { CheckDuplicateResources(kLevl); },
         "Error:  A duplicate resource has been encountered!", "'levl'  \"Room\"  129"},
    };
    for (const auto& c : cases) {
        // A new capture for each row means the single report found belongs to that row.
        ErrorCapture capture;
        EXPECT_THROW(c.call(), FatalReportRaised) << c.text;
        ASSERT_EQ(capture.Reports().size(), 1u) << c.text;
        EXPECT_EQ(capture.Reports()[0].text, c.text);
        EXPECT_EQ(capture.Reports()[0].context, c.context);
    }
    // None of the failed loads may have put anything into the block pointer.
    EXPECT_EQ(block, nullptr);
    DisposeData(&someBlock);
}

TEST_F(ResourceDataTest, DuplicatesAreEqualNamesOnly) {
    Add(kLevl, 128, "Room");
    Add(kLevl, 129, "room"); // names compare exactly
    Add(kLevl, 130, "Hall");
    Add(FourCC("pset"), 128, "Room");
    ErrorCapture capture;
    CheckDuplicateResources(kLevl);
    // A type without any resources passes the check too.
    CheckDuplicateResources(FourCC("none"));
    EXPECT_TRUE(capture.Reports().empty());
}

TEST_F(ResourceDataTest, InsertDataOpensAGapOfZeros) {
    void* block = Block("0123456789");
    // The block grows from 10 to 13 bytes and may move, so the gap is compared with the updated
    // block pointer.
    char* gap = static_cast<char*>(InsertData(&block, 4, 3));
    ASSERT_NE(gap, nullptr);
    EXPECT_EQ(gap, static_cast<char*>(block) + 4);
    // The literal is split after the zeros because a following 4 would be read as part of the
    // octal escape. The explicit 13 keeps the string from ending at the first zero.
    EXPECT_EQ(BlockText(block), std::string("0123\0\0\0"
                                            "456789",
                                            13));

    // At either end, and refused outside the block.
    // Each call may move the block: it is made before the block is read.
    char* atEnd = static_cast<char*>(InsertData(&block, 13, 1));
    EXPECT_EQ(atEnd, static_cast<char*>(block) + 13);
    void* atStart = InsertData(&block, 0, 1);
    EXPECT_EQ(atStart, block);
    EXPECT_EQ(GetPtrSize(block), 15u);
    void* before = block;
    // The block now has 10 + 3 + 1 + 1 = 15 bytes, so 16 is the first offset past its end. A
    // refused call leaves the pointer as it was.
    EXPECT_EQ(InsertData(&block, 16, 1), nullptr);
    EXPECT_EQ(InsertData(&block, -1, 1), nullptr);
    EXPECT_EQ(InsertData(&block, 0, -1), nullptr);
    EXPECT_EQ(block, before);
    DisposeData(&block);
}

TEST_F(ResourceDataTest, CheckDataErrorShowsTheCodeAndItsMeaning) {
    ErrorCapture capture;
    CheckDataError(0, "room"_p);
    CheckDataError(-34, "sky map"_p);
    CheckDataError(-108, "hero"_p);
    // Code 0 means success and makes no report, so three calls leave two.
    ASSERT_EQ(capture.Reports().size(), 2u);
    const ErrorReport& full = capture.Reports()[0];
    EXPECT_TRUE(full.alert);
    // The alert is not fatal, so nothing is thrown and the next call still runs.
    EXPECT_FALSE(full.fatal);
    EXPECT_EQ(full.text, "The sky map failed to be saved to the disk.");
    EXPECT_EQ(full.context, "-34   (disk full)");
    EXPECT_EQ(full.button, "OK");
    EXPECT_EQ(capture.Reports()[1].text, "The hero failed to be saved to the disk.");
    // A code without a known meaning is shown as the bare number.
    EXPECT_EQ(capture.Reports()[1].context, "-108");
}

TEST_F(ResourceDataTest, LoadTableLongReadsBigEndianValues) {
    // The length is given because the data starts with a zero byte, which would otherwise end the
    // string at once.
    const std::string bytes("\x00\x00\x00\x01"
                            "\xFF\xFF\xFF\xFF"
                            "\x12\x34\x56\x78"
                            "\xAB\xCD",
                            14);
    Add(FourCC("math"), 128, "SIN Table", bytes);
    Add(FourCC("math"), 129, "Empty", "");
    int32_t* table = reinterpret_cast<int32_t*>(Block("old"));
    ASSERT_EQ(LoadTable_Long(&table, FourCC("math"), "SIN Table"_p), noErr);
    // 14 / 4 gives three whole values, hence 12 bytes.
    ASSERT_EQ(GetPtrSize(table), 12u); // the two trailing bytes are no value
    EXPECT_EQ(table[0], 1);
    EXPECT_EQ(table[1], -1);
    EXPECT_EQ(table[2], 0x12345678);
    ASSERT_EQ(LoadTable_Long(&table, FourCC("math"), "Empty"_p), noErr);
    // An empty resource is not an error: the old block gives way to a table of size zero.
    EXPECT_EQ(GetPtrSize(table), 0u);
    DisposeData(reinterpret_cast<void**>(&table));
}

std::string BigEndian32(uint32_t v) {
    // The highest byte goes first, so 640, or 0x280, becomes 0, 0, 2, 0x80. The casts are needed
    // because a braced list refuses narrowing.
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

TEST_F(ResourceDataTest, GetPictSizeReadsTheImageFrame) {
    // In a PNG the width follows the signature, the chunk length and the chunk type, at offset 16,
    // with the height at offset 20.
    const std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + BigEndian32(13) + "IHDR" +
                            BigEndian32(640) + BigEndian32(480) + std::string(5, '\0');
    // A JPEG has to be walked: the first segment, of length 4, is skipped to reach the frame
    // header. There the height, 0x00C8 or 200, comes before the width, 0x012C or 300.
    const std::string jpeg = std::string("\xFF\xD8\xFF\xE0\x00\x04\x00\x00"
                                         "\xFF\xC0\x00\x11\x08\x00\xC8\x01\x2C",
                                         17) +
                             std::string(12, '\0');
    const OSType pict = FourCC("PICT");
    Add(pict, 128, "Title", png);
    Add(pict, 129, "Sky", jpeg);
    short width = -1;
    short height = -1;
    GetPictSize(pict, "Title"_p, &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    GetPictSize(pict, "Sky"_p, &width, &height);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 200);

    // Every cut of either header is refused without reading past the data.
    Add(pict, 130, "Cut");
    for (const std::string& whole : {png, jpeg}) {
        // The JPEG's size ends with byte 17 and the PNG's with byte 24, so lengths 0 to 16 are too
        // short for both.
        for (size_t length = 0; length < 17; ++length) {
            ResSetData(ResGet(pict, 130, false), whole.data(), length);
            ErrorCapture capture;
            EXPECT_THROW(GetPictSize(pict, "Cut"_p, &width, &height), FatalReportRaised);
            EXPECT_EQ(capture.OnlyText(),
                      "Error:  The picture \"Cut\" is damaged: its size could not be read.");
            // The size is cleared on failure, so a caller cannot go on with the measurements of an
            // earlier picture.
            EXPECT_EQ(width, 0);
            EXPECT_EQ(height, 0);
        }
    }

    ErrorCapture capture;
    EXPECT_THROW(GetPictSize(pict, "Nope"_p, &width, &height), FatalReportRaised);
    // A missing picture gets the report of a failed load, not the one about damage.
    EXPECT_EQ(capture.Reports()[0].context, "PICT    \"Nope\" - Test File");
}

// 'vers' 1: version 1.2.3 beta 4, region 0, "1.2.3b4", "1.2.3b4, Test".
std::string VersData() {
    // Two strings with length bytes, 7 and 13, follow the six fixed bytes. The length bytes stand
    // in literals of their own because a hex escape would take in the digits after it.
    return std::string("\x01\x23\x60\x04\x00\x00", 6) +
           "\x07"
           "1.2.3b4" +
           "\x0D"
           "1.2.3b4, Test";
}

TEST_F(ResourceDataTest, LoadVersionDataReadsTheRecordAndTheLongText) {
    Add(FourCC("vers"), 1, "", VersData());
    NumVersion v = {};
    Str255 longText = {0};
    LoadVersionData(&v, 1, longText);
    EXPECT_EQ(v.majorRev, 1);
    // The two halves of the byte hold one number each: 2 for the minor version and 3 for the bug
    // fix.
    EXPECT_EQ(v.minorAndBugRev, 0x23);
    EXPECT_EQ(v.stage, betaStage);
    EXPECT_EQ(v.nonRelRev, 4);
    EXPECT_EQ(PascalText(longText), "1.2.3b4, Test");

    // A short buffer takes what fits; no record, nothing read.
    Str31 shortText = {0};
    LoadVersionData(&v, 1, shortText);
    EXPECT_EQ(PascalText(shortText), "1.2.3b4, Test");
    ErrorCapture capture;
    LoadVersionData(nullptr, 5, longText);
    EXPECT_TRUE(capture.Reports().empty());
}

TEST_F(ResourceDataTest, ATruncatedVersIsReportedNotReadPast) {
    const std::string whole = VersData();
    Add(FourCC("vers"), 2, "");
    // The whole record has 6 + 8 + 14 = 28 bytes, so lengths 0 to 27 cut it at each possible
    // place, including inside the last string.
    for (size_t length = 0; length < whole.size(); ++length) {
        ResSetData(ResGet(FourCC("vers"), 2, false), whole.data(), length);
        // The nines and the word "unchanged" show that the outputs are written only after the
        // whole record has been found complete.
        NumVersion v = {9, 9, 9, 9};
        Str255 longText;
        CopyString("unchanged"_p, longText);
        ErrorCapture capture;
        EXPECT_THROW(LoadVersionData(&v, 2, longText), FatalReportRaised) << length;
        EXPECT_EQ(capture.OnlyText(), "Error:  The 'vers' resource 2 is damaged.");
        EXPECT_EQ(v.majorRev, 9);
        EXPECT_EQ(PascalText(longText), "unchanged");
    }
}

TEST_F(ResourceDataTest, StringResourcesComeBackAsUTF8) {
    // The first string is put in the file that is not current, so finding it below shows that the
    // search covers the other open file too.
    ASSERT_EQ(SwitchFile(&older), noErr);
    Add(FourCC("STR "), 128, "",
        "\x07"
        "Caf\x8E ok");
    ASSERT_EQ(SwitchFile(&file), noErr);
    Add(FourCC("STR "), 129, "",
        "\x09"
        "short");
    Add(FourCC("STR "), 130, "", "");

    // The byte 0x8E is é in Mac Roman and takes two bytes in UTF-8.
    EXPECT_EQ(CreateCFStringFromStringResource(128), "Café ok");
    // The length byte promises 9 characters but only 5 follow. The next resource has no length
    // byte at all, and 131 does not exist; each gives no string.
    EXPECT_EQ(CreateCFStringFromStringResource(129), std::nullopt);
    EXPECT_EQ(CreateCFStringFromStringResource(130), std::nullopt);
    EXPECT_EQ(CreateCFStringFromStringResource(131), std::nullopt);
}

} // namespace
