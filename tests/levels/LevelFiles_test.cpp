/*
 * Saves levels and piece sets as property list files in a temporary folder, reads them back and
 * compares the fields. The fixture supplies the folder as dir, which the save calls take as their
 * destination and the set loads reach through psetFolder. Several tests go round in a loop: save
 * an object, open its file as a bare property list, change or remove a key, write it back and load
 * or save again. Others send saves to links, a pipe and a full disk, write a set's pictures out as
 * picture files, and cut a definition from a header text.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/QN_PLISTs.h"
#include "engine/core/QN_TextBuffer.h"
#include "engine/graphics/QN_PictureFiles.h"
#include "engine/levels/QN_Level.h"
#include "tests/levels/LevelFixtures.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/FullDisk.h"
#include "tests/support/SaveTargets.h"

using namespace level_test;

namespace {

// Adds to the level fixture a file record for the temporary folder and an error capture, so that a
// test can save into the folder and then check what was reported.
class EditorFiles : public LevelFileTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LevelFileTest::SetUp());
        ASSERT_EQ(FSSpecFromPath(folder.Path(), &dir.spec), noErr);
        dir.GetInfo();
    }

    // A level of 2 layers of 4 x 3 cells naming two sets and a sky.
    static void Fill(Level& level) {
        // Layer 0 repeats 0x0100 to 0x0103 along each row of four. Layer 1 is empty but for 0x0301
        // in cell 5, so a mix-up of layers or cells shows in a comparison.
        level.pieceWidth = level.pieceHeight = 8;
        CopyString("Editor Room"_p, level.name);
        level.AddPieceSet(P("Stone"));
        level.AddPieceSet(P("Grass"));
        // The sets are added first because their count, numPsets, is an argument here.
        level.Init(4, 3, 2, level.numPsets);
        for (long c = 0; c < 12; ++c) {
            level.SetPiece(0, c, uint16_t(0x0100 + c % 4));
            level.SetPiece(1, c, c == 5 ? 0x0301 : 0);
        }
        CopyString("Dusk"_p, level.skyMap.name);
    }

    // The property list of a file of the folder.
    void ReadPlist(const std::string& name, PlistTag* root) {
        // The children loaded into root stay with the caller, who frees them with DeleteChildren
        // or by handing root to WritePlist.
        FileClass file;
        ASSERT_EQ(FindFile(&file, P(name), &dir, kAnyTypeCreator, kAnyTypeCreator, 1), noErr);
        ASSERT_EQ(OpenFile(&file, 1, 0, 1), noErr);
        ASSERT_EQ(root->LoadFile(&file), noErr);
        CloseFile(&file);
    }

    // Writes root over a file of the folder and releases its children.
    void WritePlist(const std::string& name, PlistTag* root) {
        FileClass file;
        ASSERT_EQ(FindFile(&file, P(name), &dir, kAnyTypeCreator, kAnyTypeCreator, 1), noErr);
        ASSERT_EQ(OpenFile(&file, 1, 1, 1), noErr);
        ASSERT_EQ(root->SaveFile(&file), noErr);
        CloseFile(&file);
        // Leaves root empty, so the caller can pass the same tag to ReadPlist again.
        root->DeleteChildren();
    }

    FileClass dir;
    ErrorCapture capture;
};

} // namespace

TEST_F(EditorFiles, LevelFilesRoundTripAndKeepOtherKeys) {
    Level saved;
    Fill(saved);
    FileClass file;
    ASSERT_EQ(saved.Save(&file, &dir), noErr);

    PlistTag root;
    ReadPlist("Editor Room.plist", &root);
    Ptr pieces = nullptr;
    int32_t length = 0;
    ASSERT_EQ(root.GetData("Pieces", &pieces, &length), noErr);
    // 4 x 3 cells on 2 layers at 2 bytes each make 48 bytes.
    EXPECT_EQ(length, 48);
    DisposePtr(pieces);
    Str255 sky;
    root.GetString("Sky Map", sky, 0);
    EXPECT_EQ(Text(sky), "Dusk");
    // A key of someone else's stays; the set list is replaced whole.
    root.SetString("Author", "Somebody");
    // Adds a third child beside Stone and Grass. The next save must drop it, which brings the
    // count checked below back to 2.
    root.FindDictionary("Piece Sets", 1)->NewTag("string", "Stale", "");
    ASSERT_NO_FATAL_FAILURE(WritePlist("Editor Room.plist", &root));
    ASSERT_EQ(saved.Save(&file, &dir), noErr);
    ReadPlist("Editor Room.plist", &root);
    Str255 author = {0};
    root.GetString("Author", author, 0);
    EXPECT_EQ(Text(author), "Somebody");
    EXPECT_EQ(root.FindDictionary("Piece Sets", 0)->NumChildren(), 2);
    root.DeleteChildren();

    Level loaded;
    loaded.pieceWidth = loaded.pieceHeight = 8;
    ASSERT_EQ(loaded.Load(&file, 0, 1, "Editor Room"_p), noErr);
    EXPECT_EQ(loaded.sizeX, 4);
    EXPECT_EQ(loaded.numLayers, 2);
    ASSERT_EQ(loaded.numPsets, 2);
    EXPECT_EQ(Text(loaded.psetName[1]), "Grass");
    for (long c = 0; c < 12; ++c) {
        EXPECT_EQ(loaded.GetPiece(0, c), saved.GetPiece(0, c));
        EXPECT_EQ(loaded.GetPiece(1, c), saved.GetPiece(1, c));
    }
    // With init clear only the cells come back.
    loaded.SetPiece(1, 5, 0);
    // Remembers the set pointer, since Revert must restore the cells without replacing the set
    // entry.
    PieceSet* kept = loaded.pset[0];
    ASSERT_EQ(loaded.Revert(&file), noErr);
    EXPECT_EQ(loaded.GetPiece(1, 5), 0x0301);
    EXPECT_EQ(loaded.pset[0], kept);
    // This test makes no set called Stone or Grass, and still neither the load nor the revert may
    // report anything.
    EXPECT_TRUE(capture.Reports().empty()) << capture.OnlyText();
}

// The level and set files are saved as every file the user keeps: whole
// or not at all (a failed first save leaves no empty file), through a link
// to the file it leads to, keeping that file's other keys (a link to
// nothing makes the file), never into what is no regular file. The set's
// refusal is fatal and names the file and why.
TEST_F(EditorFiles, SavesAreWholeThroughLinksAndRefuseWhatIsNoFile) {
    namespace fs = std::filesystem;
    // Holds the files the links lead to, apart from the names that are saved to: "old" exists
    // beforehand, "new" must not appear unless a save makes it.
    const std::string docs = folder.Path() + "/docs";
    const std::string kOld = "<dict><key>Author</key><string>Somebody</string></dict>";
    const SaveTarget cases[] = {kLinkToAFile, kLinkToNothing, kNamedPipe, kNothingOnAFullDisk};
    Level level;
    Fill(level);
    PieceSet set;
    CopyString("Moss"_p, set.name);
    set.pieceWidth = set.pieceHeight = 8;
    set.piecesH = set.piecesV = 1;
    for (const bool isLevel : {true, false}) {
        const std::string name = folder.Path() + (isLevel ? "/Editor Room.plist" : "/Moss.plist");
        for (const SaveTarget& c : cases) {
            SCOPED_TRACE(std::string(isLevel ? "level, " : "set, ") + c.what);
            // Every case starts afresh with only "old" in docs. Removing name takes away a link
            // itself, not the file it leads to.
            fs::remove_all(docs);
            fs::remove(name);
            fs::create_directory(docs);
            std::ofstream(docs + "/old") << kOld;
            c.make(name);
            // symlink_status does not follow links, so the comparison after the save shows that a
            // link is still a link, a pipe still a pipe, and a name that did not exist still
            // absent.
            const fs::file_type before = fs::symlink_status(name).type();
            ErrorCapture capture;
            FileClass file;
            OSErr err = noErr;
            try {
                // Lives only inside the try block, so the disk is full during the save alone and
                // usable again for the checks, even when the save throws.
                std::optional<FullDisk> full;
                if (c.fullDisk)
                    full.emplace();
                err = isLevel ? level.Save(&file, &dir) : set.Save(&file, &dir);
            } catch (const FatalReportRaised& raised) {
                // A set's refusal arrives as a raised fatal report and not as a return value. It
                // is turned into the error code here so that levels and sets share the check
                // against c.err.
                err = notRegularFileErr; // the only refusal here
                EXPECT_FALSE(isLevel);
                EXPECT_EQ(raised.report.text,
                          "Error:  \"Moss.plist\": it is not a regular file (a pipe, device or "
                          "socket)\t\rFailed to open piece set file.");
                EXPECT_EQ(raised.report.context, "PieceSet.Save()");
            }
            EXPECT_EQ(err, c.err);
            EXPECT_EQ(fs::symlink_status(name).type(), before);
            if (c.written) {
                FileClass saved;
                ASSERT_EQ(FSSpecFromPath(docs + "/" + c.written, &saved.spec), noErr);
                ASSERT_EQ(OpenFile(&saved, 1, 0, 1), noErr);
                PlistTag root;
                EXPECT_EQ(root.LoadFile(&saved), noErr);
                CloseFile(&saved);
                Str255 author = {0};
                root.GetString("Author", author, 0);
                // Only "old" had an author to keep. A file newly made through the dangling link
                // has none, and the string stays empty.
                EXPECT_EQ(Text(author), c.written == std::string("old") ? "Somebody" : "");
                int32_t width = 0;
                root.GetNumber("Piece Width", &width, 0);
                // Both the level and the set have pieces 8 wide, so this one key proves for either
                // kind that the new contents arrived.
                EXPECT_EQ(width, 8);
                root.DeleteChildren();
            } else {
                // Nothing was to be written, so the old file must match byte for byte and no new
                // one may exist.
                std::ifstream old(docs + "/old");
                EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), kOld);
                EXPECT_FALSE(fs::exists(docs + "/new"));
            }
            // Counts what is left in the folder besides the save target, docs and the fixture's
            // own resource file.
            size_t others = 0;
            for (const auto& entry : fs::directory_iterator(folder.Path()))
                others += entry.path() != name && entry.path() != docs &&
                          entry.path().filename() != "Test Levels";
            EXPECT_EQ(others, 0u) << "a temporary or another file was left";
        }
    }
}

TEST_F(EditorFiles, LevelFilesThatDisagreeWithThemselvesAreRefused) {
    Level saved;
    Fill(saved);
    FileClass file;
    ASSERT_EQ(saved.Save(&file, &dir), noErr);
    PlistTag root;
    ReadPlist("Editor Room.plist", &root);
    root.SetNumber("Size X", 5); // the cells are still 4 x 3
    ASSERT_NO_FATAL_FAILURE(WritePlist("Editor Room.plist", &root));
    Level loaded;
    // The edited size asks for 5 x 3 x 2 cells, or 60 bytes, while the stored pieces are still 48.
    // The load must fail with an ordinary report and leave the level without cells.
    EXPECT_EQ(loaded.Load(&file, 0, 1, "Editor Room"_p), kLevelDamagedErr);
    EXPECT_EQ(loaded.NumPieces(), 0);
    EXPECT_FALSE(capture.Reports().back().fatal);
}

TEST_F(EditorFiles, SetFilesRoundTripTheirTables) {
    PieceSet made;
    CopyString("Moss"_p, made.name);
    made.basePiece = 0x0400;
    made.pieceWidth = made.pieceHeight = 8;
    made.piecesH = 3;
    made.piecesV = 1;
    made.hidden = 1;
    made.SetPieceRects();
    made.maskTable.ManualInit(3);
    made.propTable.ManualInit(3);
    made.layerTable.ManualInit(3);
    made.animTable.ManualInit(3);
    made.animDelay.ManualInit(3);
    // Each table gets one value of its own, at differing indexes, so exchanged tables or shifted
    // entries would be noticed. The -7 also checks that the sign survives.
    made.maskTable[2] = -7;
    made.propTable[1] = 9;
    made.layerTable[0] = 6;
    made.animTable[0] = 0x0401;
    made.animDelay[0] = 5;
    FileClass file;
    ASSERT_EQ(made.Save(&file, &dir), noErr);

    Level level;
    level.psetFolder = &dir;
    // Made with new because Release gives the set up, and the fixture's TearDown expects no set
    // left in psetLIST.
    PieceSet* set = new PieceSet;
    ASSERT_EQ(set->Load("Moss"_p, nullptr, &level, 0), noErr);
    EXPECT_EQ(set->numPieces, 3);
    EXPECT_EQ(set->hidden, 1);
    EXPECT_EQ(set->maskTable[2], -7);
    EXPECT_EQ(set->propTable[1], 9);
    EXPECT_EQ(set->layerTable[0], 6);
    EXPECT_EQ(set->animTable[0], 0x0401);
    // The delay was saved from animDelay, and loading also starts the running counter with it.
    EXPECT_EQ(set->curAnimDelay[0], 5);
    EXPECT_EQ(set->pict, nullptr); // hidden: no picture
    set->Release();

    // Without an animation table a set does not animate.
    PlistTag root;
    ReadPlist("Moss.plist", &root);
    root.DeleteTag("Anim Table");
    root.DeleteTag("Anim Delay");
    ASSERT_NO_FATAL_FAILURE(WritePlist("Moss.plist", &root));
    set = new PieceSet;
    ASSERT_EQ(set->Load("Moss"_p, nullptr, &level, 0), noErr);
    EXPECT_EQ(set->animTable[0], 0);
    // The counters still have one entry per piece, all that is missing being their values.
    EXPECT_EQ(set->curAnimDelay.Size(), 3u);
    EXPECT_EQ(set->curAnimDelay[0], 0);
    set->Release();

    PieceSet absent;
    // The first load fails for want of such a file. The second names a file that does exist but
    // passes no level, and with it no set folder.
    EXPECT_EQ(absent.Load("Nothing"_p, nullptr, &level, 0), -1);
    EXPECT_EQ(absent.Load("Moss"_p, nullptr, nullptr, 0), -1);
}

TEST_F(EditorFiles, SetPicturesAreWrittenAsPictureFiles) {
    PsetSpec spec;
    // The default spec has 4 x 2 pieces of 8 pixels, hence the 32 x 16 frame below. The alpha
    // values run from 0 to 28 in steps of 4, so each piece can be told by its value.
    AddSet(
        "Bricks", 300, spec, [](int i) { return Pixel16(i * 3, 10, 20); },
        [](int i) { return uint8_t(i * 4); });
    Level level;
    OwnMaps(level);
    PieceSet* set = new PieceSet;
    ASSERT_EQ(set->Load_Resource("Bricks"_p, nullptr, &level, 0), noErr);
    EXPECT_EQ(set->hasAlpha, 1);
    ASSERT_EQ(set->SavePict(&dir), noErr);
    ASSERT_EQ(set->SaveAlpha(&dir), noErr);
    Picture** picture = nullptr;
    Rect frame;
    ASSERT_EQ(LoadPictFile(&picture, "Bricks.pct", &frame, &dir), noErr);
    EXPECT_EQ(frame.right, 32);
    EXPECT_EQ(frame.bottom, 16);
    // The same variable receives the next picture, so the first is released before it is
    // overwritten.
    DisposePicture(picture);
    ASSERT_EQ(LoadPictFile(&picture, "Bricks (alpha).pct", &frame, &dir), noErr);
    DecodedPicture decoded;
    ASSERT_EQ(DecodePicture(picture, &decoded), noErr);
    EXPECT_EQ(decoded.channels, 1);
    // Pixel (9, 8) lies in column 1 of row 1, which is piece 1 * 4 + 1 = 5 with alpha 5 * 4 = 20.
    // With one channel the index is simply y * 32 + x.
    EXPECT_EQ(decoded.pixels[size_t(8 * 32 + 9)], 20); // piece 5
    DisposePicture(picture);
    set->Dispose(&level);
    set->Release();
}

TEST_F(EditorFiles, PieceDefinitionsAreRemovedByWholeNumber) {
    FileClass header;
    ASSERT_EQ(FindNewFile(&header, P("Pieces.h"), &dir, kAnyTypeCreator, kAnyTypeCreator, 0),
              noErr);
    ASSERT_EQ(OpenFile(&header, 1, 1, 1), noErr);
    TextBuffer text;
    // 12345 begins with the digits of 1234, so a search for the bare digits would hit the wrong
    // line first. Lines end in a carriage return, and the last one has none.
    text.WriteText(P("#define kTop 12345\r#define kDoor 1234\r#define kEnd 7"));
    // Removes the whole kDoor line with its carriage return, leaving the neighbours joined by a
    // single one.
    ClearPieceDefine(1234, &header, &text);
    text.SetPos(0);
    std::string now(text.Start(), size_t(text.DataSize()));
    EXPECT_EQ(now, "#define kTop 12345\r#define kEnd 7");
    ClearPieceDefine(999, &header, &text); // absent: nothing
    EXPECT_EQ(text.DataSize(), int32_t(now.size()));
    // The test itself put the text only in the buffer, so finding it in the file shows that
    // ClearPieceDefine writes the edited text out.
    std::vector<uint8_t> onDisk;
    ASSERT_EQ(header.ReadDataFork(&onDisk), noErr);
    EXPECT_EQ(std::string(onDisk.begin(), onDisk.end()), now);
    CloseFile(&header);
}
