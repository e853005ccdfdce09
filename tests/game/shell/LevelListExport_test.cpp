// The room list exported to a temporary desktop, from the sample levels
// file of the game started in the test process.
#include <gtest/gtest.h>

#include <strings.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/QN_Files.h"
#include "engine/platform/QN_ResourceStore.h"
#include "game/model/GH3_DataFiles.h"
#include "game/shell/GH3_Extras.h"
#include "tests/game/PlayFixture.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TempFolder.h"

namespace {

// Points the game's desktop at a folder inside a temporary home, so that each test exports there
// and then reads the result straight from disk. Export() runs the export and returns its messages.
// ListPath() is where the list must appear, and it is also where the tests put whatever stands in
// the export's way.
class LevelListExportTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        ASSERT_FALSE(home.Root().empty());
        // Made before the lookup, which must find this folder: the export writes to desktopFOLD,
        // while the tests look under Desktop(), and both have to be the same place.
        std::filesystem::create_directories(Desktop());
        savedDesktop = desktopFOLD;
        ASSERT_EQ(FindDesktopFolder(&desktopFOLD), noErr);
    }
    // desktopFOLD is a global that outlives the test, and the temporary folder does not.
    void TearDown() override { desktopFOLD = savedDesktop; }

    std::string Desktop() const { return home.Root() + "/home/Desktop"; }
    std::string ListPath() const { return Desktop() + "/GH3 Level List"; }
    std::string ReadList() const { return ReadText(ListPath()); }
    // Binary mode keeps each CR as written. A file that cannot be opened reads as an empty string,
    // just like an empty file, so a test that expects "" must also check that the file exists.
    static std::string ReadText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The messages the export showed, fatal ones marked; with the second
    // lines of reports.
    std::vector<std::string> Export(bool withContext = false) {
        // Has to be in place before the export runs, since the messages are read back from it.
        ErrorCapture capture;
        const bool written = ExportLevelList();
        std::vector<std::string> shown;
        for (const ErrorReport& r : capture.Reports()) {
            shown.push_back((r.fatal ? "fatal " : "") + r.text);
            if (withContext && !r.context.empty())
                shown.back() += " " + r.context;
        }
        // The export's return value must agree with what it showed: true exactly when the one
        // message is the success, false with anything else. Each test that calls Export() checks
        // this too.
        EXPECT_EQ(written, shown == kExported);
        return shown;
    }

    TempHome home{"gh3-export"};
    FileClass savedDesktop;
    const std::vector<std::string> kExported = {"Level list exported."};
};

// Splits at each CR; from is the start of the next name. "A\rB\r" gives A and B and leaves from at
// 4, the text's size. "A\rB" gives only A and leaves from at 2 of 3, which fails the check. An
// empty text gives no lines and passes.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', from)) {
        lines.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    EXPECT_EQ(from, text.size()) << "every name ends with a CR";
    return lines;
}

TEST_F(LevelListExportTest, WritesTheRoomsSortedByNameEachEndedByACarriageReturn) {
    EXPECT_EQ(Export(), kExported);
    const std::vector<std::string> lines = Lines(ReadList());

    // Rooms are counted in the current resource file, so the levels file is made current for the
    // count and the previous one put back after it.
    PushFile();
    SwitchFile(&gh3LevelsFILE);
    const int16_t rooms = ResCount(FourCC("levl"));
    PopFile();
    // Without a fair number of rooms, the count and order checks below would pass on an almost
    // empty list.
    ASSERT_GT(rooms, 10);
    EXPECT_EQ(lines.size(), size_t(rooms));
    // Compares each name with the one before, ignoring case; equal names may stand side by side.
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_LE(strcasecmp(lines[i - 1].c_str(), lines[i].c_str()), 0) << lines[i];
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Great Hall"), lines.end());

    // A plain text file, with no AppleDouble companion beside it.
    EXPECT_FALSE(std::filesystem::exists(Desktop() + "/._GH3 Level List"));
    FileClass list;
    ASSERT_EQ(FindFile(&list, "GH3 Level List"_p, &desktopFOLD, FourCC("????"), FourCC("????"), 1),
              noErr);
    EXPECT_EQ(list.finderInfo.fdType, 0u);
}

TEST_F(LevelListExportTest, ASecondExportReplacesTheList) {
    EXPECT_EQ(Export(), kExported);
    const std::string first = ReadList();
    // The stream is a temporary, closed at the end of the statement, so the line is on disk before
    // the next export. It makes the old file longer than the new list: a save that did not cut the
    // file would leave this tail.
    std::ofstream(ListPath(), std::ios::app) << "an old line\r";
    EXPECT_EQ(Export(), kExported);
    EXPECT_EQ(ReadList(), first);
}

// An old list typed 'TEXT' in a companion, as earlier lists were, is saved
// over (the companion, which says only that it is text, stays beside it); a
// file of another type is the user's and is kept.
TEST_F(LevelListExportTest, AnOldListTypedTextIsReplacedAndOtherTypedFilesAreKept) {
    struct Case {
        OSType type;
        bool replaced;
    } const cases[] = {{FourCC("TEXT"), true}, {FourCC("rsrc"), false}};
    for (const Case& c : cases) {
        // Both files go, since the companion of the first case stays after its export and would
        // otherwise be there for the second.
        std::filesystem::remove(ListPath());
        std::filesystem::remove(Desktop() + "/._GH3 Level List");
        FileClass old;
        ASSERT_EQ(CreateFile(&old, "GH3 Level List"_p, &desktopFOLD, FourCC("????"), c.type, 0),
                  noErr);
        std::ofstream(ListPath(), std::ios::binary) << "an old list\r";
        // The case depends on the type being recorded in the companion; without it both cases
        // would be the same untyped file.
        ASSERT_TRUE(std::filesystem::exists(Desktop() + "/._GH3 Level List"));
        const std::vector<std::string> shown = Export(true);
        if (c.replaced) {
            EXPECT_EQ(shown, kExported);
            EXPECT_NE(ReadList(), "an old list\r");
            EXPECT_TRUE(std::filesystem::is_regular_file(ListPath()));
        } else {
            EXPECT_EQ(shown, std::vector<std::string>{"Error:  Unable to create an output file. "
                                                      "\"GH3 Level List\": a file or folder of "
                                                      "that name already exists"});
            EXPECT_EQ(ReadList(), "an old list\r");
        }
    }
}

// Whatever has the list's name, the export saves the list whole or says why
// not, and loses nothing: a link (or a chain of them) has the file it leads
// to replaced and stays, a link to nothing makes the file it names, and a
// pipe, socket, folder or a link to one is refused as it stands.
TEST_F(LevelListExportTest, WhatHasTheListsNameIsSavedThroughOrRefusedAndNothingIsLost) {
    // A sibling of the desktop, so a link on the desktop reaches it as "../docs/...", whatever the
    // temporary root is.
    const std::string docs = home.Root() + "/home/docs";
    const std::string refused = "Error:  Unable to create an output file. \"GH3 Level List\": ";
    const std::string notRegular = refused + "it is not a regular file (a pipe, device or socket)";
    // make sets up what has the list's name. It gets its paths as arguments because a plain
    // function pointer allows no captures, and returns void as the ASSERT macros inside need. A
    // null written picks the checks for a refusal.
    struct Case {
        const char* name;
        void (*make)(const std::string& list, const std::string& docs);
        const char* written; // in docs, or null for a refusal
        std::string shown;   // for a refusal
    } const cases[] = {
        {"a link to a file of another folder",
         [](const std::string& list, const std::string&) {
             std::filesystem::create_symlink("../docs/notes.txt", list);
         },
         "notes.txt", ""},
        {"a chain of links",
         [](const std::string& list, const std::string& docs) {
             // The list leads to l2, l2 to l3 and l3 to notes.txt. The last two targets are
             // relative to docs, where those links are, not to the desktop.
             std::filesystem::create_symlink("../docs/l2", list);
             std::filesystem::create_symlink("l3", docs + "/l2");
             std::filesystem::create_symlink("notes.txt", docs + "/l3");
         },
         "notes.txt", ""},
        {"a link to nothing",
         [](const std::string& list, const std::string&) {
             std::filesystem::create_symlink("../docs/new list", list);
         },
         "new list", ""},
        {"a named pipe",
         [](const std::string& list, const std::string&) {
             ASSERT_EQ(mkfifo(list.c_str(), 0600), 0);
         },
         nullptr, notRegular},
        {"a link to a named pipe",
         [](const std::string& list, const std::string& docs) {
             ASSERT_EQ(mkfifo((docs + "/pipe").c_str(), 0600), 0);
             std::filesystem::create_symlink("../docs/pipe", list);
         },
         nullptr, notRegular},
        {"a socket",
         [](const std::string& list, const std::string&) {
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // Strictly less, so that one zero of the cleared address remains after the path:
             // copy() adds no terminator.
             ASSERT_LT(list.size(), sizeof address.sun_path);
             list.copy(address.sun_path, list.size());
             ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             // Closing the descriptor does not remove the socket's name from the folder, so the
             // export still meets it.
             close(fd);
         },
         nullptr, notRegular},
        {"a folder",
         [](const std::string& list, const std::string&) {
             std::filesystem::create_directory(list);
             std::ofstream(list + "/inside") << "kept";
         },
         nullptr, refused + "it is a folder"},
        {"links in a loop",
         [](const std::string& list, const std::string& docs) {
             std::filesystem::create_symlink("../docs/loop", list);
             std::filesystem::create_symlink("../Desktop/GH3 Level List", docs + "/loop");
         },
         nullptr, refused + "it is a link that leads round in a loop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes a link itself and not what it leads to, so docs is cleared separately and every
        // case starts with only a fresh notes.txt.
        std::filesystem::remove_all(ListPath());
        std::filesystem::remove_all(docs);
        std::filesystem::create_directories(docs);
        std::ofstream(docs + "/notes.txt") << "my notes";
        c.make(ListPath(), docs);
        // symlink_status does not follow links: a link replaced by a regular file shows as a
        // change of type.
        const auto before = std::filesystem::symlink_status(ListPath()).type();
        const std::vector<std::string> shown = Export(true);
        // What had the name has it still, as it was.
        EXPECT_EQ(std::filesystem::symlink_status(ListPath()).type(), before);
        if (c.written) {
            EXPECT_EQ(shown, kExported);
            // The CR on both sides makes this a whole line of the list, not part of a longer name.
            EXPECT_NE(ReadText(docs + "/" + c.written).find("\rGreat Hall\r"), std::string::npos);
        } else {
            EXPECT_EQ(shown, std::vector<std::string>{c.shown});
            EXPECT_EQ(ReadText(docs + "/notes.txt"), "my notes");
        }
        if (std::string(c.name) == "a folder") {
            EXPECT_EQ(ReadText(ListPath() + "/inside"), "kept");
        }
    }
}

// A list that cannot be written whole leaves the old one as it was.
TEST_F(LevelListExportTest, AFullDiskKeepsTheOldListWhole) {
    std::ofstream(ListPath(), std::ios::binary) << "an old list\r";
    std::vector<std::string> shown;
    {
        // The disk is full only for the export; the checks below run after it has ended.
        FullDisk full;
        shown = Export(true);
    }
    EXPECT_EQ(shown, std::vector<std::string>{"Error:  Unable to create an output file. "
                                              "\"GH3 Level List\": the disk is full"});
    EXPECT_EQ(ReadList(), "an old list\r");
    // The list must be the only entry left on the desktop, so a partly written file under another
    // name fails here.
    EXPECT_EQ(
        std::vector<std::filesystem::path>(std::filesystem::directory_iterator(Desktop()), {}),
        std::vector<std::filesystem::path>{ListPath()});
}

TEST_F(LevelListExportTest, ALevelsFileWithoutRoomsGivesAnEmptyList) {
    const FileClass levels = gh3LevelsFILE;
    gh3LevelsFILE = homeFILE; // the game's own resources hold no rooms
    EXPECT_EQ(Export(), kExported);
    // Put back before the checks, as later tests use the same global. The EXPECT above does not
    // leave the test when it fails, so this line is still reached.
    gh3LevelsFILE = levels;
    EXPECT_TRUE(std::filesystem::exists(ListPath()));
    EXPECT_EQ(ReadList(), "");
}

TEST_F(LevelListExportTest, ADesktopThatCannotBeWrittenIsReportedAndTheProgramGoesOn) {
    // Removed after SetUp has found it, so desktopFOLD still names a folder that is gone. Only the
    // report's first line is compared, as Export() leaves the second out by default.
    std::filesystem::remove_all(Desktop());
    EXPECT_EQ(Export(), std::vector<std::string>{"Error:  Unable to create an output file."});
}

} // namespace
