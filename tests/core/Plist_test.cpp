/*
 * Checks how PlistTag builds, finds, changes, copies and removes nodes of a property list tree
 * held in memory. Each test starts from a fresh Root, adds children through New and Set calls,
 * then reads them back through Find and Get calls or straight from the node fields. Names, types
 * and values are Pascal strings, so PascalText and CToPStr convert at the edges, while binary data
 * hangs off the node in its own block as base64 text. Fatal errors arrive as a FatalReportRaised
 * exception with an ErrorCapture in place, which lets the tests read the message.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/QN_PLISTs.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/Pascal.h"
#include "tests/support/PlistRoot.h"

namespace {

// Takes the length from the block itself, so the base64 text needs no terminating zero. A node
// with no block and a node with an empty block both give "".
std::string DataText(const PlistTag* node) {
    return node->data ? std::string(node->data, GetPtrSize(node->data)) : std::string();
}

} // namespace

TEST(PlistTag, NewNodeIsAnEmptyDictionary) {
    Root root;
    EXPECT_EQ(PascalText(root->type), "dict");
    EXPECT_EQ(PascalText(root->name), "");
    EXPECT_EQ(PascalText(root->value), "");
    EXPECT_EQ(root->parent, nullptr);
    EXPECT_EQ(root->data, nullptr);
    EXPECT_EQ(root->NumChildren(), 0);
}

TEST(PlistTag, SettingAKeyAgainKeepsItsPlace) {
    Root root;
    root->SetString("A", "one");
    root->SetNumber("B", 7);
    root->SetString("A", "two");
    // ASSERT rather than EXPECT, because the lines below dereference GetChild(0) and must not run
    // if the count is wrong.
    ASSERT_EQ(root->NumChildren(), 2);
    EXPECT_EQ(PascalText(root->GetChild(0)->name), "A");
    EXPECT_EQ(PascalText(root->GetChild(0)->value), "two");
    EXPECT_EQ(root->GetChild(0)->parent, root.tag);

    // SetString takes any text; only NewTag refuses markup characters.
    root->SetString("A", "x<y>");
    EXPECT_EQ(PascalText(root->GetChild(0)->value), "x<y>");
}

// A child is identified by its type and name together, so the second call adds a node instead of
// replacing the boolean.
TEST(PlistTag, OneKeyUnderTwoTypesIsTwoChildren) {
    Root root;
    PlistTag* flag = root->NewBoolean("A", 1);
    PlistTag* number = root->NewNumber("A", 5);
    EXPECT_EQ(root->NumChildren(), 2);
    EXPECT_EQ(root->FindBoolean("A", 0), flag);
    EXPECT_EQ(root->FindNumber("A", 0), number);
    EXPECT_EQ(PascalText(flag->value), "true/");
    EXPECT_EQ(root->FindString("A", 0), nullptr);
    EXPECT_EQ(root->FindTag("integer", "a", 0), nullptr); // case matters
}

TEST(PlistTag, NumbersAreStoredAsDecimalText) {
    Root root;
    EXPECT_EQ(PascalText(root->NewChar("c", -1)->value), "-1");
    EXPECT_EQ(PascalText(root->NewNumber("n", 65535)->value), "65535");
    EXPECT_EQ(PascalText(root->NewShort("s", -32768)->value), "-32768");
    EXPECT_EQ(PascalText(root->NewLong("l", INT32_MIN)->value), "-2147483648");
    EXPECT_EQ(PascalText(root->NewBoolean("f", 0)->value), "false/");

    // Narrow getters keep only the low bits of the stored number. 70000 is 0x11170, so the short
    // receives 0x1170 (4464) and the char receives 0x70 (112).
    root->SetNumber("big", 70000);
    int32_t n = 0;
    int16_t s = 0;
    char c = 0;
    EXPECT_NE(root->GetNumber("big", &n, 0), nullptr);
    EXPECT_EQ(n, 70000);
    root->GetShort("big", &s, 0);
    EXPECT_EQ(s, int16_t(70000 & 0xFFFF));
    root->GetChar("big", &c, 0);
    EXPECT_EQ(c, char(70000 & 0xFF));
    // Integer widths share one node type, which is why a value written as a short can be read back
    // as a long.
    root->SetShort("neg", -12);
    root->GetLong("neg", &n, 0);
    EXPECT_EQ(n, -12);
}

TEST(PlistTag, GettersCreateWithDefaultsOnlyWhenAsked) {
    Root root;
    // 99 is a marker: it must survive the lookup that fails and be overwritten by 0 once the
    // getter creates the node.
    int32_t n = 99;
    EXPECT_EQ(root->GetNumber("missing", &n, 0), nullptr);
    EXPECT_EQ(n, 99);
    EXPECT_NE(root->GetNumber("missing", &n, 1), nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(PascalText(root->FindNumber("missing", 0)->value), "0");

    // A boolean created by its getter leaves the caller's default in force.
    unsigned char flag = 1;
    EXPECT_EQ(root->GetBoolean("On", &flag, 0), nullptr);
    EXPECT_EQ(flag, 1);
    PlistTag* created = root->GetBoolean("On", &flag, 1);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(PascalText(created->value), "false/");
    EXPECT_EQ(flag, 1);
    // The node now exists, so this call reads its "false/" and clears the flag, unlike the
    // creating call before it, which left the flag at 1.
    EXPECT_EQ(root->GetBoolean("On", &flag, 1), created);
    EXPECT_EQ(flag, 0);

    // Any other text leaves the variable alone.
    CToPStr("yes", created->value);
    flag = 7;
    root->GetBoolean("On", &flag, 0);
    EXPECT_EQ(flag, 7);

    Str255 text;
    CToPStr("unchanged", text);
    EXPECT_EQ(root->GetString("none", text, 0), nullptr);
    EXPECT_EQ(PascalText(text), "unchanged");
    EXPECT_NE(root->GetString("none", text, 1), nullptr);
    EXPECT_EQ(PascalText(text), "");

    double real = 0;
    root->NewTag("real", "r", "2.5");
    EXPECT_NE(root->GetRealNumber("r", &real, 0), nullptr);
    EXPECT_DOUBLE_EQ(real, 2.5);
    root->GetRealNumber("r0", &real, 1);
    EXPECT_DOUBLE_EQ(real, 0.0);
}

// Each row breaks one rule and names the exact report expected. The row for named array children
// expects an empty context, unlike the others.
TEST(PlistTag, ProgrammingErrorsInNewTagAreFatal) {
    struct Case {
        const char* parentType;
        const char* type;
        const char* key;
        const char* value;
        const char* message;
        const char* context;
    } cases[] = {
        {"dict", "string", "a<b", "", "Error:  Illegal character '<' or '>' in name string.",
         "PlistTag::NewTag()"},
        {"dict", "str>", "k", "", "Error:  Illegal character '<' or '>' in type string.",
         "PlistTag::NewTag()"},
        {"dict", "string", "k", "a>b", "Error:  Illegal character '<' or '>' in value string.",
         "PlistTag::NewTag()"},
        {"array", "string", "k", "v",
         "Error:  PlistTag::NewTag() failed because array children can't have names.", ""},
        {"string", "integer", "k", "1", "Error:  Can't create a plist child from a \"string\" tag.",
         "PlistTag::NewTag()"},
    };
    for (const Case& c : cases) {
        Root root;
        // Overwriting the type text turns the root into the kind of parent the row needs, without
        // building a larger tree.
        CToPStr(c.parentType, root->type);
        // A new capture for each row keeps the count of reports at one.
        ErrorCapture capture;
        EXPECT_THROW(root->NewTag(c.type, c.key, c.value), FatalReportRaised) << c.message;
        ASSERT_EQ(capture.Reports().size(), 1u);
        EXPECT_EQ(capture.Reports()[0].text, c.message);
        EXPECT_EQ(capture.Reports()[0].context, c.context);
        EXPECT_TRUE(capture.Reports()[0].fatal);
        // The refused child must not have been linked into the parent before the error was raised.
        EXPECT_EQ(root->NumChildren(), 0);
    }
}

// In an array, equal type and empty name do not mean the same child: identical calls append new
// nodes, where a dictionary would reuse the existing one.
TEST(PlistTag, ArraysTakeUnnamedChildren) {
    Root root;
    PlistTag* list = root->NewTag("array", "List", "");
    PlistTag* first = list->NewDictionary("");
    PlistTag* second = list->NewDictionary("");
    EXPECT_NE(first, second);
    list->NewTag("string", "", "x");
    list->NewTag("string", "", "x");
    EXPECT_EQ(list->NumChildren(), 4);
    EXPECT_EQ(PascalText(list->GetChild(3)->name), "");
}

TEST(PlistTag, DataIsStoredAsBase64) {
    Root root;
    EXPECT_EQ(root->SetData("D", "abc", 3), 0);
    PlistTag* node = root->FindData("D", 0);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(DataText(node), "YWJj");

    // GetData hands back a newly decoded block that the caller must dispose of. The odd starting
    // length shows that the call really writes it.
    Ptr out = nullptr;
    int32_t length = -5;
    EXPECT_EQ(root->GetData("D", &out, &length), 0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(std::string(out, 3), "abc");
    DisposePtr(out);

    // A length of -1 means the whole block.
    Ptr block = NewPtrClear(2);
    block[0] = 'a';
    block[1] = 'b';
    root->SetData("D", block, -1);
    DisposePtr(block);
    // The node found earlier is still the right one, since SetData swaps the block inside it. The
    // source block is already disposed of, so the node must hold its own encoded text.
    EXPECT_EQ(DataText(node), "YWI=");

    // A data node without a block gives an empty block; a missing key -1.
    root->NewTag("data", "E", "");
    out = nullptr;
    EXPECT_EQ(root->GetData("E", &out, &length), 0);
    EXPECT_EQ(length, 0);
    DisposePtr(out);
    out = nullptr;
    length = 9;
    EXPECT_EQ(root->GetData("none", &out, &length), -1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(length, 9);

    // NewTag on an existing data child replaces only its value.
    EXPECT_EQ(root->NewTag("data", "D", "note"), node);
    EXPECT_EQ(DataText(node), "YWI=");
}

// Elements are stored high byte first, whatever the host order: 1 becomes 00 01 and 258 (0x0102)
// becomes 01 02.
TEST(PlistTag, SavesAndLoadsArraysOfNumbers) {
    Root root;
    Array<short> words(2);
    words[0] = 1;
    words[1] = 258;
    root->SaveArray("W", words);
    EXPECT_EQ(DataText(root->FindData("W", 0)), "AAEBAg=="); // 00 01 01 02

    Array<short> loaded;
    EXPECT_EQ(root->LoadArray("W", &loaded), 0);
    ASSERT_EQ(loaded.Size(), 2u);
    EXPECT_EQ(loaded[0], 1);
    EXPECT_EQ(loaded[1], 258);
    EXPECT_EQ(PascalText(loaded.Name()), "(*array)");

    // The top bit is set here, so a sign mistake while joining the two bytes would show up.
    Array<unsigned short> high(1);
    high[0] = 0xFFFE;
    root->SaveArray("H", high);
    Array<unsigned short> highBack;
    root->LoadArray("H", &highBack);
    ASSERT_EQ(highBack.Size(), 1u);
    EXPECT_EQ(highBack[0], 0xFFFE);

    // Three bytes read as 16-bit elements: the odd last byte is dropped.
    Array<unsigned char> bytes(3);
    bytes[0] = 0x01;
    bytes[1] = 0x02;
    bytes[2] = 0xFF;
    root->SaveArray("B", bytes);
    Array<short> pairs;
    root->LoadArray("B", &pairs);
    ASSERT_EQ(pairs.Size(), 1u);
    EXPECT_EQ(pairs[0], 0x0102);
    // The element type is not tied to the stored data: the same three bytes give one short or
    // three chars, depending on the array passed in.
    Array<char> chars;
    root->LoadArray("B", &chars);
    ASSERT_EQ(chars.Size(), 3u);
    EXPECT_EQ(chars[2], char(0xFF));

    // A missing key must leave the caller's array with its old size and contents.
    Array<unsigned char> kept(1);
    kept[0] = 42;
    EXPECT_EQ(root->LoadArray("absent", &kept), -1);
    ASSERT_EQ(kept.Size(), 1u);
    EXPECT_EQ(kept[0], 42);
}

TEST(PlistTag, DeletingChildren) {
    Root root;
    root->SetString("a", "1");
    root->SetNumber("b", 2);
    root->SetBoolean("a", 1);
    EXPECT_EQ(root->DeleteTag("zz"), -1);
    EXPECT_EQ(root->NumChildren(), 3);
    EXPECT_EQ(root->DeleteTag("a"), 0); // the first child named a, whatever its type
    ASSERT_EQ(root->NumChildren(), 2);
    EXPECT_EQ(PascalText(root->GetChild(0)->type), "integer");
    EXPECT_EQ(PascalText(root->GetChild(1)->type), "boolean");

    PlistTag* sub = root->NewDictionary("sub");
    sub->NewDictionary("deeper")->SetString("x", "y");
    // Delete removes the node from its parent's list along with the nested dictionary below it, so
    // the root goes from three children back to two.
    sub->Delete();
    EXPECT_EQ(root->NumChildren(), 2);
    root->DeleteChildren();
    EXPECT_EQ(root->NumChildren(), 0);
}

TEST(PlistTag, DeleteOfANodeItsParentDoesNotListIsFatal) {
    Root root;
    PlistTag stray;
    // Only the upward link is set. The root's child list knows nothing of this node, which is the
    // mismatch Delete must detect.
    stray.parent = root.tag;
    ErrorCapture capture;
    EXPECT_THROW(stray.Delete(), FatalReportRaised);
    EXPECT_EQ(capture.OnlyText(), "Error:  Parent tag's child list does not contain \"this\"!");
    // The false link is cleared before stray goes out of scope, so its destructor does not see a
    // parent that never listed it.
    stray.parent = nullptr;
}

// Removing "inner" leaves "outer" empty, so it goes too, which only works when children are
// handled before their parent. Strings are not containers: "s" keeps its dictionary alive and
// "empty" stays, although both have no text.
TEST(PlistTag, CleanupRemovesEmptyContainersBottomUp) {
    Root root;
    root->NewDictionary("outer")->NewTag("array", "inner", "");
    root->NewDictionary("kept")->SetString("s", "");
    root->NewTag("string", "empty", "");
    root->Cleanup();
    ASSERT_EQ(root->NumChildren(), 2);
    EXPECT_EQ(PascalText(root->GetChild(0)->name), "kept");
    EXPECT_EQ(PascalText(root->GetChild(1)->name), "empty");
}

TEST(PlistTag, CopyToMakesADeepCopy) {
    Root root;
    root->SetNumber("n", 3);
    PlistTag* sub = root->NewDictionary("sub");
    sub->SetString("s", "text");
    sub->SetData("d", "abc", 3);

    Root copy;
    // This child must vanish, because CopyTo replaces the target's children instead of merging
    // with them.
    copy->SetString("old", "dropped");
    root->CopyTo(copy.tag);
    ASSERT_EQ(copy->NumChildren(), 2);
    EXPECT_EQ(PascalText(copy->GetChild(0)->value), "3");
    PlistTag* subCopy = copy->GetChild(1);
    EXPECT_NE(subCopy, sub);
    EXPECT_EQ(subCopy->parent, copy.tag);
    EXPECT_EQ(PascalText(subCopy->GetChild(0)->value), "text");
    PlistTag* dataCopy = subCopy->FindData("d", 0);
    ASSERT_NE(dataCopy, nullptr);
    // The copy needs its own data block; with a shared pointer, changing or deleting one tree
    // would affect the other.
    EXPECT_NE(dataCopy->data, sub->FindData("d", 0)->data);
    EXPECT_EQ(DataText(dataCopy), "YWJj");

    sub->SetString("s", "changed");
    EXPECT_EQ(PascalText(subCopy->GetChild(0)->value), "text");
}
