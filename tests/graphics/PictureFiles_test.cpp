/*
 * Saves, loads and registers small PNG pictures in a temporary folder and checks the bytes, frames
 * and error codes. The tests build a picture in memory, pass it through the save or load calls
 * with a FileClass for that folder, and compare the file or handle with the source bytes. Loads
 * that should fail mostly get a non-null marker as their output, so a stray write shows. The
 * fixture frees the shared picture handle and puts back homeFOLD, the global that one test
 * replaces.
 */
#include "engine/graphics/QN_PictureFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/QN_Files.h"
#include "engine/platform/QN_FileIO.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_ResourceStore.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/FullDisk.h"
#include "tests/support/SaveTargets.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using Pixels = std::vector<uint8_t>;

// The bytes are i * 7 cut to 8 bits (byte 37 is 259, stored as 3), so the image is varied yet the
// same on every run.
Pixels SmallPNG(uint32_t w, uint32_t h) {
    Pixels pixels(size_t(w) * h * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 7);
    Pixels png;
    EXPECT_EQ(EncodePNG(pixels.data(), w, h, 3, &png), noErr);
    return png;
}

// Copies the encoded bytes the handle holds. The tests compare them with the PNG they started
// from, so loading must keep those bytes as they are.
Pixels Bytes(Picture** picture) {
    return Pixels(PictureData(picture), PictureData(picture) + PictureDataSize(picture));
}

class PictureFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp.Path().empty());
        ASSERT_EQ(FSSpecFromPath(temp.Path(), &folder.spec), noErr);
        ASSERT_EQ(folder.GetInfo(), noErr);
        ASSERT_TRUE(folder.isFolder);
        savedHomeFolder = homeFOLD;
    }
    // Runs after a failed test body too, so a replaced homeFOLD does not reach the next test.
    void TearDown() override {
        homeFOLD = savedHomeFolder;
        DisposePicture(picture);
    }

    // Makes the parent folders first, since a file stream cannot create them for a name such as
    // "docs/old". The temporary stream closes at the end of its statement, so the bytes are
    // written out before Write returns.
    void Write(const std::string& name, const Pixels& bytes) {
        fs::create_directories(fs::path(temp.Path() + "/" + name).parent_path());
        std::ofstream(temp.Path() + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // A file that cannot be opened gives an empty result, so a comparison with expected bytes
    // fails instead of stopping the test. Links are followed.
    Pixels Read(const std::string& name) {
        std::ifstream in(temp.Path() + "/" + name, std::ios::binary);
        return Pixels(std::istreambuf_iterator<char>(in), {});
    }

    TempFolder temp{"qn-pictfiles"};
    FileClass folder;
    FileClass savedHomeFolder;
    Picture** picture = nullptr;
};

TEST_F(PictureFilesTest, SavedPictureFileHasTheHeaderAndReadsBack) {
    const Pixels png = SmallPNG(100, 40);
    Picture** original = NewPicture(png.data(), png.size());
    // The name goes in without an extension and the save adds ".pct". The caller still owns the
    // handle and disposes of it.
    ASSERT_EQ(SavePictFile(original, "Stone Set"_p, &folder), noErr);
    DisposePicture(original);

    const Pixels file = Read("Stone Set.pct");
    ASSERT_EQ(file.size(), kPictFileHeaderSize + png.size());
    EXPECT_EQ(Pixels(file.begin(), file.begin() + kPictFileHeaderSize),
              Pixels(kPictFileHeaderSize, 0));
    EXPECT_EQ(Pixels(file.begin() + kPictFileHeaderSize, file.end()), png);
    OSType type = 0;
    OSType creator = 0;
    EXPECT_EQ(GetFileTypeCreator(temp.Path() + "/Stone Set.pct", &type, &creator), noErr);
    EXPECT_EQ(type, kPictFileType);
    EXPECT_EQ(creator, kPictFileCreator);

    Rect frame = {};
    ASSERT_EQ(LoadPictFile(&picture, "Stone Set.pct", &frame, &folder), noErr);
    EXPECT_EQ(Bytes(picture), png);
    EXPECT_EQ(frame.bottom, 40);
    EXPECT_EQ(frame.right, 100);

    // Saving again replaces the file whole.
    const Pixels smaller = SmallPNG(2, 2);
    Picture** second = NewPicture(smaller.data(), smaller.size());
    ASSERT_EQ(SavePictFile(second, "Stone Set"_p, &folder), noErr);
    DisposePicture(second);
    // The second PNG is shorter than the first, so writing over the old bytes without cutting the
    // file would leave a tail and fail this size check.
    EXPECT_EQ(Read("Stone Set.pct").size(), kPictFileHeaderSize + smaller.size());
}

// A picture file is saved as every file the user keeps: whole or not at
// all (a failed first save leaves no empty file), through a link to the
// file it leads to (a link to nothing makes it), never into or over what
// is no regular file.
TEST_F(PictureFilesTest, SavesAreWholeThroughLinksAndRefuseWhatIsNoFile) {
    const Pixels png = SmallPNG(6, 4);
    Pixels saved(kPictFileHeaderSize, 0);
    saved.insert(saved.end(), png.begin(), png.end());
    const Pixels old = {'o', 'l', 'd'};
    const std::string name = temp.Path() + "/Stone Set.pct";
    const SaveTarget cases[] = {
        kLinkToAFile,
        kLinkToNothing,
        kNamedPipe,
        kFolder,
        kNothingOnAFullDisk,
        {"an old file, on a full disk",
         [](const std::string& name) { std::ofstream(name) << "old"; }, dskFulErr, nullptr, true},
    };
    picture = NewPicture(png.data(), png.size());
    for (const SaveTarget& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one folder, so each starts by clearing the last one's target, which may
        // be a folder. A link is removed itself, not what it leads to.
        fs::remove_all(name);
        fs::remove(temp.Path() + "/._Stone Set.pct");
        fs::remove_all(temp.Path() + "/docs");
        Write("docs/old", old);
        c.make(name);
        // Looks at the link itself, so a link to nothing counts as a symlink here and not as a
        // missing file.
        const fs::file_type before = fs::symlink_status(name).type();
        // The full disk lasts as long as this optional holds a value: it starts after the target
        // is made and ends before the checks read or list files.
        std::optional<FullDisk> full;
        if (c.fullDisk)
            full.emplace();
        const OSErr err = SavePictFile(picture, "Stone Set"_p, &folder);
        full.reset();
        EXPECT_EQ(err, c.err);
        // A link stays a link; nothing new is left where the save failed.
        EXPECT_EQ(fs::symlink_status(name).type(), before);
        // The null test must come first, as written is null where no save is expected. The
        // std::string makes this a comparison of text, not of pointers.
        EXPECT_EQ(Read("docs/old"), c.written && std::string(c.written) == "old" ? saved : old);
        if (c.written) {
            EXPECT_EQ(Read(std::string("docs/") + c.written), saved);
        }
        if (before == fs::file_type::regular) {
            EXPECT_EQ(Read("Stone Set.pct"), old);
        }
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(temp.Path()))
            if (entry.path().filename() != "._Stone Set.pct") // the type of a new file
                left.push_back(entry.path().filename().string());
        std::sort(left.begin(), left.end());
        // Listing the whole folder also catches stray temporary files. Directory order is
        // unspecified, hence the sort, and capital S comes before small d.
        const std::vector<std::string> made = {"Stone Set.pct", "docs"};
        EXPECT_EQ(left,
                  before == fs::file_type::not_found ? std::vector<std::string>{"docs"} : made);
    }
}

TEST_F(PictureFilesTest, ReadersTakeFilesWithOrWithoutTheHeader) {
    const Pixels png = SmallPNG(3, 2);
    Pixels withHeader(kPictFileHeaderSize, 0);
    withHeader.insert(withHeader.end(), png.begin(), png.end());
    Write("bare.png", png);
    Write("classic.pct", withHeader);

    for (ConstStringPtr name : {"bare.png"_p, "classic.pct"_p}) {
        // These are Pascal strings: name[0] is the length, so name[1] is the first letter, b or c,
        // which tells the two cases apart.
        SCOPED_TRACE(name[1]);
        FileClass file;
        ASSERT_EQ(FindFile(&file, name, &folder, kAnyTypeCreator, kAnyTypeCreator, 1), noErr);
        ASSERT_EQ(LoadPictFile(&picture, &file), noErr);
        EXPECT_EQ(Bytes(picture), png);
        DisposePicture(picture);
        // The handle was just disposed of; without this, TearDown would dispose of it again if the
        // next assertion ended the test.
        picture = nullptr;
    }
}

TEST_F(PictureFilesTest, DamagedFilesAreErrorsAndLeaveTheHandleAlone) {
    const Pixels png = SmallPNG(8, 8);
    // Half a PNG still begins with the PNG signature, so the file is recognised and fails as bad
    // data, not as an unknown format.
    Pixels truncated(kPictFileHeaderSize, 0);
    truncated.insert(truncated.end(), png.begin(), png.begin() + long(png.size() / 2));
    // The width starts at byte 16, after the 8-byte signature and the chunk's 4-byte length and
    // 4-byte type. The change also breaks the chunk's checksum, yet the expected error is the one
    // about size.
    Pixels oversized = png;
    oversized[16] = 0; // width 40000 (0x9C40) in the header chunk
    oversized[17] = 0;
    oversized[18] = 0x9C;
    oversized[19] = 0x40;
    struct Case {
        const char* name;
        Pixels bytes;
        OSErr err;
    } cases[] = {
        {"truncated.pct", truncated, codecBadDataErr},
        {"text.pct", Pixels(600, 'x'), noCodecErr},
        {"short.pct", Pixels(10, 0), noCodecErr},
        {"wide.png", oversized, codecSizeErr},
    };
    // An address used purely for comparison and never followed. Being non-null, it also reveals a
    // failed load that sets the handle to null.
    Picture** const marker = reinterpret_cast<Picture**>(&folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.name, c.bytes);
        Picture** held = marker;
        // Rect fields run top, left, bottom, right, so right starts as 4 and must still be 4 after
        // the failure.
        Rect frame = {1, 2, 3, 4};
        EXPECT_EQ(LoadPictFile(&held, c.name, &frame, &folder), c.err);
        EXPECT_EQ(held, marker);
        EXPECT_EQ(frame.right, 4);
    }
}

TEST_F(PictureFilesTest, NamesAreFoundInsideTheFolderOnly) {
    Write("QN Resources/Online.png", SmallPNG(4, 4));
    // This file exists one level above sub, so "../outside.png" would lead to a real picture.
    // Expecting bdNamErr and not -1 shows that the form of the name is refused before any question
    // of whether the file exists.
    Write("outside.png", SmallPNG(4, 4));
    FileClass sub;
    ASSERT_EQ(FindFile(&sub, "QN Resources"_p, &folder, kAnyTypeCreator, kAnyTypeCreator, 2),
              noErr);

    EXPECT_EQ(LoadPictFile(&picture, "QN Resources/Online.png", nullptr, &folder), noErr);
    Picture** const marker = reinterpret_cast<Picture**>(&folder);
    struct Case {
        const char* name;
        OSErr err;
    } cases[] = {
        {"QN Resources/Missing.png", -1},
        {"QN Resources", -1}, // a folder
        {"No Folder/Online.png", -1},
        {"../outside.png", bdNamErr},
        {"./Online.png", bdNamErr},
        {"/etc/passwd", bdNamErr},
        {"QN Resources//Online.png", bdNamErr},
        {"", bdNamErr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture** held = marker;
        EXPECT_EQ(LoadPictFile(&held, c.name, nullptr, &sub), c.err);
        EXPECT_EQ(held, marker);
    }
}

TEST_F(PictureFilesTest, WithoutAFolderTheDataFolderIsUsed) {
    Write("Title.png", SmallPNG(5, 5));
    Picture** const marker = reinterpret_cast<Picture**>(&folder);
    Picture** held = marker;
    homeFOLD.Init();
    // Title.png exists in the temporary folder, but with homeFOLD cleared and no folder passed
    // there is nowhere to look, so the error is about the folder.
    EXPECT_EQ(LoadPictFile(&held, "Title.png", nullptr, nullptr), dirNFErr);
    EXPECT_EQ(held, marker);

    homeFOLD = folder; // as the home file's set-up makes it
    homeFOLD.isValid = 1;
    Rect frame = {};
    EXPECT_EQ(LoadPictFile(&picture, "Title.png", &frame, nullptr), noErr);
    EXPECT_EQ(frame.right, 5);
}

TEST_F(PictureFilesTest, SavingANullPictureIsFatal) {
    // Must exist before the call, so that the fatal report arrives as an exception the test can
    // catch.
    ErrorCapture capture;
    EXPECT_THROW(SavePictFile(nullptr, "Nothing"_p, &folder), FatalReportRaised);
    EXPECT_EQ(capture.OnlyText(), "Error:  The picHandle is nil");
    EXPECT_EQ(capture.Reports().at(0).context, "SavePictFile()");
    EXPECT_FALSE(fs::exists(temp.Path() + "/Nothing.pct"));
}

TEST_F(PictureFilesTest, IconFilesAreRegisteredByCreatorAndType) {
    constexpr OSType kAny = FourCC("????");
    Write("QN Resources/Audio.icns", SmallPNG(32, 32));
    // The widths differ, 32 and 16, so the later width check on audio would notice if its picture
    // had been swapped for the new one.
    Write("QN Resources/Online.icns", SmallPNG(16, 16));
    Write("QN Resources/Broken.icns", Pixels(40, 'x'));

    IconRef audio = nullptr;
    ASSERT_EQ(LoadIconFile(&audio, "QN Resources/Audio.icns", kAny, kAny, &folder), noErr);
    ASSERT_NE(IconPicture(audio), nullptr);
    EXPECT_EQ(IconPicture(audio)->width, 32u);
    IconRef found = nullptr;
    ASSERT_EQ(GetIconRef(kAny, kAny, &found), noErr);
    EXPECT_EQ(found, audio);
    // The lookup added a hold of its own, so it is given back here. The caller's hold from loading
    // and the registration remain.
    EXPECT_EQ(ReleaseIconRef(found), noErr);

    // A new registration replaces the old; the old icon lives while held.
    IconRef online = nullptr;
    ASSERT_EQ(LoadIconFile(&online, "QN Resources/Online.icns", kAny, kAny, &folder), noErr);
    ASSERT_EQ(GetIconRef(kAny, kAny, &found), noErr);
    EXPECT_EQ(found, online);
    EXPECT_EQ(IconPicture(audio)->width, 32u);
    EXPECT_EQ(ReleaseIconRef(audio), noErr);
    // The new registration dropped the registry's hold on audio, so the caller's release was the
    // last one and the icon is gone. A further release is therefore paramErr.
    EXPECT_EQ(IconPicture(audio), nullptr);
    EXPECT_EQ(ReleaseIconRef(audio), paramErr);

    IconRef untouched = online;
    EXPECT_EQ(LoadIconFile(&untouched, "QN Resources/Missing.icns", kAny, kAny, &folder), -1);
    EXPECT_EQ(LoadIconFile(&untouched, "QN Resources/Broken.icns", kAny, kAny, &folder),
              noCodecErr);
    // Neither a missing nor an unreadable file may touch the caller's reference.
    EXPECT_EQ(untouched, online);
    EXPECT_EQ(GetIconRef(FourCC("GH3!"), FourCC("APPL"), &found), noSuchIconErr);

    EXPECT_EQ(ReleaseIconRef(online), noErr);
    EXPECT_EQ(ReleaseIconRef(online), noErr); // the lookup's hold
    // Two releases returned the holds from loading and from the lookup; the registry's own hold
    // keeps the picture alive.
    EXPECT_NE(IconPicture(online), nullptr);  // still registered
}

} // namespace
