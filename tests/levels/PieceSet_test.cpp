/*
 * Tests piece sets from their numbering and record format up to the way a Level loads, shares and
 * drops them. The record tests pass hand-built bytes straight to ReadRecord, while the fixture
 * tests store sets, pictures and rooms in a levels file and load a room, which pulls in the sets
 * it names. Results show in the return code, in the reports gathered by ErrorCapture and in the
 * question asked about a set that can't be used, whose answer a test may preset. Loaded sets are
 * shared through the global psetLIST, so the order of loading and disposing matters.
 */
#include "engine/levels/QN_PieceSet.h"

#include <gtest/gtest.h>

#include "engine/graphics/QN_PictureFiles.h"
#include "engine/levels/QN_Level.h"
#include "tests/levels/LevelFixtures.h"
#include "tests/support/ErrorCapture.h"

using namespace level_test;

namespace {

class PieceSets : public LevelFileTest {
protected:
    // A room of 4 x 3 cells and two layers naming the sets.
    void AddRoom(int16_t id, const std::string& name, const std::vector<std::string>& sets,
                 const std::vector<uint16_t>& cells = {}, ConstStringPtr key = nullptr) {
        LevlSpec room;
        room.sets = sets;
        room.cells = cells;
        // With a key the record is stored scrambled, as the rooms of the built-in levels file are;
        // without one it is stored plain.
        Add(kLevelType, id, name, key ? Scrambled(LevlBytes(room), key) : LevlBytes(room));
    }

    // The levels file is made current before the load, so that the room's id is looked up there.
    OSErr LoadRoom(Level& level, int16_t id) {
        OwnMaps(level);
        SwitchFile(&levels);
        return level.Load_Resource(id, 1, 1, nullptr);
    }

    // One capture lasts for the whole test, so reports from several loads add up.
    ErrorCapture capture;
};

uint16_t Red(int) {
    return Pixel16(31, 0, 0);
}

// Looks for part of a text in any report, so a test need not know what else was reported or in
// which order.
bool HasReport(const ErrorCapture& capture, const std::string& part) {
    for (const ErrorReport& r : capture.Reports())
        if (r.text.find(part) != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST(PieceSetNumbers, GlobalAndLocalNumbersRoundTrip) {
    PieceSet set;
    set.basePiece = 0x0102;
    set.piecesH = 3;
    set.piecesV = 2;
    // Global numbers form a grid 256 columns wide, with the row in the high byte. Local piece 4 in
    // three columns is row 1, column 1, so 0x0102 + 0x0100 + 1 = 0x0203.
    EXPECT_EQ(set.GlobalPiece(4), 0x0203);
    EXPECT_EQ(set.LocalPiece(0x0203), 4);
    for (uint16_t i = 0; i < 6; ++i)
        EXPECT_EQ(set.LocalPiece(set.GlobalPiece(i)), i);
    set.pieceWidth = 8;
    set.pieceHeight = 8;
    // The rectangles are worked out from the grid and the piece size, so both have to be set
    // before this call.
    set.SetPieceRects();
    const Rect r = set.PieceRect(4);
    EXPECT_EQ(r.left, 8);
    EXPECT_EQ(r.top, 8);
    EXPECT_EQ(r.right, 16);
    EXPECT_EQ(r.bottom, 16);
}

// Version 1 has one layer for the whole set, version 2 a layer per piece, and version 3 adds
// animation. The unknown versions 0 and 4 raise an alert and are then read as version 3.
TEST(PieceSetRecords, EachVersionFillsItsTables) {
    ErrorCapture capture;
    struct Case {
        int version;
        bool alert;
    } cases[] = {{1, false}, {2, false}, {3, false}, {0, true}, {4, true}};
    for (const Case& c : cases) {
        PsetSpec spec;
        spec.version = c.version;
        spec.singleLayer = 5;
        spec.mask = {1, 2, 3, 4, 5, 6, 7, 8};
        spec.prop = {1, 2, 0, 9, 1, 1, 1, 7};
        spec.layer = {3, 3, 4, 4, 5, 5, 6, 6};
        spec.next = {0x0101, 0x0100, 0, 0, 0, 0, 0, 0};
        spec.delay = {4, 6, 0, 0, 0, 0, 0, 0};
        const std::vector<uint8_t> bytes = PsetBytes(spec);
        PieceSet set;
        const size_t before = capture.Reports().size();
        ASSERT_EQ(set.ReadRecord(bytes.data(), bytes.size()), noErr) << c.version;
        EXPECT_EQ(capture.Reports().size() - before, c.alert ? 1u : 0u) << c.version;
        ASSERT_EQ(set.numPieces, 8);
        EXPECT_EQ(set.maskTable[7], 8);
        EXPECT_EQ(set.propTable[3], 9);
        // The single layer is 5 and the per-piece entry is 4, so the value shows which of the two
        // was used.
        EXPECT_EQ(set.layerTable[2], c.version == 1 ? 5 : 4);
        const bool animated = c.version != 1 && c.version != 2;
        EXPECT_EQ(set.animTable[0], animated ? 0x0101 : 0);
        EXPECT_EQ(set.animDelay[1], animated ? 6 : 0);
        // The running delay starts out equal to the delay in the record.
        EXPECT_EQ(set.curAnimDelay[1], animated ? 6 : 0);
        EXPECT_EQ(set.version, c.alert ? 3 : c.version);
    }
    // The first three cases raise nothing, so report 0 belongs to version 0, and its context is
    // that number.
    EXPECT_NE(capture.Reports()[0].text.find("Version is invalid for pset"), std::string::npos);
    EXPECT_EQ(capture.Reports()[0].context, "0");
}

TEST(PieceSetRecords, DamagedRecordsAreRefused) {
    ErrorCapture capture;
    // The first function changes fields before the bytes are built. The second changes the
    // finished bytes, for damage such as a wrong length.
    auto damage = [](std::function<void(PsetSpec&)> change,
                     std::function<void(std::vector<uint8_t>&)> cut = nullptr) {
        PsetSpec spec;
        change(spec);
        std::vector<uint8_t> bytes = PsetBytes(spec);
        if (cut)
            cut(bytes);
        return bytes;
    };
    // The length must fit exactly, so one byte too many is refused like one too few. With base
    // 0x01FE the four columns would be 0xFE, 0xFF, 0x100 and 0x101, spilling into the next row's
    // numbers; with base 0xFF00 the second row would start at 0x10000, which 16 bits can't hold.
    const std::vector<std::vector<uint8_t>> records = {
        {},
        damage([](PsetSpec&) {}, [](std::vector<uint8_t>& b) { b.resize(8); }),
        damage([](PsetSpec&) {}, [](std::vector<uint8_t>& b) { b.pop_back(); }),
        damage([](PsetSpec&) {}, [](std::vector<uint8_t>& b) { b.push_back(0); }),
        damage([](PsetSpec& s) { s.pieceWidth = 0; }),
        damage([](PsetSpec&) {}, [](std::vector<uint8_t>& b) { b[4] = 0xFE; }), // rows -2
        damage([](PsetSpec& s) { s.base = 0x01FE; }),   // 4 columns past column 255
        damage([](PsetSpec& s) { s.base = 0xFF00; }),   // 2 rows past piece 65535
        damage([](PsetSpec& s) { s.next = {0x0104}; }), // a column past the set
    };
    for (size_t i = 0; i < records.size(); ++i) {
        PieceSet set;
        const size_t before = capture.Reports().size();
        EXPECT_EQ(set.ReadRecord(records[i].data(), records[i].size()), kPieceSetDamagedErr) << i;
        // A refused record leaves the set without pieces. Its single report is not fatal, so the
        // caller can carry on without the set.
        EXPECT_EQ(set.numPieces, 0) << i;
        EXPECT_EQ(capture.Reports().size(), before + 1) << i;
        EXPECT_FALSE(capture.Reports().back().fatal);
    }
}

TEST_F(PieceSets, RecordsRoundTripByteForByteAtVersionThree) {
    for (bool scrambled : {false, true}) {
        PsetSpec spec;
        // A negative value and one above 255 show that masks survive as signed 16-bit numbers.
        spec.mask = {1, -2, 300, 4, 5, 6, 7, 8};
        spec.prop = {1, 2, 3, 4, 5, 6, 7, 9};
        spec.layer = {0, 1, 2, 3, 4, 5, 6, 7};
        spec.next = {0x0101, 0x0102, 0x0100, 0, 0x0203, 0, 0, 0};
        spec.delay = {1, 2, 3, 0, 9, 0, 0, 0};
        spec.isPrivate = 1;
        std::vector<uint8_t> bytes = PsetBytes(spec);
        if (scrambled)
            bytes = Scrambled(bytes, "Sesam"_p);
        // Each pass has its own id and name, so the second can't pick up the record of the first.
        const int16_t id = scrambled ? 201 : 200;
        const std::string name = scrambled ? "Locked" : "Plain";
        Add(kPieceSetType, id, name, bytes);

        PieceSet* set = new PieceSet;
        // The key must be in place before the load. Saving needs it too, since the stored bytes
        // are compared in their scrambled form.
        if (scrambled)
            CopyString("Sesam"_p, set->cryptKey);
        ASSERT_EQ(set->Load_Resource(P(name), nullptr, nullptr, 0), noErr);
        // The set was found by name but remembers its id, and the record is later expected under
        // that same id.
        EXPECT_EQ(set->resID, id);
        EXPECT_EQ(set->dataSize, bytes.size());
        SwitchFile(&levels);
        ASSERT_EQ(set->Save_Resource(), noErr);
        EXPECT_EQ(Stored(kPieceSetType, id), bytes) << name;
        set->Release();
    }
}

// The room names a set that has no record in the levels file, so the level turns to psetFolder.
// This is a normal path and must not raise a report.
TEST_F(PieceSets, AMissingRecordFallsBackToTheSetFileQuietly) {
    Level level;
    FileClass folder;
    // The local FileClass hides the fixture's member of the same name, hence the explicit this.
    ASSERT_EQ(FSSpecFromPath(this->folder.Path(), &folder.spec), noErr);
    folder.GetInfo();
    level.psetFolder = &folder;
    OwnMaps(level);
    // The set exists only as its files.
    PieceSet made;
    made.basePiece = 0x0100;
    made.pieceWidth = made.pieceHeight = 8;
    made.piecesH = 2;
    made.piecesV = 1;
    made.SetPieceRects();
    // No record is read here, so the tables have to be given their two entries by hand before
    // values are written.
    made.maskTable.ManualInit(2);
    made.propTable.ManualInit(2);
    made.layerTable.ManualInit(2);
    made.animTable.ManualInit(2);
    made.animDelay.ManualInit(2);
    made.propTable[0] = made.propTable[1] = 1;
    made.maskTable[1] = 7;
    // The set file, the picture and the room are tied together by this name alone.
    CopyString("Disk"_p, made.name);
    FileClass setFile;
    ASSERT_EQ(made.Save(&setFile, &folder), noErr);
    const std::vector<uint8_t> png = PicturePNG(16, 8, [](int, int) { return Pixel16(0, 31, 0); });
    Picture** picture = NewPicture(png.data(), png.size());
    ASSERT_EQ(SavePictFile(picture, "Disk"_p, &folder), noErr);
    DisposePicture(picture);

    AddRoom(128, "Room", {"Disk"}, {0x0101});
    SwitchFile(&levels);
    ASSERT_EQ(level.Load_Resource(128, 1, 1, nullptr), noErr);
    EXPECT_TRUE(capture.Reports().empty()) << capture.OnlyText();
    ASSERT_NE(level.pset[0], nullptr);
    // The set's table is indexed by local number, the level's by global number: local piece 1 with
    // base 0x0100 becomes 0x0101.
    EXPECT_EQ(level.maskTable[0x0101], 7);
    EXPECT_EQ(GetPixelValue(*level.pset[0]->pict, 3, 3), Pixel16(0, 31, 0));
    // Locals are destroyed in reverse order, so folder goes before level. Disposing here happens
    // while psetFolder still points to a living object.
    level.Dispose();
}

// The second room finds the set already in psetLIST and adds to its count without reading another
// copy. The picture stays while one level still holds the set, and the last Dispose takes the set
// off the list.
TEST_F(PieceSets, SetsAreSharedBetweenLevelsWithACount) {
    PsetSpec spec;
    AddSet("Shared", 300, spec, Red);
    AddRoom(128, "One", {"Shared"});
    AddRoom(129, "Two", {"Shared"});
    Level one, two;
    ASSERT_EQ(LoadRoom(one, 128), noErr);
    ASSERT_EQ(LoadRoom(two, 129), noErr);
    EXPECT_EQ(one.pset[0], two.pset[0]);
    EXPECT_EQ(one.pset[0]->Count(), 2);
    EXPECT_EQ(psetLIST.Count(), 1);
    one.Dispose();
    EXPECT_EQ(psetLIST.Count(), 1);
    EXPECT_EQ(two.pset[0]->Count(), 1);
    EXPECT_NE(two.pset[0]->pict, nullptr);
    two.Dispose();
    EXPECT_EQ(psetLIST.Count(), 0);
}

// In a custom room a private set loads only if the level has registered its name as an assembly
// set. Otherwise it is handled like a missing one.
TEST_F(PieceSets, APrivateSetNeedsAssemblyInACustomRoom) {
    PsetSpec spec;
    spec.isPrivate = 1;
    AddSet("Secret", 300, spec, Red);
    AddRoom(128, "Custom", {"Secret"}, {0x0101, 0x0102});
    {
        Level level;
        ASSERT_EQ(LoadRoom(level, 128), noErr);
        // The alert, then the removal question (answered OK): the set and
        // its pieces are gone.
        EXPECT_TRUE(HasReport(capture, "This is not an assembly piece set!"));
        EXPECT_TRUE(Asked("could not be found"));
        EXPECT_EQ(level.numPsets, 0);
        EXPECT_EQ(level.GetPiece(0, 0), 0);
        // Removing the set altered the room, so it counts as changed although nobody edited it.
        EXPECT_EQ(level.changed, 1);
    }
    {
        Level level;
        // The name has to be registered before the load, because the check is made there.
        level.AddAssemblyPieceSet(P("Secret"));
        ASSERT_EQ(LoadRoom(level, 128), noErr);
        EXPECT_EQ(level.numPsets, 1);
        EXPECT_EQ(level.GetPiece(0, 0), 0x0101);
    }
    {
        // From the built-in levels file (scrambled with its key) a private
        // set is allowed.
        AddSet("Own Secret", 301, spec, Red, nullptr, builtInCryptKEY);
        AddRoom(129, "Built In", {"Own Secret"}, {0x0101}, builtInCryptKEY);
        // A room counts as built-in when it comes from the file with this reference number, so it
        // must be set before the load.
        builtInRefNUM = levels.refNum;
        Level level;
        ASSERT_EQ(LoadRoom(level, 129), noErr);
        EXPECT_EQ(level.builtIn, 1);
        EXPECT_EQ(level.numPsets, 1);
        EXPECT_EQ(level.GetPiece(0, 0), 0x0101);
    }
}

// Under the default answer the load still returns noErr: the set is dropped, its pieces are
// cleared and an alert tells of it.
TEST_F(PieceSets, AMissingSetAsksToBeRemoved) {
    AddRoom(128, "Lost", {"Nowhere"}, {0x0101});
    Level level;
    ASSERT_EQ(LoadRoom(level, 128), noErr);
    EXPECT_TRUE(Asked("The piece set \"Nowhere\" could not be found."));
    EXPECT_TRUE(HasReport(capture, "Some pieces were removed"));
    EXPECT_EQ(level.numPsets, 0);
    EXPECT_EQ(level.GetPiece(0, 0), 0);
}

// The refusal by ReadRecord does not stop the room. After the report of damage the set is treated
// as missing and removed, and no report on the way may be fatal.
TEST_F(PieceSets, ASetThatAnimatesPastItselfIsRefusedAndRemoved) {
    PsetSpec spec;
    spec.next = {0x0104}; // a column past the set's four
    AddSet("Broken", 300, spec, Red);
    AddRoom(128, "Room", {"Broken"}, {0x0101});
    Level level;
    ASSERT_EQ(LoadRoom(level, 128), noErr);
    EXPECT_TRUE(HasReport(capture, "The piece set \"Broken\" is damaged."));
    EXPECT_TRUE(Asked("could not be found"));
    for (const ErrorReport& r : capture.Reports())
        EXPECT_FALSE(r.fatal);
    EXPECT_EQ(level.numPsets, 0);
    EXPECT_EQ(level.GetPiece(0, 0), 0);
}

TEST_F(PieceSets, KeepingAMissingSetAbandonsTheRoom) {
    AddRoom(128, "Lost", {"Nowhere"}, {0x0101});
    // Answer 0 declines the removal. The load then gives up with -1 and leaves no cells, where the
    // default answer would have kept the room.
    answer = 0;
    Level level;
    EXPECT_EQ(LoadRoom(level, 128), -1);
    EXPECT_EQ(level.NumPieces(), 0);
    EXPECT_TRUE(Asked("could not be found"));
}

TEST_F(PieceSets, PoolPixMapsRunOut) {
    PsetSpec a, b;
    // Keeps the numbers of the two sets apart, so the shortage of maps is the only trouble.
    b.base = 0x0300;
    AddSet("A", 300, a, Red);
    AddSet("B", 301, b, Red);
    AddRoom(128, "Two Sets", {"A", "B"});
    Level level;
    level.pieceWidth = level.pieceHeight = 8;
    // One map for two sets: the first set takes it and the second finds none free.
    level.NewPixMap(64, 64, 1); // a pool of one
    SwitchFile(&levels);
    // A custom room fails alone...
    EXPECT_EQ(level.Load_Resource(128, 1, 1, nullptr), memFullErr);
    EXPECT_TRUE(HasReport(capture, "No more available PixMaps!"));
    EXPECT_FALSE(capture.Reports().back().fatal);
    // ...the game's own rooms end the program.
    AddSet("A2", 302, a, Red, nullptr, builtInCryptKEY);
    AddSet("B2", 303, b, Red, nullptr, builtInCryptKEY);
    AddRoom(129, "Two Own Sets", {"A2", "B2"}, {}, builtInCryptKEY);
    // From here on the same file counts as the built-in one, which turns the same shortage into a
    // fatal report.
    builtInRefNUM = levels.refNum;
    SwitchFile(&levels);
    EXPECT_THROW(level.Load_Resource(129, 1, 1, nullptr), FatalReportRaised);
    level.Dispose();
    // The map is destroyed only after Dispose has let go of the sets, and is taken off the list
    // first so that no dangling handle stays there.
    PixMapHandle pm = level.levelPixMaps.FirstItem();
    level.levelPixMaps.RemoveItem(pm);
    DestroyPixMap(&pm);
}

TEST_F(PieceSets, LevelsNameSetsOnceAndAssemblySetsUpToTen) {
    Level level;
    EXPECT_EQ(level.AddPieceSet(P("Stone")), 1);
    // The result tells whether the name was added. Names are compared with regard to case, so
    // "stone" below is a second set.
    EXPECT_EQ(level.AddPieceSet(P("Stone")), 0);
    EXPECT_EQ(level.AddPieceSet(P("stone")), 1);
    EXPECT_EQ(level.numPsets, 2);
    for (int i = 0; i < 10; ++i)
        level.AddAssemblyPieceSet(P("Asm " + std::to_string(i)));
    EXPECT_EQ(level.numAssembly, 10);
    // "Asm 0" is already registered, yet the call is fatal: a full list is refused even for a name
    // it holds.
    EXPECT_THROW(level.AddAssemblyPieceSet(P("Asm 0")), FatalReportRaised);
    EXPECT_EQ(capture.OnlyText(), "Error:  Can't add any more assembly piece sets.");
}

TEST_F(PieceSets, PropertiesFromPixelsAndTheGamesHook) {
    PsetSpec spec;
    spec.columns = 3;
    spec.rows = 1;
    // Piece 0 all white, piece 1 no white, piece 2 half white.
    Add(kPieceSetType, 300, "Props", PsetBytes(spec));
    // Piece 2 covers columns 16 to 23 and white begins at 20, so exactly half of it is white. No
    // white pixel gives 1, all white gives 0 and a mixture gives 2.
    Add(FourCC("PICT"), 300, "Props", PicturePNG(24, 8, [](int x, int) {
            return x < 8 || (x >= 20) ? uint16_t(0x7FFF) : Pixel16(3, 4, 5);
        }));
    Level level;
    OwnMaps(level);
    PieceSet* set = new PieceSet;
    ASSERT_EQ(set->Load_Resource(P("Props"), nullptr, &level, 0), noErr);
    EXPECT_EQ(set->CalcPieceProp(0), 0);
    EXPECT_EQ(set->CalcPieceProp(1), 1);
    EXPECT_EQ(set->CalcPieceProp(2), 2);
    // A result of -1 hands the decision back to the pixel count, so piece 1 gets 7 while piece 2
    // keeps 2.
    APPL.hooks.CalcCustomPieceProp = [](PieceSet*, uint16_t piece) -> int32_t {
        return piece == 1 ? 7 : -1;
    };
    EXPECT_EQ(set->CalcPieceProp(1), 7);
    EXPECT_EQ(set->CalcPieceProp(2), 2);
    // The hook sits in the global APPL and would otherwise still be called in later tests.
    APPL.hooks.CalcCustomPieceProp = nullptr;
    set->Dispose(&level);
    set->Release();
}

// Both grids hold twelve pieces, so copying the tables straight across would give the right length
// but wrong places. New piece 3 is row 1, column 0, which was piece 4 and must read 104, not 103.
// The old fourth column is lost and the new fourth row is zero.
TEST(PieceSetResize, PiecesInBothGridsKeepTheirValues) {
    PieceSet set;
    set.basePiece = 0x0100;
    set.pieceWidth = set.pieceHeight = 8;
    set.piecesH = 4;
    set.piecesV = 3;
    set.SetPieceRects();
    for (Array<short>* t : {&set.maskTable, &set.propTable})
        t->ManualInit(12);
    set.layerTable.ManualInit(12);
    set.animTable.ManualInit(12);
    set.animDelay.ManualInit(12);
    set.curAnimDelay.ManualInit(12);
    for (int i = 0; i < 12; ++i) {
        set.maskTable[uint32_t(i)] = short(100 + i);
        set.layerTable[uint32_t(i)] = char(i);
    }
    set.Resize(3, 4, nullptr);
    ASSERT_EQ(set.numPieces, 12);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column) {
            const uint32_t i = uint32_t(row * 3 + column);
            EXPECT_EQ(set.maskTable[i], row < 3 ? 100 + row * 4 + column : 0) << row << column;
            EXPECT_EQ(set.layerTable[i], row < 3 ? row * 4 + column : 0);
        }
    EXPECT_EQ(set.curAnimDelay.Size(), 12u);
    EXPECT_EQ(set.rect.Size(), 12u);
}
