/*
 * Checks TextBuffer, a growing block of text with one position that reads, writes, deletes and
 * searches work from. Reads move the position forward and stop at skip characters or line ends;
 * writes insert at it and leave it behind the new text. Most tests load a short text with Fill,
 * make a few calls, and compare both the data and the position. The file tests run in a temporary
 * folder and load the buffer from a data fork or from a resource of the current resource file. One
 * flag, buffPARAMS.throughSkip, lives outside the buffers and affects the next ReadText.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/QN_Crypt.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_TextBuffer.h"
#include "engine/platform/QN_ResourceStore.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/Pascal.h"
#include "tests/support/TempFolder.h"

namespace {

void Fill(TextBuffer& buffer, const std::string& text) {
    buffer.Init(kTextBufferStep);
    buffer.WriteData(text.data(), static_cast<int32_t>(text.size()));
    // Writing leaves the position behind the text, so it has to go back before anything can be
    // read.
    buffer.SetPos(0);
}

std::string Data(const TextBuffer& buffer) {
    // Takes the length from DataSize and not from a terminator, so stray bytes at the end of the
    // data show up in a comparison.
    return std::string(buffer.Start(), static_cast<size_t>(buffer.DataSize()));
}

} // namespace

TEST(TextBuffer, NewBufferIsEmptyWithTheDefaultSkipCharacters) {
    TextBuffer buffer;
    EXPECT_NE(buffer.Start(), nullptr);
    EXPECT_EQ(buffer.BuffSize(), 32768);
    EXPECT_EQ(buffer.DataSize(), 0);
    EXPECT_EQ(buffer.GetPos(), 0);
    for (unsigned char c : {',', ';', ' ', '\t'})
        EXPECT_EQ(buffer.CheckSkipChar(c), 1) << int(c);
    EXPECT_EQ(buffer.CheckSkipChar(0xCA), 1);
    EXPECT_EQ(buffer.CheckSkipChar('a'), 0);
    // A line end is not a skip character; ReadText stops there by a rule of its own.
    EXPECT_EQ(buffer.CheckSkipChar('\r'), 0);
}

TEST(TextBuffer, ReadTextStopsAtLineEndsSkipCharactersAndTheLimit) {
    // Longer than one word may be: ReadText stops after 254 characters, one fewer than a Str255
    // could hold.
    const std::string letters(300, 'x');
    struct Case {
        std::string text;
        // With 1, skip characters become part of the word, but a line end still stops it: "a
        // b;c\rz" gives five characters.
        unsigned char throughSkip;
        std::string word;
        // The position rests on the character that stopped the read, not behind it, so ";def"
        // gives an empty word and stays at 0.
        int32_t pos;
    } cases[] = {
        {"abc;def", 0, "abc", 3},
        {";def", 0, "", 0},
        {"a b;c\rz", 1, "a b;c", 5},
        {"a b;c", 0, "a", 1},
        {"a,b", 0, "a", 1},
        {"a\tb", 0, "a", 1},
        {"a\xCA"
         "b",
         0, "a", 1},
        {"line\nnext", 1, "line", 4},
        {"", 0, "", 0},
        {"end", 0, "end", 3},
        {letters, 0, std::string(254, 'x'), 254},
    };
    for (const Case& c : cases) {
        TextBuffer buffer;
        Fill(buffer, c.text);
        Str255 word;
        buffer.ReadText(word, c.throughSkip);
        EXPECT_EQ(PascalText(word), c.word) << c.text;
        EXPECT_EQ(buffer.GetPos(), c.pos) << c.text;
    }
}

TEST(TextBuffer, ReadTextWordsInSequence) {
    TextBuffer buffer;
    Fill(buffer, "abc;def");
    Str255 word;
    buffer.ReadText(word);
    EXPECT_EQ(PascalText(word), "abc");
    // The position still rests on the ';', so this read gets nothing. A caller has to step over
    // the separator, or a loop over words would stand still.
    buffer.ReadText(word);
    EXPECT_EQ(PascalText(word), "");
    buffer.OffsPos(1);
    buffer.ReadText(word);
    EXPECT_EQ(PascalText(word), "def");
}

TEST(TextBuffer, ReadTextThroughSkipFlagLastsOneCall) {
    TextBuffer buffer;
    Fill(buffer, "a b;c d");
    Str255 word;
    // Works like the throughSkip argument for the next ReadText, which sets it back to 0. The
    // second read therefore stops at the first blank again.
    buffPARAMS.throughSkip = 1;
    buffer.ReadText(word);
    EXPECT_EQ(PascalText(word), "a b;c d");
    EXPECT_EQ(buffPARAMS.throughSkip, 0);
    buffer.SetPos(0);
    buffer.ReadText(word);
    EXPECT_EQ(PascalText(word), "a");
}

TEST(TextBuffer, ReadTextStaysWithinASmallDestination) {
    TextBuffer buffer;
    Fill(buffer, std::string(40, 'k'));
    struct {
        Str31 word;
        unsigned char guard[8];
    } small;
    std::memset(small.guard, 0xEE, sizeof small.guard);
    // The limit follows the destination's size. The position moves by the 31 characters taken, so
    // the other nine can still be read.
    buffer.ReadText(small.word);
    EXPECT_EQ(small.word[0], 31);
    EXPECT_EQ(buffer.GetPos(), 31);
    for (unsigned char b : small.guard)
        EXPECT_EQ(b, 0xEE);
}

TEST(TextBuffer, ReadNumSkipsToDigitsAndReadsThem) {
    // Everything before the first digit is passed over, a minus sign included, so "x-45" gives 45.
    // Without digits the position runs to the end. 4294967297 is 2 to the 32nd plus 1 and wraps to
    // 1.
    struct Case {
        std::string text;
        int32_t value;
        int32_t pos;
    } cases[] = {
        {"abc123def", 123, 6}, {"x-45", 45, 4}, {"007;", 7, 3},
        {"no digits", 0, 9},   {"", 0, 0},      {"12 34", 12, 2},
        {"4294967297", 1, 10}, // wraps at 32 bits
    };
    for (const Case& c : cases) {
        TextBuffer buffer;
        Fill(buffer, c.text);
        EXPECT_EQ(buffer.ReadNum(), c.value) << c.text;
        EXPECT_EQ(buffer.GetPos(), c.pos) << c.text;
    }
    TextBuffer buffer;
    Fill(buffer, "12 34");
    buffer.ReadNum();
    // The first call stopped on the blank, which the second one passes over by itself; unlike
    // ReadText, no step in between is needed.
    EXPECT_EQ(buffer.ReadNum(), 34);
}

TEST(TextBuffer, SkipCharactersCanBeChangedAndRestored) {
    TextBuffer buffer;
    Fill(buffer, "a;b x");
    buffer.RemoveSkipChar(';');
    buffer.AddSkipChar('x');
    // Adding a character twice stores it twice, and each removal takes away one copy.
    buffer.AddSkipChar('x');
    Str255 word;
    buffer.ReadText(word);
    EXPECT_EQ(PascalText(word), "a;b");
    buffer.RemoveSkipChar('x'); // one copy is left
    EXPECT_EQ(buffer.CheckSkipChar('x'), 1);
    buffer.RemoveSkipChar('x');
    EXPECT_EQ(buffer.CheckSkipChar('x'), 0);
    buffer.RemoveSkipChar('q'); // absent: nothing happens
    buffer.DefaultSkipChars();
    EXPECT_EQ(buffer.CheckSkipChar(';'), 1);

    Fill(buffer, "ab ;, \tcd");
    // Offset 2 is the first of five skip characters, so the skip ends at 7, on the 'c'. The
    // caller's pointer and the buffer's position both move there.
    Ptr p = buffer.Start() + 2;
    EXPECT_EQ(buffer.SkipSpace(&p), buffer.Start() + 7);
    EXPECT_EQ(p, buffer.Start() + 7);
    EXPECT_EQ(buffer.GetPos(), 7);
    buffer.EndPos();
    EXPECT_EQ(buffer.SkipSpace(), buffer.DataEnd());
}

TEST(TextBuffer, PositionsAreClampedToTheData) {
    TextBuffer buffer;
    Fill(buffer, "0123456789");
    buffer.SetPos(1000);
    EXPECT_EQ(buffer.GetPos(), 10);
    buffer.SetPos(-3);
    EXPECT_EQ(buffer.GetPos(), 0);
    buffer.OffsPos(4);
    EXPECT_EQ(buffer.GetPos(), 4);
    buffer.OffsPos(-100);
    EXPECT_EQ(buffer.GetPos(), 0);
    // A huge step has to end at the data's end instead of overflowing.
    buffer.OffsPos(INT32_MAX);
    EXPECT_EQ(buffer.GetPos(), 10);
    buffer.SetRead(buffer.Start() + 3);
    EXPECT_EQ(buffer.GetPos(), 3);
    // This pointer lies behind the ten bytes of data and is pulled back to their end.
    buffer.SetRead(buffer.Start() + 20);
    EXPECT_EQ(buffer.GetPos(), 10);
    EXPECT_EQ(buffer.ReadChar(), 0); // nothing to read at the end
    EXPECT_EQ(buffer.GetPos(), 10);
}

TEST(TextBuffer, WritesInsertAtThePosition) {
    TextBuffer buffer;
    Fill(buffer, "ABCDE");
    buffer.SetPos(2);
    buffer.WriteData("12345", 5);
    EXPECT_EQ(Data(buffer), "AB12345CDE");
    // The position follows the inserted text, 2 plus 5, so the writes below continue right behind
    // it.
    EXPECT_EQ(buffer.GetPos(), 7);
    buffer.WriteNum(-42);
    buffer.WriteChar('!');
    buffer.WriteText("xy"_p);
    // A size of 0 writes nothing, whatever the source holds.
    buffer.WriteData("ignored", 0);
    EXPECT_EQ(Data(buffer), "AB12345-42!xyCDE");
    EXPECT_EQ(buffer.GetPos(), 13);

    // A source inside the buffer's own tail is copied before the tail moves.
    buffer.SetPos(0);
    buffer.WriteData(buffer.Start() + 13, 3);
    EXPECT_EQ(Data(buffer), "CDEAB12345-42!xyCDE");
}

TEST(TextBuffer, GrowsInStepsOf32768) {
    TextBuffer buffer;
    const std::string block(32768, 'a');
    buffer.WriteData(block.data(), 32768);
    // A block that is exactly full does not grow yet; the next character adds a whole step.
    EXPECT_EQ(buffer.BuffSize(), 32768);
    buffer.WriteChar('b');
    EXPECT_EQ(buffer.BuffSize(), 65536);
    EXPECT_EQ(buffer.DataSize(), 32769);
    EXPECT_EQ(Data(buffer), block + "b");

    TextBuffer big;
    const std::string more(40000, 'c');
    big.WriteData(more.data(), 40000);
    EXPECT_EQ(big.BuffSize(), 65536);
    const std::string most(100000, 'd');
    big.WriteData(most.data(), 100000);
    // Two more steps would give 131072, which is too small for 140000, so three are added.
    EXPECT_EQ(big.BuffSize(), 65536 + 3 * 32768); // the smallest step count that holds 140000
    EXPECT_EQ(big.DataSize(), 140000);
}

TEST(TextBuffer, InitZeroGivesAValidEmptyBuffer) {
    TextBuffer buffer;
    // A size of 0 still has to give a usable start pointer, and reads and searches must cope with
    // having no data.
    buffer.Init(0);
    EXPECT_NE(buffer.Start(), nullptr);
    EXPECT_EQ(buffer.BuffSize(), 0);
    EXPECT_EQ(buffer.DataSize(), 0);
    EXPECT_EQ(buffer.GetPos(), 0);
    EXPECT_EQ(buffer.ReadChar(), 0);
    EXPECT_EQ(buffer.ReadNum(), 0);
    EXPECT_EQ(buffer.FindText("a"_p, 0, 0, 0), -1);
    buffer.WriteText("hi"_p);
    // The first write grows the empty buffer by a full step, not just by the two characters.
    EXPECT_EQ(buffer.BuffSize(), 32768);
    EXPECT_EQ(Data(buffer), "hi");
}

TEST(TextBuffer, DeletesAreBoundedByTheData) {
    TextBuffer buffer;
    Fill(buffer, "abc123def456");
    buffer.SetPos(1);
    buffer.DeleteChars(2);
    EXPECT_EQ(Data(buffer), "a123def456");
    // Removes the digits that start at the position, here "123", and leaves the position where it
    // was.
    buffer.DeleteNum();
    EXPECT_EQ(Data(buffer), "adef456");
    EXPECT_EQ(buffer.GetPos(), 1);
    buffer.SetPos(5);
    buffer.DeleteChars(100); // only what lies behind the position
    EXPECT_EQ(Data(buffer), "adef4");
    // A negative count deletes nothing.
    buffer.DeleteChars(-1);
    EXPECT_EQ(Data(buffer), "adef4");
}

TEST(TextBuffer, FindTextWholeWordAndCase) {
    struct Case {
        std::string text;
        const char* pattern;
        // Letters, digits and underscores next to a match rule it out, so "_dict" and "dict2" fail
        // while "(dict)" passes. This holds for a pattern ending in '>' too: in "<dict>x <dict>"
        // the first match is followed by 'x', so the second counts.
        unsigned char wholeWord;
        unsigned char caseSensitive;
        // The offset behind the match, not its start: in "(dict)" the match begins at 1 and the
        // result is 5. Without a match it is -1.
        int32_t result;
    } cases[] = {
        {"_dict", "dict", 1, 1, -1},
        {"dict_", "dict", 1, 1, -1},
        {"(dict)", "dict", 1, 1, 5},
        {"dict", "dict", 1, 1, 4},
        {"dict2 dict", "dict", 1, 1, 10},
        {"dictx", "dict", 0, 1, 4},
        {"KEY", "Key", 0, 0, 3},
        {"KEY", "Key", 0, 1, -1},
        {"<DICT> <dict>", "<dict>", 1, 1, 13},
        {"<dict>x <dict>", "<dict>", 1, 1, 14},
        {"abc", "abcd", 0, 0, -1},
        {"abc", "", 0, 0, -1},
    };
    for (const Case& c : cases) {
        TextBuffer buffer;
        Fill(buffer, c.text);
        Str255 pattern;
        CToPStr(c.pattern, pattern);
        EXPECT_EQ(buffer.FindText(pattern, c.wholeWord, 0, c.caseSensitive), c.result)
            << c.text << " / " << c.pattern;
        // The third argument of FindText was 0, so the search must not move the position.
        EXPECT_EQ(buffer.GetPos(), 0);
    }
}

TEST(TextBuffer, FindTextAndFindCharSearchFromThePosition) {
    TextBuffer buffer;
    Fill(buffer, "a<b<c");
    // The result is the offset behind the character found, and the 1 moves the position there. The
    // next search therefore finds the second '<' at 3 and answers 4.
    EXPECT_EQ(buffer.FindChar('<', 1), 2);
    EXPECT_EQ(buffer.GetPos(), 2);
    EXPECT_EQ(buffer.FindChar('<', 0), 4);
    EXPECT_EQ(buffer.GetPos(), 2);
    EXPECT_EQ(buffer.FindChar('z', 1), -1);
    // A failed search leaves the position alone, even when asked to move it.
    EXPECT_EQ(buffer.GetPos(), 2);
    EXPECT_EQ(buffer.FindText("a"_p, 0, 1, 1), -1); // behind the position
    EXPECT_EQ(buffer.FindText("c"_p, 0, 1, 1), 5);
    EXPECT_EQ(buffer.GetPos(), 5);
}

TEST(TextBuffer, ReadsRawData) {
    TextBuffer buffer;
    Fill(buffer, "abc def;ghi");
    // Counts the characters up to the next skip character, "abc" here. After five more are read,
    // "ef" is left before the ';'.
    EXPECT_EQ(buffer.CheckDataSize(), 3);
    // Filled with zeros, so that the five bytes read below end in a terminator when taken as a C
    // string.
    char out[8] = {0};
    EXPECT_EQ(buffer.ReadData(out, 5), 5);
    EXPECT_EQ(std::string(out), "abc d");
    EXPECT_EQ(buffer.CheckDataSize(), 2);
    // Without a destination the bytes are just passed over, from 5 to 8, which leaves three for
    // the next read.
    EXPECT_EQ(buffer.ReadData(nullptr, 3), 3);
    EXPECT_EQ(buffer.ReadData(out, 100), 3);
    EXPECT_EQ(buffer.GetPos(), 11);
    EXPECT_EQ(buffer.ReadData(out, 1), 0);
}

TEST(TextBuffer, CryptDataScramblesTheWholeData) {
    TextBuffer buffer;
    Fill(buffer, "<dict>\r</dict>");
    // A position in the middle shows that the whole data is scrambled, not just the part behind
    // the position, and that the position is kept.
    buffer.SetPos(3);
    buffer.CryptData("profile"_p);
    std::string expected = "<dict>\r</dict>";
    CryptData(expected.data(), long(expected.size()), "profile"_p);
    EXPECT_EQ(Data(buffer), expected);
    // The same key applied a second time brings the text back.
    buffer.CryptData("profile"_p);
    EXPECT_EQ(Data(buffer), "<dict>\r</dict>");
    EXPECT_EQ(buffer.GetPos(), 3);
}

namespace {

// A temporary folder for data files and resource files. The resource store
// is process-wide, so every file opened here is closed again.
class TextBufferFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir.empty()); }
    void TearDown() override {
        if (file.isOpen)
            CloseFile(&file);
        for (ResFileRef ref : resFiles)
            ResCloseFile(ref);
    }

    std::string Path(const char* name) const { return dir + "/" + name; }

    void WriteFile(const char* name, const std::string& bytes) {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }

    std::string ReadFile(const char* name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Opens the data fork of a file of the folder as `file`.
    void OpenData(const char* name, uint8_t writable = 1) {
        Str255 pname;
        CToPStr(name, pname);
        // A failed assertion in a helper ends the helper but not the test that called it, so later
        // steps in the test may still run.
        ASSERT_EQ(FSMakeSpec(FSDirIDForPath(dir), pname, &file.spec), noErr);
        ASSERT_EQ(OpenFile(&file, 1, writable, 0), noErr);
    }

    // A resource file holding one 'TEXT' resource, opened and made current.
    void OpenResources(const char* name, int16_t id, const char* resName,
                       const std::string& bytes) {
        ASSERT_EQ(ResCreateFile(Path(name), FourCC("rsrc"), FourCC("GH3E")), noErr);
        ResFileRef ref = kNoResFile;
        ASSERT_EQ(ResOpenFile(Path(name), false, &ref), noErr);
        // Noted as soon as it is open, so TearDown closes it even if adding the resource fails.
        resFiles.push_back(ref);
        Str255 pname;
        CToPStr(resName, pname);
        ASSERT_EQ(ResAdd(FourCC("TEXT"), id, pname, bytes.data(), bytes.size(), nullptr), noErr);
    }

    // Has to be declared before dir, which is initialized from it. It is also destroyed after
    // TearDown, when the files in it have been closed.
    TempFolder folder{"qn-textbuffer"};
    const std::string dir = folder.Path();
    FileClass file;
    std::vector<ResFileRef> resFiles;
};

} // namespace

TEST_F(TextBufferFiles, LoadsAndSavesTheWholeDataFork) {
    WriteFile("text", "first line\rsecond");
    OpenData("text");
    TextBuffer buffer;
    ASSERT_EQ(buffer.LoadFile(&file), noErr);
    EXPECT_EQ(Data(buffer), "first line\rsecond");
    EXPECT_EQ(buffer.GetPos(), 0);

    buffer.SetPos(5);
    buffer.DeleteChars(100);
    // All the data is saved, not just the part from the position on, and the position stays at 5.
    ASSERT_EQ(buffer.SaveFile(&file), noErr);
    EXPECT_EQ(buffer.GetPos(), 5);
    EXPECT_EQ(ReadFile("text"), "first"); // the old, longer contents are gone
}

TEST_F(TextBufferFiles, AnEmptyFileGivesAValidEmptyBuffer) {
    WriteFile("empty", "");
    OpenData("empty");
    TextBuffer buffer;
    ASSERT_EQ(buffer.LoadFile(&file), noErr);
    EXPECT_NE(buffer.Start(), nullptr);
    EXPECT_EQ(buffer.DataSize(), 0);
    buffer.WriteText("now"_p);
    EXPECT_EQ(Data(buffer), "now");
}

TEST_F(TextBufferFiles, FailedFileCallsKeepTheDataAndTheFile) {
    WriteFile("locked", "keep");
    // Opened without write access, so the save below is refused and must leave the contents as
    // they were.
    OpenData("locked", 0);
    TextBuffer buffer;
    Fill(buffer, "new text");
    EXPECT_EQ(buffer.SaveFile(&file), wrPermErr);
    EXPECT_EQ(ReadFile("locked"), "keep");

    // Closed before the object is set up again for another file; otherwise TearDown could no
    // longer close this one.
    CloseFile(&file);
    std::filesystem::remove(Path("locked"));
    OpenResources("forks", 128, "", "x");
    file.Init();
    Str255 name;
    CToPStr("forks", name);
    ASSERT_EQ(FSMakeSpec(FSDirIDForPath(dir), name, &file.spec), noErr);
    ASSERT_EQ(OpenFile(&file, 0, 0, 0), noErr); // the resource fork
    // LoadFile works on the data fork, so a file open at its resource fork is refused and the
    // buffer keeps its text.
    EXPECT_EQ(buffer.LoadFile(&file), fnOpnErr);
    EXPECT_EQ(Data(buffer), "new text");
}

TEST_F(TextBufferFiles, NullOrClosedFilesAreFatal) {
    TextBuffer buffer;
    {
        // The inner block ends this capture before the second one starts, so each sees a single
        // report.
        ErrorCapture capture;
        EXPECT_THROW(buffer.LoadFile(nullptr), FatalReportRaised);
        EXPECT_EQ(capture.OnlyText(), "Error:  The import text file is \"nil.\"");
        EXPECT_EQ(capture.Reports()[0].context, "TextBuffer::LoadFile()");
    }
    ErrorCapture capture;
    // This file object exists but was not opened, which gives a different message from the null
    // pointer above.
    EXPECT_THROW(buffer.SaveFile(&file), FatalReportRaised);
    EXPECT_EQ(capture.OnlyText(), "Error:  The import text file is closed.");
    EXPECT_EQ(capture.Reports()[0].context, "TextBuffer::SaveFile()");
}

TEST_F(TextBufferFiles, LoadsResourcesOfTheCurrentFileOnly) {
    OpenResources("older", 200, "Below", "below");
    // Opened last, so this becomes the current file, the one searched by both load calls.
    OpenResources("newer", 128, "Hero Data", "<dict>");
    TextBuffer buffer;
    ASSERT_EQ(buffer.LoadData_ID(FourCC("TEXT"), 128), noErr);
    EXPECT_EQ(Data(buffer), "<dict>");
    EXPECT_EQ(buffer.GetPos(), 0);
    ASSERT_EQ(buffer.LoadData_Name(FourCC("TEXT"), "Hero Data"_p), noErr);
    EXPECT_EQ(Data(buffer), "<dict>");

    // The older file lies below the current one and is not searched.
    const OSErr missing = buffer.LoadData_ID(FourCC("TEXT"), 200);
    // Either code is accepted for a missing resource; a caller should test for failure and not for
    // one particular value.
    EXPECT_TRUE(missing == resNotFound || missing == -666) << missing;
    EXPECT_NE(buffer.LoadData_Name(FourCC("TEXT"), "Below"_p), noErr);
    // Failed loads keep the text that was loaded before them.
    EXPECT_EQ(Data(buffer), "<dict>");
}
