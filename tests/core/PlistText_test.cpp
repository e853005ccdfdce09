/*
 * Tests the property-list tree as text: written to and read from a TextBuffer, an open file, and
 * the Desktop through export and import. Most tests build or load a tree, write it out and read it
 * back, comparing with SameTree or with the exact bytes. The reader salvages what is whole in
 * damaged text and answers plistDamagedErr, or plistNoDictErr when it finds no root dictionary; it
 * leaves reporting to its callers. The file tests run in a temporary home, because export and
 * import find the Desktop through the global desktopFOLD.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/QN_Files.h"
#include "engine/core/QN_PLISTs.h"
#include "engine/core/QN_TextBuffer.h"
#include "engine/platform/QN_ResourceStore.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/FullDisk.h"
#include "tests/support/Pascal.h"
#include "tests/support/PlistRoot.h"
#include "tests/support/TempFolder.h"

namespace {

std::string Written(PlistTag* tree) {
    TextBuffer buffer;
    tree->SaveBuffer(&buffer);
    // The buffer's position must end level with its size, so a caller that saves up to either one
    // gets the same bytes.
    EXPECT_EQ(buffer.GetPos(), buffer.DataSize());
    return std::string(buffer.Start(), static_cast<size_t>(buffer.DataSize()));
}

short Load(PlistTag* tree, const std::string& text) {
    TextBuffer buffer;
    // Nothing rewinds the buffer after the write, so LoadBuffer has to find the start of the text
    // itself.
    buffer.WriteData(text.data(), static_cast<int32_t>(text.size()));
    return tree->LoadBuffer(&buffer);
}

std::string DataText(const PlistTag* node) {
    // Data may hold zero bytes, so its length comes from the pointer block and not from a
    // terminator. No data and empty data both give an empty string and so compare equal.
    return node->data ? std::string(node->data, GetPtrSize(node->data)) : std::string();
}

// Type, key, value, data bytes and children, recursively.
::testing::AssertionResult SameTree(PlistTag* a, PlistTag* b, const std::string& path = "root") {
    if (PascalText(a->type) != PascalText(b->type) || PascalText(a->name) != PascalText(b->name) ||
        PascalText(a->value) != PascalText(b->value) || DataText(a) != DataText(b))
        return ::testing::AssertionFailure()
               << path << ": " << PascalText(a->type) << " " << PascalText(a->name) << "="
               << PascalText(a->value) << " vs " << PascalText(b->type) << " "
               << PascalText(b->name) << "=" << PascalText(b->value);
    // The counts are compared before the children, so the loop below can index both trees with one
    // counter. The first difference ends the comparison, and its path names the node.
    if (a->NumChildren() != b->NumChildren())
        return ::testing::AssertionFailure()
               << path << ": " << a->NumChildren() << " children vs " << b->NumChildren();
    for (uint16_t i = 0; i < a->NumChildren(); ++i) {
        auto result = SameTree(a->GetChild(i), b->GetChild(i), path + "/" + PascalText(a->name));
        if (!result)
            return result;
    }
    return ::testing::AssertionSuccess();
}

// The example tree: an integer and a dictionary holding a boolean.
void BuildPrefsExample(PlistTag* root) {
    root->NewNumber("Monitor Mode", 1);
    // NewDictionary answers the new child, so the boolean lands inside Audio Prefs and not beside
    // it.
    root->NewDictionary("Audio Prefs")->NewBoolean("Sound On", 1);
}

// The exact form the writer uses: carriage returns as line ends, one tab for each level below the
// root, a key line before its value, and no line end after the root's closer.
const std::string kPrefsExample = "<dict>\r"
                                  "\t<key>Monitor Mode</key>\r"
                                  "\t<integer>1</integer>\r"
                                  "\t<key>Audio Prefs</key>\r"
                                  "\t<dict>\r"
                                  "\t\t<key>Sound On</key>\r"
                                  "\t\t<true/>\r"
                                  "\t</dict>\r"
                                  "</dict>";

} // namespace

TEST(PlistText, WritesTheExampleByteForByteAndReadsItBack) {
    Root tree;
    BuildPrefsExample(tree.tag);
    EXPECT_EQ(Written(tree.tag), kPrefsExample);

    Root back;
    EXPECT_EQ(Load(back.tag, kPrefsExample), 0);
    EXPECT_TRUE(SameTree(tree.tag, back.tag));
}

TEST(PlistText, WritesEmptyRootArraysAndData) {
    Root empty;
    // An empty container is still written as an opener and a closer on separate lines, not as one
    // self-closing element.
    EXPECT_EQ(Written(empty.tag), "<dict>\r</dict>");

    Root tree;
    // Children of an array are given empty names, and the writer puts no key line before them.
    PlistTag* list = tree->NewTag("array", "K", "");
    list->NewTag("string", "", "a");
    list->NewLong("", 2);
    // The bytes are written as base64 text: abc becomes YWJj.
    tree->SetData("D", "abc", 3);
    tree->NewTag("real", "R", "0.5");
    tree->NewTag("date", "T", "2003-01-01");
    EXPECT_EQ(Written(tree.tag), "<dict>\r"
                                 "\t<key>K</key>\r"
                                 "\t<array>\r"
                                 "\t\t<string>a</string>\r"
                                 "\t\t<integer>2</integer>\r"
                                 "\t</array>\r"
                                 "\t<key>D</key>\r"
                                 "\t<data>YWJj</data>\r"
                                 "\t<key>R</key>\r"
                                 "\t<real>0.5</real>\r"
                                 "\t<key>T</key>\r"
                                 "\t<date>2003-01-01</date>\r"
                                 "</dict>");

    Root back;
    ASSERT_EQ(Load(back.tag, Written(tree.tag)), 0);
    EXPECT_TRUE(SameTree(tree.tag, back.tag));
    Ptr bytes = nullptr;
    int32_t length = 0;
    ASSERT_EQ(back->GetData("D", &bytes, &length), 0);
    EXPECT_EQ(std::string(bytes, static_cast<size_t>(length)), "abc");
    // GetData hands over a block of its own, which the caller has to dispose.
    DisposePtr(bytes);
}

TEST(PlistText, MarkupCharactersInValuesAndKeysSurviveASaveAndALoad) {
    Root tree;
    tree->SetString("Title", "<b>Tom & Jerry</b>");
    tree->SetString("Heart", "<3 & more");
    // This begins like an entity but is none. Its ampersand has to be escaped on writing, or the
    // reader would take it for the start of a damaged entity.
    tree->SetString("Literal", "&lt without its semicolon");
    tree->SetString("A & B", "x");
    const std::string text = Written(tree.tag);
    EXPECT_NE(text.find("<string>&lt;b&gt;Tom &amp; Jerry&lt;/b&gt;</string>"), std::string::npos);
    EXPECT_NE(text.find("<key>A &amp; B</key>"), std::string::npos);

    Root back;
    ASSERT_EQ(Load(back.tag, text), 0);
    EXPECT_TRUE(SameTree(tree.tag, back.tag));
}

TEST(PlistText, SemicolonsAndTabsInValuesAndKeysSurviveASaveAndALoad) {
    // A custom room named with a ';' keys a hero's progress.
    Root tree;
    tree->SetString("Room;1", "hint;\tnext");
    tree->SetString("Tab\tKey", "a\tb");
    const std::string text = Written(tree.tag);
    // A semicolon and a tab are written as decimal references to their character codes, 59 and 9,
    // and the reader turns them back.
    EXPECT_NE(text.find("<key>Room&#59;1</key>"), std::string::npos);
    EXPECT_NE(text.find("<string>a&#9;b</string>"), std::string::npos);

    Root back;
    ASSERT_EQ(Load(back.tag, text), 0);
    EXPECT_TRUE(SameTree(tree.tag, back.tag));
}

// Values of up to 254 characters and keys of up to 31 are read whole; one
// character more is damage (the damaged-text table), never a cut value.
TEST(PlistText, ValuesOf254CharactersAndKeysOf31AreReadWhole) {
    Root tree;
    // 31 is the longest key that is read and 254 the longest value, so both limits are tested at
    // once. The damage table holds the cases one character beyond: a key of 32, and a value far
    // too long.
    const std::string key(31, 'k');
    ASSERT_EQ(Load(tree.tag, "<dict><key>" + key + "</key><string>" + std::string(254, 'v') +
                                 "</string></dict>"),
              0);
    Str255 text;
    ASSERT_NE(tree->GetString(key.c_str(), text, 0), nullptr);
    EXPECT_EQ(PascalText(text), std::string(254, 'v'));
}

TEST(PlistText, ASecondValueUnderOneKeyReplacesTheFirst) {
    Root tree;
    ASSERT_EQ(Load(tree.tag, "<dict><key>A</key><string>1</string><key>B</key><string>x</string>"
                             "<key>A</key><string>2</string></dict>"),
              0);
    // The repeated key takes no new place: A keeps position 0 ahead of B and only its value
    // changes from 1 to 2.
    ASSERT_EQ(tree->NumChildren(), 2);
    EXPECT_EQ(PascalText(tree->GetChild(0)->name), "A");
    EXPECT_EQ(PascalText(tree->GetChild(0)->value), "2");
}

TEST(PlistText, ADictionaryReadAgainKeepsItsChildrenAndTakesTheNewValues) {
    Root tree;
    ASSERT_EQ(Load(tree.tag, "<dict><key>D</key><dict><key>a</key><integer>1</integer>"
                             "<key>b</key><true/></dict><key>x</key><string>y</string>"
                             "<key>D</key><dict><key>a</key><integer>2</integer>"
                             "<key>c</key><false/></dict></dict>"),
              0);
    // The second D is merged into the first: a is overwritten where it stands, b survives although
    // the second D lacks it, and c is appended. D also stays ahead of x.
    EXPECT_EQ(Written(tree.tag), "<dict>\r\t<key>D</key>\r\t<dict>\r"
                                 "\t\t<key>a</key>\r\t\t<integer>2</integer>\r"
                                 "\t\t<key>b</key>\r\t\t<true/>\r"
                                 "\t\t<key>c</key>\r\t\t<false/>\r\t</dict>\r"
                                 "\t<key>x</key>\r\t<string>y</string>\r</dict>");
}

TEST(PlistText, AContainerIsCutAtTheChildrenCap) {
    // One key more than a node holds, and the first key again among them.
    std::string text = "<dict>";
    // The loop runs one past the cap, so the last key finds no room and makes the answer
    // plistDamagedErr. The repeated k0 must replace the first one without using up a place;
    // otherwise the last child kept would not be number kMaxPlistChildren - 1.
    for (uint32_t i = 0; i <= kMaxPlistChildren; ++i) {
        text += "<key>k" + std::to_string(i) + "</key><integer>1</integer>";
        if (i == 2)
            text += "<key>k0</key><integer>-1</integer>";
    }
    text += "</dict>";
    Root tree;
    EXPECT_EQ(Load(tree.tag, text), plistDamagedErr);
    ASSERT_EQ(tree->NumChildren(), kMaxPlistChildren);
    // The repeated k0 changed its value in place even though the container was cut later.
    EXPECT_EQ(PascalText(tree->GetChild(0)->value), "-1");
    EXPECT_EQ(PascalText(tree->GetChild(kMaxPlistChildren - 1)->name),
              "k" + std::to_string(kMaxPlistChildren - 1));
}

TEST(PlistText, FindsTheRootAsAWholeCaseSensitiveWord) {
    Root tree;
    tree->SetString("old", "dropped");
    EXPECT_EQ(Load(tree.tag, "<Dict><key>A</key><string>1</string></Dict>"), plistNoDictErr);
    // A load without a root dictionary still empties the tree, so the old child is gone.
    EXPECT_EQ(tree->NumChildren(), 0);
    EXPECT_EQ(Load(tree.tag, ""), plistNoDictErr);

    // The first opener has an x hard against it and is not taken as the root. The one after the
    // space is, so A becomes a direct child of the root.
    ASSERT_EQ(Load(tree.tag, "<dict>x <dict><key>A</key><string>1</string></dict>"), 0);
    ASSERT_EQ(tree->NumChildren(), 1);
    EXPECT_EQ(PascalText(tree->GetChild(0)->name), "A");
}

TEST(PlistText, LoadsAStandardXmlPropertyList) {
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                            "<plist version=\"1.0\">\n"
                            "<dict>\n"
                            "\t<key>Name</key>\n"
                            "\t<string>Tom &amp; Jerry</string>\n"
                            "\t<key>Count</key>\n"
                            "\t<integer>-42</integer>\n"
                            "\t<key>Ratio</key>\n"
                            "\t<real>0.25</real>\n"
                            "\t<key>On</key>\n"
                            "\t<true/>\n"
                            "\t<key>Off</key>\n"
                            "\t<false/>\n"
                            "\t<key>List</key>\n"
                            "\t<array>\n"
                            "\t\t<string>a</string>\n"
                            "\t\t<dict>\n"
                            "\t\t\t<key>Inner</key>\n"
                            "\t\t\t<integer>7</integer>\n"
                            "\t\t</dict>\n"
                            "\t</array>\n"
                            "\t<key>Blob</key>\n"
                            "\t<data>YWJj</data>\n"
                            "\t<key>Wrapped</key>\n"
                            "\t<data>\n"
                            "\tAAEB\n"
                            "\tAg==\n"
                            "\t</data>\n"
                            "\t<key>None</key>\n"
                            "\t<array/>\n"
                            "\t<key>Blank</key>\n"
                            "\t<string></string>\n"
                            "</dict>\n"
                            "</plist>\n";
    Root tree;
    ASSERT_EQ(Load(tree.tag, xml), 0);

    Str255 text;
    ASSERT_NE(tree->GetString("Name", text, 0), nullptr);
    EXPECT_EQ(PascalText(text), "Tom & Jerry");
    int32_t count = 0;
    tree->GetNumber("Count", &count, 0);
    // The minus sign belongs to the number; the line feeds and tabs around the elements do not
    // count as content.
    EXPECT_EQ(count, -42);
    double ratio = 0;
    ASSERT_NE(tree->GetRealNumber("Ratio", &ratio, 0), nullptr);
    EXPECT_DOUBLE_EQ(ratio, 0.25);
    // The variables start out opposite to the expected answers, so a getter that wrote nothing
    // would fail.
    unsigned char on = 0;
    unsigned char off = 1;
    tree->GetBoolean("On", &on, 0);
    tree->GetBoolean("Off", &off, 0);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(off, 0);

    PlistTag* list = tree->FindTag("array", "List", 0);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->NumChildren(), 2);
    EXPECT_EQ(PascalText(list->GetChild(0)->value), "a");
    int32_t inner = 0;
    list->GetChild(1)->GetNumber("Inner", &inner, 0);
    EXPECT_EQ(inner, 7);

    Ptr bytes = nullptr;
    int32_t length = 0;
    ASSERT_EQ(tree->GetData("Blob", &bytes, &length), 0);
    EXPECT_EQ(std::string(bytes, static_cast<size_t>(length)), "abc");
    DisposePtr(bytes);
    ASSERT_EQ(tree->GetData("Wrapped", &bytes, &length), 0);
    // Base64 may be wrapped and indented: AAEB gives 0, 1, 1 and Ag== gives 2. The explicit length
    // of 4 is needed because the expected bytes begin with a zero.
    EXPECT_EQ(std::string(bytes, static_cast<size_t>(length)), std::string("\0\1\1\2", 4));
    DisposePtr(bytes);

    PlistTag* none = tree->FindTag("array", "None", 0);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->NumChildren(), 0);
    // An empty string element is present with an empty value, which differs from a key that is
    // missing.
    ASSERT_NE(tree->GetString("Blank", text, 0), nullptr);
    EXPECT_EQ(PascalText(text), "");

    // Written in the engine's own form, it reads back the same.
    Root back;
    ASSERT_EQ(Load(back.tag, Written(tree.tag)), 0);
    EXPECT_TRUE(SameTree(tree.tag, back.tag));
}

TEST(PlistText, CrLfLineEndsReadAsCr) {
    std::string crlf;
    // Every carriage return becomes a pair, so the test covers the line ends inside the nested
    // dictionary as well as those of the root.
    for (char c : kPrefsExample)
        crlf += c == '\r' ? std::string("\r\n") : std::string(1, c);
    Root tree;
    BuildPrefsExample(tree.tag);
    Root back;
    ASSERT_EQ(Load(back.tag, crlf), 0);
    EXPECT_TRUE(SameTree(tree.tag, back.tag));
}

// Each damaged element is left out with what it holds, the read goes on
// with the next one, and the answer says the text was damaged; the reader
// itself reports nothing.
TEST(PlistText, DamageCostsOnlyTheElementItStandsIn) {
    // Ten thousand openers and a single closer: the reader must stop descending at its depth
    // limit, since unlimited recursion on such text could use up the stack.
    const std::string deep = [] {
        std::string text = "<dict>";
        for (int i = 0; i < 10000; ++i)
            text += "<key>k</key><dict>";
        return text + "</dict>";
    }();
    // Every case but the cut ones is followed by this intact value.
    const std::string z = "<key>Z</key><string>z</string></dict>";
    // What is left when the damaged entry goes and the intact one after it stays. This is the
    // commonest expected answer below.
    const std::string onlyZ = "<dict>\r\t<key>Z</key>\r\t<string>z</string>\r</dict>";
    const std::string keptA = "<dict>\r\t<key>A</key>\r\t<string>1</string>\r</dict>";
    // The answer when only the markup around a nested dictionary is damaged: its child a is kept,
    // and Z still lands in the root and not inside D.
    const std::string dWithAAndZ =
        "<dict>\r\t<key>D</key>\r\t<dict>\r\t\t<key>a</key>\r"
        "\t\t<true/>\r\t</dict>\r\t<key>Z</key>\r\t<string>z</string>\r</dict>";
    // Each text is paired with the exact form its salvaged tree is written in. For a string closed
    // by a misspelt name, for instance, A is dropped together with its value and Z follows
    // untouched. A text that is merely cut off keeps the values that were already closed.
    const struct Case {
        const char* what;
        std::string text;
        std::string salvaged;
    } cases[] = {
        {"keyed child in an array",
         "<dict><key>L</key><array><key>x</key><string>1</string><string>2</string></array>" + z,
         "<dict>\r\t<key>L</key>\r\t<array>\r\t\t<string>2</string>\r\t</array>\r"
         "\t<key>Z</key>\r\t<string>z</string>\r</dict>"},
        {"missing closer of an array", "<dict><key>L</key><array><string>1</string></dict>",
         "<dict>\r\t<key>L</key>\r\t<array>\r\t\t<string>1</string>\r\t</array>\r</dict>"},
        {"misspelt closer of a dictionary",
         "<dict><key>D</key><dict><key>a</key><true/></dicv>" + z,
         "<dict>\r\t<key>D</key>\r\t<dict>\r\t\t<key>a</key>\r\t\t<true/>\r\t</dict>\r"
         "\t<key>Z</key>\r\t<string>z</string>\r</dict>"},
        {"missing root closer", "<dict><key>A</key><string>1</string>", keptA},
        // One byte damaged in the writer's own lines.
        {"closer of a dictionary without its '<'",
         "<dict><key>D</key><dict><key>a</key><true/>\rX/dict>\r" + z, dWithAAndZ},
        {"closer of a dictionary with its '/' damaged",
         "<dict><key>D</key><dict><key>a</key><true/>\r<Xdict>\r" + z, dWithAAndZ},
        {"opener of a dictionary without its '>'",
         "<dict><key>D</key><dict\r<key>a</key><true/></dict>" + z, dWithAAndZ},
        {"boolean with its '/' damaged",
         "<dict><key>D</key><dict><key>b</key><falseX>\r<key>a</key><true/></dict>" + z,
         dWithAAndZ},
        {"elements after the root's closer",
         "<dict><key>D</key><dict><key>a</key><true/></dict></dict>\r" + z, dWithAAndZ},
        {"'<' inside a value", "<dict><key>A</key><string>a<b</string>" + z, onlyZ},
        {"cut inside a value", "<dict><key>A</key><integer>64</integer><key>B</key><integer>10",
         "<dict>\r\t<key>A</key>\r\t<integer>64</integer>\r</dict>"},
        {"cut inside a closing element", "<dict><key>A</key><string>ab</stri", "<dict>\r</dict>"},
        {"element with an attribute", "<dict><key>A</key><string x=\"1\">x</string>" + z, onlyZ},
        {"empty element", "<dict><>x</>" + z, onlyZ},
        {"element name too long", "<dict><" + std::string(40, 'e') + ">1" + z, onlyZ},
        {"bare '<' at the end", "<dict><", "<dict>\r</dict>"},
        {"doubled slash", "<dict><x//>" + z, onlyZ},
        {"misspelt closing key", "<dict><key>Stereo</5ey><true/>" + z, onlyZ},
        {"key closed by an opening element", "<dict><key>Stereo<Xkey><true/>" + z, onlyZ},
        {"unknown element", "<dict><key>Show Intros</key><fal\"e/>" + z, onlyZ},
        {"unknown element with content", "<dict><key>S</key><foo><key>a</key><true/></foo>" + z,
         onlyZ},
        {"boolean element", "<dict><key>B</key><boolean/>" + z, onlyZ},
        {"boolean with content", "<dict><key>B</key><true>yes</true>" + z, onlyZ},
        {"misspelt closing value", "<dict><key>A</key><string>1</strinq>" + z, onlyZ},
        {"value without its '<'", "<dict><key>A</key>string>1</string>" + z, onlyZ},
        {"second root", "<dict><key>A</key><string>1</string></dict><dict></dict>", keptA},
        {"trailing element", "<dict><key>A</key><string>1</string></dict><key>B</key>", keptA},
        {"unclosed trailing element", "<dict><key>A</key><string>1</string></dict><dict>", keptA},
        {"unknown entity in a key", "<dict><key>&bogus;</key><string>1</string>" + z, onlyZ},
        {"character reference beyond ASCII", "<dict><key>A</key><string>&#233;</string>" + z,
         onlyZ},
        {"text between elements", "<dict><key>A</key>x<string>1</string>" + z, onlyZ},
        {"value over 254 characters",
         "<dict><key>L</key><string>" + std::string(4 << 20, 'v') + "</string>" + z, onlyZ},
        {"key over 31 characters",
         "<dict><key>" + std::string(32, 'k') + "</key><string>1</string>" + z, onlyZ},
        {"comment the text ends in", "<dict><key>A</key><string>1</string><!-- x", keptA},
        // XML is case-sensitive: these are no property-list elements.
        {"upper-case key", "<dict><KEY>A</KEY><string>1</string>" + z, onlyZ},
        {"upper-case boolean", "<dict><key>A</key><True/>" + z, onlyZ},
        {"upper-case dictionary", "<dict><key>D</key><Dict><key>a</key><true/></Dict>" + z, onlyZ},
    };
    for (const Case& c : cases) {
        ErrorCapture capture;
        Root tree;
        EXPECT_EQ(Load(tree.tag, c.text), plistDamagedErr) << c.what;
        // Comparing the whole written tree also catches leftovers, such as a key kept without its
        // value.
        EXPECT_EQ(Written(tree.tag), c.salvaged) << c.what;
        EXPECT_TRUE(capture.Reports().empty()) << c.what;
    }
    Root tooDeep;
    EXPECT_EQ(Load(tooDeep.tag, deep), plistDamagedErr);
    // The outermost nested dictionary is within the limit and stays; only what lies too deep is
    // dropped.
    EXPECT_EQ(tooDeep->NumChildren(), 1);
}

// An integer is a decimal number (its reader judges its range); anything
// else in its element is damage, never a number read from part of it.
TEST(PlistText, AnIntegerThatIsNoNumberIsDamage) {
    // Digits with an optional sign count as a number even when they fit no 32-bit integer, as the
    // twenty nines show. The \xB9 text is split into two literals because a hex escape takes in
    // any hex digits that follow, and would swallow the 2.
    const struct Case {
        std::string text;
        bool number;
    } cases[] = {
        {"7", true},
        {"-2147483648", true},
        {"2147483647", true},
        {"+5", true},
        {"007", true},
        {"99999999999999999999", true},
        {"1\xB9"
         "2",
         false},
        {" 100 ", false},
        {"0x10", false},
        {"1.5", false},
        {"-", false},
        {"", false},
    };
    for (const Case& c : cases) {
        Root tree;
        const short result = Load(tree.tag, "<dict><key>N</key><integer>" + c.text +
                                                "</integer><key>Z</key><true/></dict>");
        EXPECT_EQ(result, c.number ? 0 : plistDamagedErr) << c.text;
        // A refused integer leaves no node behind, so a caller sees a missing number and not a
        // zero.
        EXPECT_EQ(tree->FindNumber("N", 0) != nullptr, c.number) << c.text;
        // Z stands after the integer and must be read in either case, so the damage did not
        // spread.
        EXPECT_NE(tree->FindBoolean("Z", 0), nullptr) << c.text;
    }
    // A self-closing integer has no digits, so it is damage just like an opener and closer with
    // nothing between them.
    Root empty;
    EXPECT_EQ(Load(empty.tag, "<dict><key>N</key><integer/></dict>"), plistDamagedErr);
    EXPECT_EQ(empty->NumChildren(), 0);
}

// Well-formed XML that the writer does not produce reads as XML reads it,
// without damage.
TEST(PlistText, XmlTheWriterDoesNotUseIsReadAsXml) {
    // Covers what other XML writers may produce: comments and processing instructions before,
    // inside and after the root, spaces within tags, a false written as an opener and a closer,
    // self-closing containers and strings, character references and a CDATA section.
    const std::string text = "<!-- before the root --><?editor x?>"
                             "<dict>\n"
                             "  <!-- a comment between elements -->\n"
                             "  <?pi in the root?>\n"
                             "  <key >Off</key >\n"
                             "  <false></false>\n"
                             "  <key>On</key><true />\n"
                             "  <key>Blank</key><string/>\n"
                             "  <key>Empty</key><dict/>\n"
                             "  <key>Refs</key><string>&#65;&#x42;&quot;&apos;</string>\n"
                             "  <key>Raw</key><string>a;b\tc>d</string>\n"
                             "  <key>Lines</key><string>one\ntwo</string>\n"
                             "  <key>Data</key><string><![CDATA[a<b&c]]></string>\n"
                             "  <key>Noted</key><integer>4<!-- four -->2</integer>\n"
                             "</dict><!-- after the root -->\n";
    ErrorCapture capture;
    Root tree;
    ASSERT_EQ(Load(tree.tag, text), 0);
    // Set opposite to what the text says, so the checks below prove that both booleans were really
    // read.
    unsigned char off = 1;
    unsigned char on = 0;
    ASSERT_NE(tree->GetBoolean("Off", &off, 0), nullptr);
    ASSERT_NE(tree->GetBoolean("On", &on, 0), nullptr);
    EXPECT_EQ(off, 0);
    EXPECT_EQ(on, 1);
    // In Refs, decimal 65 is A and hexadecimal 42 is B. Raw holds a semicolon, a tab and a closing
    // angle bracket unescaped, and within CDATA even an opening one and an ampersand are plain
    // text.
    const struct {
        const char* key;
        std::string value;
    } strings[] = {{"Blank", ""},
                   {"Refs", "AB\"'"},
                   {"Raw", "a;b\tc>d"},
                   {"Lines", "one\ntwo"},
                   {"Data", "a<b&c"}};
    for (const auto& s : strings) {
        Str255 value = {0};
        ASSERT_NE(tree->GetString(s.key, value, 0), nullptr) << s.key;
        EXPECT_EQ(PascalText(value), s.value) << s.key;
    }
    PlistTag* empty = tree->FindDictionary("Empty", 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->NumChildren(), 0);
    int32_t noted = 0;
    tree->GetNumber("Noted", &noted, 0);
    // The comment between the digits vanishes and they join to 42; the number does not end at the
    // 4.
    EXPECT_EQ(noted, 42);
    EXPECT_TRUE(capture.Reports().empty());

    // Written in the engine's own form, it reads back the same.
    Root back;
    ASSERT_EQ(Load(back.tag, Written(tree.tag)), 0);
    EXPECT_TRUE(SameTree(tree.tag, back.tag));
}

// True when part holds, in the same places, only whole elements of whole:
// every value as it was, every container with a first part of its children.
bool IsWholePartOf(PlistTag* part, PlistTag* whole) {
    if (PascalText(part->type) != PascalText(whole->type) ||
        PascalText(part->name) != PascalText(whole->name) ||
        PascalText(part->value) != PascalText(whole->value) || DataText(part) != DataText(whole) ||
        part->NumChildren() > whole->NumChildren())
        return false;
    // Children are compared by position, so a cut tree may lack children at the end of a container
    // but not in the middle.
    for (uint16_t i = 0; i < part->NumChildren(); ++i)
        if (!IsWholePartOf(part->GetChild(i), whole->GetChild(i)))
            return false;
    return true;
}

TEST(PlistText, EveryTruncationIsDamageThatKeepsOnlyWholeValues) {
    Root tree;
    BuildPrefsExample(tree.tag);
    // The value with an ampersand is written with an entity, so some of the cuts fall inside it.
    tree->NewTag("array", "L", "")->NewTag("string", "", "x&y");
    tree->SetData("D", "bytes", 5);
    tree->NewNumber("Sound Volume", 64);
    // 100 matters here: cut after its second digit it looks like a valid 10, which must be dropped
    // because its closing element is missing.
    tree->NewNumber("Music Volume", 100);
    const std::string text = Written(tree.tag);
    ErrorCapture capture;
    // The whole text itself is left out, so even the cut that takes only the final character must
    // be answered as an error.
    for (size_t n = 0; n < text.size(); ++n) {
        Root cut;
        const short result = Load(cut.tag, text.substr(0, n));
        // A cut within the root's opener leaves no dictionary to find; a later one finds the root
        // but not its end.
        EXPECT_TRUE(result == plistDamagedErr || result == plistNoDictErr) << n;
        EXPECT_TRUE(IsWholePartOf(cut.tag, tree.tag)) << n << ": " << Written(cut.tag);
    }
    EXPECT_TRUE(capture.Reports().empty());
    // Cut just after the last value's closing element, everything is kept.
    Root nearlyAll;
    // The text stops just before the root's closer. The values are all closed and kept, yet the
    // answer is still damage, so a caller can tell that something may be missing.
    EXPECT_EQ(Load(nearlyAll.tag, text.substr(0, text.rfind("</dict>"))), plistDamagedErr);
    EXPECT_TRUE(SameTree(nearlyAll.tag, tree.tag));
}

TEST(PlistText, NestingIsCappedOnRead) {
    // Builds the given number of dictionaries inside one another below the root, properly closed,
    // so that depth is the only thing that can be wrong with the text.
    auto nested = [](int levels) {
        std::string text = "<dict>";
        for (int i = 0; i < levels; ++i)
            text += "<key>k</key><dict>";
        for (int i = 0; i < levels; ++i)
            text += "</dict>";
        return text + "</dict>";
    };
    Root deepest;
    ASSERT_EQ(Load(deepest.tag, nested(kMaxPlistDepth)), 0);
    const std::string text = Written(deepest.tag);
    // The innermost dictionary is indented by one tab for each level, so finding kMaxPlistDepth
    // tabs before a closer proves that the deepest one was read and written.
    EXPECT_NE(text.find(std::string(kMaxPlistDepth, '\t') + "</dict>"), std::string::npos);
    Root back;
    ASSERT_EQ(Load(back.tag, text), 0);
    EXPECT_TRUE(SameTree(deepest.tag, back.tag));

    Root tooDeep;
    EXPECT_EQ(Load(tooDeep.tag, nested(kMaxPlistDepth + 1)), plistDamagedErr);
}

TEST(PlistText, UnkeyedArraysFromAFileAreWrittenAndReadBack) {
    ErrorCapture capture;
    Root tree;
    ASSERT_EQ(Load(tree.tag, "<dict><array><array><string>x</string></array></array>"
                             "<key>K</key><array><array/></array></dict>"),
              0);
    const std::string text = Written(tree.tag);
    // A dictionary's child needs a key line even when its name is empty, so the unkeyed array gets
    // an empty key. The arrays inside arrays get none.
    EXPECT_EQ(text, "<dict>\r"
                    "\t<key></key>\r"
                    "\t<array>\r"
                    "\t\t<array>\r"
                    "\t\t\t<string>x</string>\r"
                    "\t\t</array>\r"
                    "\t</array>\r"
                    "\t<key>K</key>\r"
                    "\t<array>\r"
                    "\t\t<array>\r"
                    "\t\t</array>\r"
                    "\t</array>\r"
                    "</dict>");
    Root back;
    ASSERT_EQ(Load(back.tag, text), 0);
    EXPECT_TRUE(SameTree(tree.tag, back.tag));

    // An unkeyed value after a keyed one keeps its empty key.
    Root mixed;
    ASSERT_EQ(Load(mixed.tag, "<dict><key>A</key><string>1</string>"
                              "<key></key><string>2</string></dict>"),
              0);
    // Had the second value taken over the key A, it would have replaced the first one and left a
    // single child.
    ASSERT_EQ(mixed->NumChildren(), 2);
    Root mixedBack;
    ASSERT_EQ(Load(mixedBack.tag, Written(mixed.tag)), 0);
    EXPECT_TRUE(SameTree(mixed.tag, mixedBack.tag));
    EXPECT_TRUE(capture.Reports().empty());
}

TEST(PlistText, ReadingLeavesTheReadersSkipCharacters) {
    TextBuffer buffer;
    const std::string text = "<dict></dict>";
    buffer.WriteData(text.data(), static_cast<int32_t>(text.size()));
    Root tree;
    ASSERT_EQ(tree->LoadBuffer(&buffer), 0);
    // These four are skip characters in the buffer after a load, so code that goes on reading
    // words from the same buffer meets a known state.
    for (unsigned char c : {';', '\t', '<', '>'})
        EXPECT_EQ(buffer.CheckSkipChar(c), 1) << c;
    for (int c : {0x20, 0x2C, 0xCA})
        EXPECT_EQ(buffer.CheckSkipChar(static_cast<unsigned char>(c)), 0) << c;
    // A buffer read again (a room's extra data is read at each entry) keeps
    // one '<' and one '>': one removal takes each away.
    ASSERT_EQ(tree->LoadBuffer(&buffer), 0);
    ASSERT_EQ(tree->LoadBuffer(&buffer), 0);
    // A removal takes away one entry. Had a load added another copy each time, the character would
    // still be skipped after this.
    buffer.RemoveSkipChar('<');
    buffer.RemoveSkipChar('>');
    EXPECT_EQ(buffer.CheckSkipChar('<'), 0);
    EXPECT_EQ(buffer.CheckSkipChar('>'), 0);
}

namespace {

// A temporary home with its own Desktop, located as desktopFOLD. The
// environment and desktopFOLD are put back afterwards.
class PlistFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Checked first because the paths below are built on root: with an empty one the folders
        // would be made at the top of the file system.
        ASSERT_FALSE(root.empty());
        std::filesystem::create_directories(root + "/home/Desktop");
        // Saved before FindDesktopFolder overwrites the global, so TearDown can put it back for
        // the tests that follow.
        savedDesktop = desktopFOLD;
        ASSERT_EQ(FindDesktopFolder(&desktopFOLD), noErr);
    }
    void TearDown() override {
        // A test may end early at a failed ASSERT, so an open file is closed here and not at the
        // end of each test.
        if (file.isOpen)
            CloseFile(&file);
        desktopFOLD = savedDesktop;
    }

    std::string Desktop(const char* name) const { return root + "/home/Desktop/" + name; }

    std::string ReadFile(const std::string& path) const {
        // Binary mode keeps the bytes as stored, which the comparisons with carriage returns and
        // exact lengths rely on.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Makes an empty file on disk first, then points file.spec at it and opens it, so file is
    // ready for SaveFile and LoadFile. It stays open until TearDown.
    void OpenData(const std::string& path) {
        std::ofstream(path, std::ios::binary).flush();
        ASSERT_EQ(FSSpecFromPath(path, &file.spec), noErr);
        ASSERT_EQ(OpenFile(&file, 1, 1, 0), noErr);
    }

    // Must stay declared before root: members are initialised in the order of declaration, and
    // root is read from it.
    TempHome home{"qn-plist"};
    const std::string root = home.Root();
    FileClass savedDesktop;
    FileClass file;
};

} // namespace

TEST_F(PlistFiles, SavesAndLoadsThroughAFile) {
    OpenData(Desktop("prefs.plist"));
    Root tree;
    BuildPrefsExample(tree.tag);
    ASSERT_EQ(tree->SaveFile(&file), noErr);
    // Read by path while the file is still open, so SaveFile must already have handed its bytes to
    // the system.
    EXPECT_EQ(ReadFile(Desktop("prefs.plist")), kPrefsExample);

    Root back;
    ASSERT_EQ(back->LoadFile(&file), noErr);
    EXPECT_TRUE(SameTree(tree.tag, back.tag));

    // A damaged file is an error answer, not a report.
    std::ofstream(Desktop("prefs.plist"), std::ios::binary) << "<dict><key>A</key><string>1";
    ErrorCapture capture;
    EXPECT_EQ(back->LoadFile(&file), plistDamagedErr);
    // The tree held the example before. A failed LoadFile does not bring it back: the old children
    // are gone, and A is not kept because its value was cut off.
    EXPECT_EQ(back->NumChildren(), 0);
    EXPECT_TRUE(capture.Reports().empty());
}

TEST_F(PlistFiles, ExportWritesATextFileOnTheDesktop) {
    Root tree;
    BuildPrefsExample(tree.tag);
    // No name means there is nothing to export, and that counts as success.
    EXPECT_EQ(tree->ExportFile(nullptr), noErr);
    ASSERT_EQ(tree->ExportFile("version"), noErr);
    // The name gets its .plist ending from the export, and the folder comes from desktopFOLD.
    EXPECT_EQ(ReadFile(Desktop("version.plist")), kPrefsExample);
    OSType type = 0;
    OSType creator = 0;
    ASSERT_EQ(GetFileTypeCreator(Desktop("version.plist"), &type, &creator), noErr);
    EXPECT_EQ(type, FourCC("TEXT"));
    EXPECT_EQ(creator, FourCC("????"));

    // A second export replaces the first.
    Root other;
    ASSERT_EQ(other->ExportFile("version"), noErr);
    // The earlier export was longer, so this also proves that none of its bytes are left behind
    // the new text.
    EXPECT_EQ(ReadFile(Desktop("version.plist")), "<dict>\r</dict>");
    // Export must not leave its output file on the file list, or repeated exports would pile up
    // entries.
    EXPECT_EQ(FileListCount(), 0);
}

// The export saves over what has the name as every save does, never
// deleting it first: a link has the file it leads to replaced and stays, a
// link to nothing makes the file it names, and a pipe, a folder or a full
// disk is told, naming the file and why, with nothing lost.
TEST_F(PlistFiles, ExportSavesThroughLinksAndRefusesWhatIsNoFile) {
    const std::string docs = root + "/home/docs";
    const std::string name = Desktop("version.plist");
    // The beginning shared by the refusals: the report's text, a space, then its context with the
    // file name. Each case adds the reason.
    const std::string refused = "Error:  Unable to create an output file. \"version.plist\": ";
    // The make functions are lambdas turned into plain function pointers, which cannot capture, so
    // the two paths are handed to them as arguments.
    struct Case {
        const char* name;
        void (*make)(const std::string& name, const std::string& docs);
        const char* written; // in docs, or null for a refusal
        std::string shown;
        bool fullDisk;
    } const cases[] = {
        {"a link to a file",
         [](const std::string& name, const std::string&) {
             // The target is relative and is resolved from the Desktop folder that holds the link,
             // so it leads to docs beside it.
             std::filesystem::create_symlink("../docs/notes.txt", name);
         },
         "notes.txt", "", false},
        {"a link to nothing",
         [](const std::string& name, const std::string&) {
             std::filesystem::create_symlink("../docs/new.plist", name);
         },
         "new.plist", "", false},
        {"a named pipe",
         [](const std::string& name, const std::string&) {
             // Nobody reads from this pipe. An export that simply opened it for writing could wait
             // forever, so the refusal has to come before that.
             ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
         },
         nullptr, refused + "it is not a regular file (a pipe, device or socket)", false},
        {"a folder",
         [](const std::string& name, const std::string&) {
             std::filesystem::create_directory(name);
         },
         nullptr, refused + "it is a folder", false},
        {"an old export on a full disk",
         [](const std::string& name, const std::string&) {
             std::ofstream(name, std::ios::binary) << "an old export";
         },
         nullptr, refused + "the disk is full", true},
    };
    Root tree;
    BuildPrefsExample(tree.tag);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left. For a link this removes the link and not the file it
        // leads to, which is why docs is cleared separately.
        std::filesystem::remove_all(name);
        std::filesystem::remove_all(docs);
        std::filesystem::create_directories(docs);
        std::ofstream(docs + "/notes.txt") << "my notes";
        c.make(name, docs);
        // symlink_status looks at the link itself and does not follow it, so the comparison after
        // the export notices a link that was replaced by a regular file.
        const auto before = std::filesystem::symlink_status(name).type();
        ErrorCapture capture;
        OSErr err = noErr;
        if (c.fullDisk) {
            // Lives only for the export, so the checks that follow run with the disk working
            // normally again.
            FullDisk full;
            err = tree->ExportFile("version");
        } else {
            err = tree->ExportFile("version");
        }
        EXPECT_EQ(std::filesystem::symlink_status(name).type(), before);
        if (c.written) {
            EXPECT_EQ(err, noErr);
            EXPECT_TRUE(capture.Reports().empty());
            // Read in docs and not through the Desktop name, to prove that the bytes reached the
            // file the link names.
            EXPECT_EQ(ReadFile(docs + "/" + c.written), kPrefsExample);
        } else {
            EXPECT_NE(err, noErr);
            ASSERT_EQ(capture.Reports().size(), 1u);
            EXPECT_EQ(capture.Reports()[0].text + " " + capture.Reports()[0].context, c.shown);
            // The refused cases have nothing to do with this file, so any change in it would mean
            // the export wrote in the wrong place.
            EXPECT_EQ(ReadFile(docs + "/notes.txt"), "my notes");
        }
        if (c.fullDisk) {
            // The old export must be intact after the failure, so the new text may not be written
            // straight over it.
            EXPECT_EQ(ReadFile(name), "an old export");
        }
    }
}

TEST_F(PlistFiles, ImportReadsVersionPlistAndKeepsTheTreeWhenItCannot) {
    ErrorCapture capture;
    Root tree;
    tree->SetString("Kept", "yes");
    // version.plist does not exist yet. Import reports that itself, unlike LoadFile, which only
    // answers an error.
    EXPECT_NE(tree->ImportFile(), noErr);
    EXPECT_EQ(capture.OnlyText(), "Couldn't find the specified plist file.");
    EXPECT_EQ(tree->NumChildren(), 1);

    std::ofstream(Desktop("version.plist"), std::ios::binary) << "no dictionary here";
    EXPECT_NE(tree->ImportFile(), noErr);
    // The same capture now holds both reports, so the newest is read with back() and not with
    // OnlyText.
    EXPECT_EQ(capture.Reports().back().text, "Couldn't open the specified plist file.");
    // LoadBuffer empties the tree when it finds no dictionary, so import has to protect the old
    // children itself.
    EXPECT_EQ(tree->NumChildren(), 1);

    Root example;
    BuildPrefsExample(example.tag);
    ASSERT_EQ(example->ExportFile("version"), noErr);
    ASSERT_EQ(tree->ImportFile(), noErr);
    // A successful import replaces the tree and does not merge into it: the child Kept is gone.
    EXPECT_TRUE(SameTree(example.tag, tree.tag));
}
