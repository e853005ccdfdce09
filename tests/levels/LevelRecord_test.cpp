/*
 * Checks how Level reads a room record, writes it back and turns down a damaged one. The fixture
 * stores piece sets in a resource file, and Room() describes one valid room that the tests alter.
 * LevlBytes turns such a description into record bytes, Add stores them under an id, and Load
 * reads them into a Level. Results are then judged by the cells, by the stored bytes after a save,
 * or by the error reports the fixture captured.
 */
#include <gtest/gtest.h>

#include "engine/core/QN_Packing.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_BigEndian.h"
#include "tests/levels/LevelFixtures.h"
#include "tests/support/ErrorCapture.h"

using namespace level_test;

namespace {

uint16_t Grey(int i) {
    return Pixel16(i * 3, i * 3, i * 3);
}

class Rooms : public LevelFileTest {
protected:
    void SetUp() override {
        // A failed ASSERT in the base SetUp returns from that function alone. The wrapper stops
        // here too, so no sets are added to a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(LevelFileTest::SetUp());
        PsetSpec stone;
        AddSet("Stone", 300, stone, Grey);
        PsetSpec grass;
        // With this base the cells 0x0300 to 0x0303 in Room() are pieces of this set.
        grass.base = 0x0300;
        AddSet("Grass", 301, grass, Grey);
        // A custom file's sets are scrambled with its rooms' key.
        AddSet("Stone C", 302, stone, Grey, nullptr, "Custom"_p);
        AddSet("Grass C", 303, grass, Grey, nullptr, "Custom"_p);
    }

    // A room of 4 x 3 cells, two layers, using both sets.
    static LevlSpec Room(bool scrambledSets = false) {
        LevlSpec room;
        // Cells run row by row, one layer after the other: 12 for layer 0, then 12 for layer 1.
        // Cell 9 of layer 1 is entry 12 + 9 = 21, which holds 0x0203.
        room.cells = {0x0100, 0x0101, 0x0102, 0x0103, 0x0200, 0x0201, 0x0202, 0x0203,
                      0x0300, 0x0301, 0x0302, 0x0303, 0,      0,      0x0101, 0,
                      0,      0,      0,      0,      0,      0x0203, 0,      0};
        room.sets = {"Stone", "Grass"};
        // Only the names differ, so the same cells serve for both kinds of file.
        if (scrambledSets)
            room.sets = {"Stone C", "Grass C"};
        room.extra = {'<', 'd', 'i', 'c', 't', '>'};
        return room;
    }

    // Returns the load's error code instead of asserting, so that tests of refused rooms can use
    // it too. Pass 0 for loadSets when only the record matters.
    OSErr Load(Level& level, int16_t id, uint8_t loadSets = 1) {
        OwnMaps(level);
        SwitchFile(&levels);
        return level.Load_Resource(id, loadSets, 1, nullptr);
    }

    ErrorCapture capture;
};

} // namespace

TEST_F(Rooms, PlainCompressedAndScrambledRoomsSaveTheBytesTheyWereReadFrom) {
    struct Case {
        const char* name;
        int version;
        bool compressed;
        bool scrambled;
        bool extra;
    } cases[] = {
        {"plain", 2, false, false, true},     {"version 1", 1, false, false, true},
        {"no extra", 2, false, false, false}, {"compressed", 2, true, false, true},
        {"scrambled", 2, false, true, true},  {"both", 2, true, true, true},
    };
    int16_t id = 128;
    for (const Case& c : cases) {
        LevlSpec spec = Room(c.scrambled);
        spec.version = c.version;
        if (!c.extra)
            spec.extra.clear();
        std::vector<uint8_t> bytes;
        if (c.compressed) {
            // The engine's packer decides how runs are packed: the stored
            // form comes from a save of the plain room.
            Level made;
            // The seed stays unscrambled even when the case is scrambled, since it is loaded
            // without a key and without its sets. Ids 1000 and 1001 lie clear of the cases' own,
            // which start at 128.
            Add(kLevelType, 1000, "seed", LevlBytes(spec));
            ASSERT_EQ(Load(made, 1000, 0), noErr);
            made.compressed = 1;
            SwitchFile(&levels);
            ASSERT_EQ(made.Save_Resource(1001), noErr);
            // Taken before the clean-up below deletes the record.
            bytes = Stored(kLevelType, 1001);
            SwitchFile(&levels);
            DeleteData_ID(kLevelType, 1000);
            DeleteData_ID(kLevelType, 1001);
        } else {
            bytes = LevlBytes(spec);
        }
        // Scrambling comes after packing, so the "both" case holds scrambled packed bytes.
        if (c.scrambled)
            bytes = Scrambled(bytes, "Custom"_p);
        Add(kLevelType, id, c.name, bytes);

        Level level;
        if (c.scrambled)
            level.SetCryptKey("Custom"_p);
        ASSERT_EQ(Load(level, id), noErr) << c.name << ": " << capture.OnlyText();
        EXPECT_EQ(Text(level.name), c.name);
        EXPECT_EQ(level.numLayers, 2);
        EXPECT_EQ(level.GetPiece(1, 9), 0x0203) << c.name;
        // The handle must exist even when the room has no extra data, with size 0. The 99 matches
        // neither expected size, so a null handle fails the check.
        EXPECT_EQ(level.extraData ? GetHandleSize(level.extraData) : 99u, c.extra ? 6u : 0u);
        SwitchFile(&levels);
        // The record that was read is removed first, so the bytes compared below can only come
        // from the save.
        DeleteData_ID(kLevelType, id);
        ASSERT_EQ(level.Save_Resource(id), noErr);
        EXPECT_EQ(Stored(kLevelType, id), bytes) << c.name;
        ++id;
    }
    EXPECT_TRUE(capture.Reports().empty()) << capture.OnlyText();
}

TEST_F(Rooms, ThePlainLayoutPutsTheSetCountAfterTheCells) {
    Level level;
    // 3 x 2 cells in 2 layers make 12 cells of 2 bytes, the 24 stored at offset 2. With 12 header
    // bytes, one count byte and one 32-byte name the record has 69 bytes, so nothing follows the
    // set name in version 1.
    level.Init(3, 2, 2, 0);
    level.version = 1;
    level.AddPieceSet(P("Stone"));
    CopyString("Tiny"_p, level.name);
    SwitchFile(&levels);
    ASSERT_EQ(level.Save_Resource(140), noErr);
    const std::vector<uint8_t> stored = Stored(kLevelType, 140);
    ASSERT_EQ(stored.size(), 12u + 24 + 1 + 32);
    EXPECT_EQ(GetU32(stored.data() + 2), 24u);
    // The count sits at 12 + 24 = 36. Next comes the name's length byte, 5 for "Stone".
    EXPECT_EQ(stored[36], 1);
    EXPECT_EQ(stored[37], 5);
}

TEST_F(Rooms, CompressedCellsReadAsTheirPlainForm) {
    LevlSpec plain = Room();
    LevlSpec packed = Room();
    packed.compressed = 1; // packed here by literal runs, as any packer may
    Add(kLevelType, 128, "Plain", LevlBytes(plain));
    Add(kLevelType, 129, "Packed", LevlBytes(packed));
    Level a, b;
    ASSERT_EQ(Load(a, 128), noErr);
    ASSERT_EQ(Load(b, 129), noErr);
    for (int l = 0; l < 2; ++l)
        for (long c = 0; c < 12; ++c)
            EXPECT_EQ(a.GetPiece(char(l), c), b.GetPiece(char(l), c));
}

TEST_F(Rooms, RevertRestoresTheCellsAndKeepsTheRest) {
    Add(kLevelType, 128, "Revert", LevlBytes(Room()));
    Level level;
    ASSERT_EQ(Load(level, 128), noErr);
    // Set and handle are remembered by address: a revert that reloaded them could fail the
    // comparisons below.
    PieceSet* stone = level.pset[0];
    const Handle extra = level.extraData;
    level.SetPiece(0, 0, 0x0303);
    level.SetPiece(1, 2, 0);
    SwitchFile(&levels);
    ASSERT_EQ(level.Revert_Resource(), noErr);
    EXPECT_EQ(level.GetPiece(0, 0), 0x0100);
    EXPECT_EQ(level.GetPiece(1, 2), 0x0101);
    EXPECT_EQ(level.pset[0], stone);
    EXPECT_EQ(level.extraData, extra);
}

TEST_F(Rooms, RegisteredAssemblySetsFollowTheRecordsOwn) {
    PsetSpec tools;
    tools.base = 0x0500;
    AddSet("Tools", 304, tools, Grey);
    Add(kLevelType, 128, "Room", LevlBytes(Room()));
    Level level;
    // Registered before the load, which merges these names with the room's own. Grass counts once,
    // giving three sets instead of four.
    level.AddAssemblyPieceSet(P("Tools"));
    level.AddAssemblyPieceSet(P("Grass")); // already named by the room
    ASSERT_EQ(Load(level, 128), noErr);
    ASSERT_EQ(level.numPsets, 3);
    EXPECT_EQ(Text(level.psetName[0]), "Stone");
    EXPECT_EQ(Text(level.psetName[1]), "Grass");
    EXPECT_EQ(Text(level.psetName[2]), "Tools");
}

TEST_F(Rooms, DamagedRoomsAreReportedAndRefusedNeverFatally) {
    auto withBytes = [](std::function<void(std::vector<uint8_t>&)> change) {
        // Starts from a valid record, so the change is the one thing wrong with it.
        std::vector<uint8_t> b = LevlBytes(Room());
        change(b);
        return b;
    };
    // Alters the description before encoding, for damage that leaves the layout itself consistent.
    auto withSpec = [](std::function<void(LevlSpec&)> change) {
        LevlSpec s = Room();
        change(s);
        return LevlBytes(s);
    };
    // Offsets: L at 2, sizes at 6, 8, 10, cells at 12 (48 bytes), set count at 60.
    struct Case {
        // Also the resource's name. As for the sizes used below, 11 bytes is one short of the
        // header, 80 leaves 19 of the 64 name bytes, and L has to be 4 x 3 x 2 x 2 = 48, so 50 and
        // 46 both miss.
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"shorter than its header", withBytes([](auto& b) { b.resize(11); })},
        {"cells past the end", withBytes([](auto& b) { b.resize(40); })},
        {"no set count", withBytes([](auto& b) { b.resize(60); })},
        {"names past the end", withBytes([](auto& b) { b.resize(80); })},
        {"no sky name", withBytes([](auto& b) { b.resize(61 + 64 + 10); })},
        {"L larger than the cells", withBytes([](auto& b) { Put32(b, 2, 50); })},
        {"L smaller than the cells", withBytes([](auto& b) { Put32(b, 2, 46); })},
        {"L past the record", withBytes([](auto& b) { Put32(b, 2, 0x7FFFFFF0); })},
        {"width zero", withBytes([](auto& b) { Put16(b, 6, 0); })},
        {"height negative", withBytes([](auto& b) { Put16(b, 8, 0xFFFF); })},
        {"no layers", withBytes([](auto& b) { Put16(b, 10, 0); })},
        {"too many layers", withBytes([](auto& b) { Put16(b, 10, 300); })},
        {"more than 11 sets", withSpec([](auto& s) {
             // Ten more on top of Stone and Grass make 12.
             for (int i = 0; i < 10; ++i)
                 s.sets.push_back("Extra " + std::to_string(i));
         })},
        {"negative set count", withBytes([](auto& b) { b[60] = 0x80; })},
        {"name longer than 31", withBytes([](auto& b) { b[61] = 40; })},
        {"packed length disagrees",
         [] {
             LevlSpec s = Room();
             s.compressed = 1;
             std::vector<uint8_t> b = LevlBytes(s);
             // 3 x 3 cells in 2 layers need 36 bytes, but the data unpacks to 48.
             Put16(b, 6, 3); // the cells are packed for 4 x 3, the header says 3 x 3
             return b;
         }()},
        {"packed data cut", withBytes([](auto& b) {
             // The L of 6 covers the four-byte plain length at 12 and two bytes of packed data, at
             // 16 and 17.
             b[1] = 1;
             Put32(b, 2, 6);
             Put32(b, 12, 48); // claims 48 bytes, packs only a literal of 1
             b[16] = 0;
         })},
        {"a cell of no set", withSpec([](auto& s) { s.cells[3] = 0x0900; })},
        {"a set index of -1 on layer 1", withSpec([](auto& s) { s.cells[20] = 0x4000; })},
    };
    int16_t id = 128;
    for (const Case& c : cases) {
        Add(kLevelType, id, c.what, c.bytes);
        Level level;
        const size_t before = capture.Reports().size();
        // If Load throws, err keeps noErr and the next check fails as well.
        OSErr err = noErr;
        EXPECT_NO_THROW(err = Load(level, id)) << c.what;
        EXPECT_NE(err, noErr) << c.what;
        ASSERT_GT(capture.Reports().size(), before) << c.what;
        for (size_t i = before; i < capture.Reports().size(); ++i)
            EXPECT_FALSE(capture.Reports()[i].fatal) << c.what;
        // A refused room must leave no cells behind, so even cell 0 reads as 0xFFFF.
        EXPECT_EQ(level.numPieces, 0) << c.what;
        EXPECT_EQ(level.GetPiece(0, 0), 0xFFFF) << c.what;
        ++id;
    }
}

TEST_F(Rooms, ARoomSmallerThanTheViewIsRefused) {
    APPL.gameWidth = 40; // 4 cells of 8 pixels are 32
    // The room is 3 x 8 = 24 pixels high, so the width alone causes the refusal.
    APPL.gameHeight = 16;
    Add(kLevelType, 128, "Small", LevlBytes(Room()));
    Level level;
    EXPECT_EQ(Load(level, 128), kLevelDamagedErr);
    EXPECT_NE(capture.Reports().back().context.find("smaller than the view"), std::string::npos);
    APPL.gameWidth = 32; // exactly the size of the view is fine
    // The same Level is used again: an earlier refusal must not spoil a later load.
    EXPECT_EQ(Load(level, 128), noErr);
}

TEST_F(Rooms, RevertingFromARecordOfOtherSizesIsRefused) {
    Add(kLevelType, 128, "Room", LevlBytes(Room()));
    Level level;
    ASSERT_EQ(Load(level, 128), noErr);
    LevlSpec wider = Room();
    wider.sizeX = 5;
    // 5 x 3 cells in 2 layers are 30, so the new record is valid in itself and differs only from
    // the loaded room's size.
    wider.cells.resize(30);
    SwitchFile(&levels);
    DeleteData_ID(kLevelType, 128);
    Add(kLevelType, 128, "Room", LevlBytes(wider));
    SwitchFile(&levels);
    EXPECT_EQ(level.Revert_Resource(), kLevelDamagedErr);
    EXPECT_EQ(level.sizeX, 4); // untouched
    EXPECT_EQ(level.GetPiece(0, 0), 0x0100);
}

TEST_F(Rooms, RoomsWithTooManySetsWithTheAssemblySetsAreRefused) {
    LevlSpec crowded = Room();
    for (int i = 0; i < 9; ++i)
        crowded.sets.push_back("Extra " + std::to_string(i));
    // Empty cells name no set, which leaves the number of sets as the reason for refusal: 2 + 9 =
    // 11 is still allowed, and Tools makes 12.
    crowded.cells.assign(24, 0);
    Add(kLevelType, 128, "Crowded", LevlBytes(crowded));
    Level level;
    level.AddAssemblyPieceSet(P("Tools"));
    EXPECT_EQ(Load(level, 128), kLevelDamagedErr);
    EXPECT_FALSE(capture.Reports().back().fatal);
}
