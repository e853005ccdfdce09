/*
 * Parses, writes and edits resource forks, the Mac's container of typed, numbered data.
 * HandMadeFork builds one valid fork byte by byte, and the tests read it, write it back, or damage
 * one field at a time and expect a refusal. The parser turns bytes into a ResourceFork model,
 * which keeps types and their resources in order, and the writer turns a model into bytes again.
 * The constants for the layout are shared by the builder and the damage cases, so the two must
 * change together.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/QN_ResourceFork.h"
#include "tests/support/Bytes.h"

namespace {

// A classic resource fork laid out by hand, deliberately not in the order our
// writer uses: the data of the last type comes first and the names are in
// another order than the references.
//   'TEXT' 128 "Greeting" (purgeable) = "Hello"
//   'TEXT' 129 (no name)              = "x"
//   'ICN#' -4000 "Icon"               = 01 02 03 04
// Offsets within the map and the data area:
constexpr size_t kDataStart = 256;
constexpr size_t kDataLength = 22; // 8 (icon) + 9 (Hello) + 5 (x)
constexpr size_t kMapStart = kDataStart + kDataLength;
// The map begins with 28 bytes: the 16 of the header copy, then 4, 2 and 2 for the next map, file
// reference and attributes, and 2 each for the offsets of the type list and name list.
constexpr size_t kTypeList = 28;
// Reference lists are counted from the start of the type list. The first follows the 2-byte type
// count and two entries of 8 bytes, at 18; the second follows two references of 12 bytes, at 42.
constexpr size_t kTextRefs = kTypeList + 18;
constexpr size_t kIconRefs = kTypeList + 42;
// One more reference of 12 bytes ends the second list, at 28 + 42 + 12 = 82. The names take 14
// bytes: 1 + 4 for Icon and 1 + 8 for Greeting.
constexpr size_t kNameList = 82;
constexpr size_t kMapLength = kNameList + 14;

std::vector<uint8_t> HandMadeFork() {
    Bytes f;
    f.U32(kDataStart).U32(kMapStart).U32(kDataLength).U32(kMapLength);
    f.Zeros(kDataStart - 16);
    // Each piece of data has its length in 4 bytes in front, so the offsets in the references
    // point at the length: 0, then 8, then 8 + 9 = 17.
    f.U32(4).U32(0x01020304);    // data +0: the icon
    f.U32(5).Text("Hello");      // data +8
    f.U32(1).Text("x");          // data +17
    f.Zeros(16);                 // header copy, left zero
    f.U32(0).U16(0).U16(0x0020); // next map, file ref, attributes
    f.U16(kTypeList).U16(kNameList);
    // Counts of types and of resources are stored less one, so 1 means two and 0 means one.
    f.U16(1);                                    // two types
    f.Text("TEXT").U16(1).U16(18);               // two resources
    f.Text("ICN#").U16(0).U16(42);               // one resource
    // A reference holds the ID, the name's offset in the name list, a byte of attributes, the
    // data's offset in 24 bits and 4 bytes left zero. The offset 5 skips the length byte and four
    // letters of Icon.
    f.U16(128).U16(5).U8(0x20).U24(8).U32(0);    // name at +5: "Greeting"
    f.U16(129).U16(0xFFFF).U8(0).U24(17).U32(0); // no name
    f.U16(uint16_t(-4000)).U16(0).U8(0).U24(0).U32(0);
    f.U8(4).Text("Icon").U8(8).Text("Greeting");
    return f.b;
}

OSErr ParseExact(const std::vector<uint8_t>& bytes, ResourceFork* fork) {
    // The copy is a temporary that lasts until the call has returned, so the fork must not keep
    // pointers into the bytes it was parsed from.
    return ParseResourceFork(ExactCopy(bytes).get(), bytes.size(), fork);
}

// Models compare by what they hold, in order.
void ExpectSameModel(const ResourceFork& a, const ResourceFork& b) {
    EXPECT_EQ(a.fileAttributes, b.fileAttributes);
    // The fatal check on the sizes protects the indexing of b below. It leaves this helper but not
    // the test that called it.
    ASSERT_EQ(a.types.size(), b.types.size());
    for (size_t t = 0; t < a.types.size(); ++t) {
        EXPECT_EQ(a.types[t].type, b.types[t].type);
        ASSERT_EQ(a.types[t].resources.size(), b.types[t].resources.size());
        for (size_t r = 0; r < a.types[t].resources.size(); ++r) {
            const StoredResource& x = *a.types[t].resources[r];
            const StoredResource& y = *b.types[t].resources[r];
            EXPECT_EQ(x.type, y.type);
            EXPECT_EQ(x.id, y.id);
            EXPECT_EQ(x.attributes, y.attributes);
            EXPECT_EQ(x.name, y.name);
            EXPECT_EQ(x.data, y.data);
        }
    }
}

} // namespace

TEST(ResourceFork, ReadsAForkLaidOutByHand) {
    ResourceFork fork;
    ASSERT_EQ(ParseExact(HandMadeFork(), &fork), noErr);
    EXPECT_EQ(fork.fileAttributes, 0x0020);
    ASSERT_EQ(fork.types.size(), 2u);
    EXPECT_EQ(fork.types[0].type, FourCC("TEXT"));
    EXPECT_EQ(fork.types[1].type, FourCC("ICN#"));

    const StoredResource* greeting = FindResourceByID(fork, FourCC("TEXT"), 128);
    ASSERT_NE(greeting, nullptr);
    // The search returns the resource held in the model, not a copy, so the addresses must be
    // equal.
    EXPECT_EQ(greeting, fork.types[0].resources[0].get());
    EXPECT_EQ(greeting->name, "Greeting");
    EXPECT_EQ(greeting->attributes, 0x20);
    EXPECT_EQ(greeting->data, V("Hello"));

    const StoredResource* unnamed = fork.types[0].resources[1].get();
    EXPECT_EQ(unnamed->id, 129);
    EXPECT_EQ(unnamed->name, "");
    EXPECT_EQ(unnamed->data, V("x"));

    const StoredResource* icon =
        FindResourceByName(fork, FourCC("ICN#"), (const uint8_t*)"Icon", 4);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->id, -4000);
    EXPECT_EQ(icon->data, (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(ResourceFork, WritingIsDeterministicAndReadsBack) {
    ResourceFork fork;
    ASSERT_EQ(ParseExact(HandMadeFork(), &fork), noErr);
    std::vector<uint8_t> written;
    ASSERT_EQ(WriteResourceFork(fork, &written), noErr);

    ResourceFork again;
    ASSERT_EQ(ParseExact(written, &again), noErr);
    // The first bytes written are not compared with the handmade fork, whose order differs from
    // the writer's. The models must agree, and writing the second model must then repeat the first
    // output byte for byte.
    ExpectSameModel(fork, again);
    std::vector<uint8_t> rewritten;
    ASSERT_EQ(WriteResourceFork(again, &rewritten), noErr);
    EXPECT_EQ(rewritten, written);
}

TEST(ResourceFork, EmptyForkHasTheClassicLayout) {
    Bytes expected;
    // With no data the map starts at 256, right where the data would. Its length of 30 is the
    // fixed 28 bytes and the 2 of the type count.
    expected.U32(256).U32(256).U32(0).U32(30).Zeros(240);
    expected.U32(256).U32(256).U32(0).U32(30); // the map's header copy
    // The type count is stored less one, so no types gives 0xFFFF. The name list's offset of 30 is
    // the end of the map, as there are no names.
    expected.U32(0).U16(0).U16(0).U16(28).U16(30).U16(0xFFFF);
    std::vector<uint8_t> written;
    ASSERT_EQ(WriteResourceFork(ResourceFork(), &written), noErr);
    EXPECT_EQ(written, expected.b);
    ResourceFork fork;
    EXPECT_EQ(ParseExact(written, &fork), noErr);
    EXPECT_TRUE(fork.types.empty());
}

TEST(ResourceFork, DamagedForksAreRefused) {
    // Positions in the whole file: the entry for TEXT is at 278 + 28 + 2 = 308. Within a type's
    // entry the count is at 4 and the reference list's offset at 6; within a reference the name's
    // offset is at 2 and the data's offset in the bytes 5 to 7.
    const size_t textEntry = kMapStart + kTypeList + 2;
    const size_t iconEntry = textEntry + 8;
    const size_t ref128 = kMapStart + kTextRefs;
    const size_t ref129 = ref128 + 12;
    const size_t refIcon = kMapStart + kIconRefs;
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // Each case spoils one thing in a fresh valid fork, so a refusal comes from that damage.
    // Setting byte 6 of the icon's reference to 0x40 makes its data offset 0x4000, far past 22
    // bytes of data, and a length of 10 for the icon runs it into Hello at offset 8.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"header cut", [](auto& b) { b.resize(12); }},
        {"map past the end", [](auto& b) { b.resize(kMapStart + 40); }},
        {"data offset past the end", [](auto& b) { Put32(b, 0, 0xFFFFFFF0); }},
        {"data length past the end", [](auto& b) { Put32(b, 8, 0x10000); }},
        {"map length too small for a map", [](auto& b) { Put32(b, 12, 20); }},
        {"map overlapping the data", [](auto& b) { Put32(b, 4, kDataStart + 4); }},
        {"data overlapping the header", [](auto& b) { Put32(b, 0, 8); }},
        {"type list offset past the map", [](auto& b) { Put16(b, kMapStart + 24, 0xFFF0); }},
        {"name list offset past the map", [](auto& b) { Put16(b, kMapStart + 26, 0xFFF0); }},
        {"type count past the map", [](auto& b) { Put16(b, kMapStart + kTypeList, 50); }},
        {"reference count past the map", [](auto& b) { Put16(b, textEntry + 4, 0x7FFF); }},
        {"reference list past the map", [](auto& b) { Put16(b, textEntry + 6, 0xFFF0); }},
        {"type listed twice", [](auto& b) { Put32(b, iconEntry, FourCC("TEXT")); }},
        {"two types sharing references", [](auto& b) { Put16(b, iconEntry + 6, 18); }},
        {"duplicate IDs", [](auto& b) { Put16(b, ref129, 128); }},
        {"name offset past the name list", [](auto& b) { Put16(b, ref128 + 2, 200); }},
        {"name length past the map", [](auto& b) { b[kMapStart + kNameList] = 0xFF; }},
        {"data offset past the data area", [](auto& b) { b[refIcon + 6] = 0x40; }},
        {"data length past the data area", [](auto& b) { Put32(b, kDataStart + 17, 1000); }},
        {"data overlapping other data", [](auto& b) { Put32(b, kDataStart, 10); }},
        {"two resources on the same data", [](auto& b) { b[ref129 + 7] = 8; }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = HandMadeFork();
        c.damage(bytes);
        ResourceFork fork;
        // The model starts with a resource in it, so finding it empty shows that a failed parse
        // clears what was there.
        AddForkResource(fork, FourCC("junk"), 1, "", {});
        EXPECT_EQ(ParseExact(bytes, &fork), mapReadErr) << c.what;
        EXPECT_TRUE(fork.types.empty()) << c.what;
    }

    // Every cut of a fork ends inside its map.
    const std::vector<uint8_t> whole = HandMadeFork();
    for (size_t size = 0; size < whole.size(); ++size) {
        ResourceFork fork;
        EXPECT_EQ(ParseExact(std::vector<uint8_t>(whole.begin(), whole.begin() + size), &fork),
                  mapReadErr)
            << size;
    }
}

TEST(ResourceFork, ModelKeepsTypeAndIndexOrder) {
    ResourceFork fork;
    AddForkResource(fork, FourCC("PICT"), 130, "B", V("2"));
    StoredResource* first = AddForkResource(fork, FourCC("snd "), 128, "", V("s"));
    AddForkResource(fork, FourCC("PICT"), 128, "A", V("1"));
    ASSERT_EQ(fork.types.size(), 2u);
    EXPECT_EQ(fork.types[0].type, FourCC("PICT"));
    EXPECT_EQ(fork.types[0].resources[1]->id, 128);

    // Emptying a type drops it; adding it again puts it last.
    EXPECT_TRUE(RemoveForkResource(fork, first));
    ResourceFork other;
    // The fork has a PICT 130 of its own, yet the one from the other fork is not removed: a
    // resource is found by its address, not by type and ID.
    EXPECT_FALSE(RemoveForkResource(fork, AddForkResource(other, FourCC("PICT"), 130, "", {})));
    AddForkResource(fork, FourCC("snd "), 129, "", V("t"));
    AddForkResource(fork, FourCC("data"), 128, "", {});
    ASSERT_EQ(fork.types.size(), 3u);
    EXPECT_EQ(fork.types[1].type, FourCC("snd "));
    EXPECT_EQ(fork.types[2].type, FourCC("data"));
}

TEST(ResourceFork, NamesMatchAsciiLettersInEitherCase) {
    ResourceFork fork;
    AddForkResource(fork, FourCC("data"), 128, "Hero Data", {});
    AddForkResource(fork, FourCC("data"), 129, "Caf\x8E", {}); // "Café"
    const auto find = [&](const char* name) {
        return FindResourceByName(fork, FourCC("data"), (const uint8_t*)name, std::strlen(name));
    };
    ASSERT_NE(find("HERO DATA"), nullptr);
    EXPECT_EQ(find("hero data")->id, 128);
    // The whole name has to match; a beginning of it is not enough.
    EXPECT_EQ(find("Hero Dat"), nullptr);
    EXPECT_NE(find("CAF\x8E"), nullptr);
    EXPECT_EQ(find("Caf\x83"), nullptr); // "CafÉ": accented letters match exactly
    EXPECT_EQ(FindResourceByName(fork, FourCC("levl"), (const uint8_t*)"Hero Data", 9), nullptr);
}

TEST(ResourceFork, ModelsPastTheLayoutLimitsAreNotWritten) {
    // Name offsets are 16 bits: 256 names of 255 characters fill the name list.
    ResourceFork names;
    // With its length byte each name takes 256 bytes, so the last of the 256 starts at 255 * 256 =
    // 65280. One more would start at 65536, which 16 bits cannot hold.
    const std::string longName(255, 'n');
    for (int i = 0; i < 256; ++i)
        AddForkResource(names, FourCC("STR "), int16_t(i), longName, {});
    EXPECT_TRUE(ResourceForkFits(names));
    AddForkResource(names, FourCC("STR "), 256, "n", {});
    EXPECT_FALSE(ResourceForkFits(names));
    // The vector starts with a byte in it, to show that a refused write empties the output.
    std::vector<uint8_t> bytes{1};
    EXPECT_EQ(WriteResourceFork(names, &bytes), addResFailed);
    EXPECT_TRUE(bytes.empty());

    // Data offsets are 24 bits: nothing may start past 16 MB.
    ResourceFork data;
    // With its 4-byte length the first resource takes 0xFFFFFF bytes, so the second starts at the
    // largest offset 24 bits can hold and still fits, though its data runs on past that.
    AddForkResource(data, FourCC("BIG "), 1, "", std::vector<uint8_t>(0xFFFFFF - 4));
    AddForkResource(data, FourCC("BIG "), 2, "", std::vector<uint8_t>(10));
    EXPECT_TRUE(ResourceForkFits(data));
    // The third has no data, but it would start 14 bytes further on, at 0x100000D, and it is the
    // start that has to fit.
    AddForkResource(data, FourCC("BIG "), 3, "", {});
    EXPECT_FALSE(ResourceForkFits(data));
}
