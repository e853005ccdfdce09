/*
 * Tests reading and writing of AppleSingle and AppleDouble containers, which hold a file's forks
 * and Finder info behind a table of entries. A container assembled by hand is parsed into
 * AppleFileParts, written back and parsed again, and the writer's output is also compared with
 * exact expected bytes. The damage test breaks that same container in one way at a time and checks
 * the error code and that no fork is reported.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/QN_AppleSingle.h"
#include "tests/support/Bytes.h"

namespace {

// An AppleSingle file as another program could lay it out: the data fork
// first, a real-name entry, then Finder info and resource fork.
std::vector<uint8_t> HandMadeAppleSingle() {
    Bytes f;
    f.U32(0x00051600).U32(0x00020000).Zeros(16).U16(4);
    // The header is 26 bytes (magic, version, 16 filler bytes, entry count) and each entry takes
    // 12, so the bodies begin at 74. They follow each other without gaps: data at 74, name at 79,
    // Finder info at 83, resource fork at 115, the end at 121.
    const uint32_t bodies = 26 + 4 * 12;
    // Each entry is an ID, an offset from the start of the file and a length. Changing a body's
    // length means moving the offsets of those after it.
    f.U32(1).U32(bodies).U32(5);      // data fork "hello"
    f.U32(3).U32(bodies + 5).U32(4);  // real name "Demo"
    f.U32(9).U32(bodies + 9).U32(32); // Finder info
    f.U32(2).U32(bodies + 41).U32(6); // resource fork "RSRC!!"
    f.Text("hello").Text("Demo");
    // The Finder info must come to 32 bytes: 4 + 4 + 2 + 4 + 2 + 16.
    f.Text("TEXT").Text("ttxt").U16(0x0100).U32(0x00100020).U16(7).Zeros(16);
    f.Text("RSRC!!");
    return f.b;
}

// Parses from a block of exactly the given size, so that AddressSanitizer
// sees any read past the end.
OSErr ParseExact(const std::vector<uint8_t>& bytes, AppleContainer* kind, AppleFileParts* parts) {
    // The temporary copy lives until the end of the full expression, so it outlasts the parse.
    return ParseAppleContainer(ExactCopy(bytes).get(), bytes.size(), kind, parts);
}

} // namespace

TEST(AppleSingle, ReadsAFileLaidOutByHand) {
    const std::vector<uint8_t> bytes = HandMadeAppleSingle();
    ASSERT_TRUE(LooksLikeAppleContainer(bytes.data(), bytes.size()));
    AppleContainer kind;
    AppleFileParts parts;
    ASSERT_EQ(ParseExact(bytes, &kind, &parts), noErr);
    EXPECT_EQ(kind, AppleContainer::AppleSingle);
    EXPECT_TRUE(parts.hasFinderInfo);
    EXPECT_EQ(parts.type, FourCC("TEXT"));
    EXPECT_EQ(parts.creator, FourCC("ttxt"));
    EXPECT_EQ(parts.finderFlags, 0x0100);
    // The 32 bytes less type, creator and flags (4 + 4 + 2) leave 22.
    EXPECT_EQ(parts.finderInfoRest.size(), 22u);
    EXPECT_EQ(parts.finderInfoRest[0], 0x00); // location v = 0x0010
    EXPECT_EQ(parts.finderInfoRest[1], 0x10);
    EXPECT_TRUE(parts.hasDataFork);
    EXPECT_EQ(parts.dataFork, V("hello"));
    EXPECT_TRUE(parts.hasResourceFork);
    EXPECT_EQ(parts.resourceFork, V("RSRC!!"));
    // The real name has no field of its own in the parts, so it is kept as a raw entry with its
    // ID.
    ASSERT_EQ(parts.otherEntries.size(), 1u);
    EXPECT_EQ(parts.otherEntries[0].id, 3u);
    EXPECT_EQ(parts.otherEntries[0].bytes, V("Demo"));
}

TEST(AppleSingle, WritingBackKeepsEveryPartAndIsStable) {
    AppleContainer kind;
    AppleFileParts parts;
    ASSERT_EQ(ParseExact(HandMadeAppleSingle(), &kind, &parts), noErr);
    // The writer may order the bodies differently from the handmade file, so the result is
    // compared by its parts, not with the original bytes.
    const std::vector<uint8_t> written = WriteAppleContainer(kind, parts);

    AppleFileParts again;
    ASSERT_EQ(ParseExact(written, &kind, &again), noErr);
    EXPECT_EQ(kind, AppleContainer::AppleSingle);
    EXPECT_EQ(again.type, parts.type);
    EXPECT_EQ(again.creator, parts.creator);
    EXPECT_EQ(again.finderFlags, parts.finderFlags);
    EXPECT_EQ(again.finderInfoRest, parts.finderInfoRest);
    EXPECT_EQ(again.dataFork, parts.dataFork);
    EXPECT_EQ(again.resourceFork, parts.resourceFork);
    ASSERT_EQ(again.otherEntries.size(), 1u);
    EXPECT_EQ(again.otherEntries[0].bytes, V("Demo"));
    // A second pass through parser and writer must reproduce the first output byte for byte.
    EXPECT_EQ(WriteAppleContainer(kind, again), written);
}

TEST(AppleSingle, WriterLayoutIsTheVersion2Layout) {
    AppleFileParts parts;
    parts.hasFinderInfo = true;
    parts.type = FourCC("rsrc");
    parts.creator = FourCC("GH3!");
    parts.hasResourceFork = true;
    parts.resourceFork = V("fork");
    parts.hasDataFork = true;
    parts.dataFork = V("dat");

    Bytes expected;
    expected.U32(0x00051600).U32(0x00020000).Zeros(16).U16(3);
    // Three entries put the first body at 26 + 3 * 12 = 62; the next follow at 62 + 32 = 94 and 94
    // + 4 = 98. The order is Finder info, resource fork, data fork.
    expected.U32(9).U32(62).U32(32);
    expected.U32(2).U32(94).U32(4);
    expected.U32(1).U32(98).U32(3);
    // The flags and the rest of the Finder info were not set, so 24 zero bytes fill it up to 32.
    expected.Text("rsrcGH3!").Zeros(24).Text("fork").Text("dat");
    EXPECT_EQ(WriteAppleContainer(AppleContainer::AppleSingle, parts), expected.b);

    // A companion has no data-fork entry: the data is the file beside it.
    Bytes companion;
    // The magic number differs in its last byte, and with two entries the bodies begin at 26 + 2 *
    // 12 = 50.
    companion.U32(0x00051607).U32(0x00020000).Zeros(16).U16(2);
    companion.U32(9).U32(50).U32(32);
    companion.U32(2).U32(82).U32(4);
    companion.Text("rsrcGH3!").Zeros(24).Text("fork");
    // The parts still have hasDataFork set; the writer has to leave the fork out because of the
    // container kind.
    const std::vector<uint8_t> written = WriteAppleContainer(AppleContainer::AppleDouble, parts);
    EXPECT_EQ(written, companion.b);
    AppleContainer kind;
    AppleFileParts read;
    ASSERT_EQ(ParseExact(written, &kind, &read), noErr);
    EXPECT_EQ(kind, AppleContainer::AppleDouble);
    EXPECT_FALSE(read.hasDataFork);
}

TEST(AppleSingle, DamagedContainersAreRefused) {
    const size_t firstEntry = 26;
    // The Finder info is the third entry. Within an entry the ID is at +0, the offset at +4 and
    // the length at +8, which the damages below rely on.
    const size_t finderEntry = firstEntry + 2 * 12;
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        OSErr expected;
    };
    // Input that does not start with a known magic number gives paramErr; once the magic matches,
    // any later damage gives mapReadErr. The cuts fall just short of a boundary: 25 bytes for a
    // 26-byte header, and room for three of the four entries.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, paramErr},
        {"not a container", [](auto& b) { b[3] = 0x99; }, paramErr},
        {"magic only", [](auto& b) { b.resize(4); }, mapReadErr},
        {"header cut", [](auto& b) { b.resize(25); }, mapReadErr},
        {"version 1", [](auto& b) { Put32(b, 4, 0x00010000); }, mapReadErr},
        {"entry table past the end", [](auto& b) { b.resize(firstEntry + 3 * 12); }, mapReadErr},
        {"entry count past the end", [](auto& b) { b[25] = 200; }, mapReadErr},
        {"entry offset past the end",
         [](auto& b) { Put32(b, firstEntry + 4, uint32_t(b.size()) + 1); }, mapReadErr},
        {"entry length past the end", [](auto& b) { Put32(b, firstEntry + 8, uint32_t(b.size())); },
         mapReadErr},
        {"offset and length wrapping",
         [](auto& b) {
             Put32(b, firstEntry + 4, 0xFFFFFFF0);
             // In 32 bits 0xFFFFFFF0 + 0x20 wraps to 0x10, which would pass a check that only
             // compares the sum with the file size.
             Put32(b, firstEntry + 8, 0x20);
         },
         mapReadErr},
        {"entry listed twice", [](auto& b) { Put32(b, firstEntry + 12, 1); }, mapReadErr},
        {"entry ID 0", [](auto& b) { Put32(b, firstEntry + 12, 0); }, mapReadErr},
        {"Finder info too short", [](auto& b) { Put32(b, finderEntry + 8, 12); }, mapReadErr},
        {"file cut inside the bodies", [](auto& b) { b.pop_back(); }, mapReadErr},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = HandMadeAppleSingle();
        c.damage(bytes);
        AppleContainer kind;
        AppleFileParts parts;
        // Set beforehand so that the check below proves a failed parse clears old contents.
        parts.hasDataFork = true;
        EXPECT_EQ(ParseExact(bytes, &kind, &parts), c.expected) << c.what;
        EXPECT_FALSE(parts.hasDataFork || parts.hasResourceFork) << c.what;
    }
}
