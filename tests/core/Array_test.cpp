/*
 * Checks the array's sizing, removal, naming, copying and element lifetimes. Number arrays are
 * built from a list and read back into a vector, so each case compares whole contents. Class
 * elements write their construction and destruction to a shared log, which shows the order of
 * those calls and that moved elements survive. That log and its id counter are static, so tests
 * using them reset both before building an array. Fatal errors are captured as reports and arrive
 * as exceptions, which lets a test inspect the array afterwards.
 */
#include "engine/core/QN_Array.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/ErrorCapture.h"
#include "tests/support/Pascal.h"

namespace {

std::vector<int32_t> Contents(const Array<int32_t>& a) {
    std::vector<int32_t> out;
    for (uint32_t i = 0; i < a.Size(); ++i)
        out.push_back(a[i]);
    return out;
}

// The name given here appears in the error texts that the removal test expects, so changing it
// breaks them.
Array<int32_t> Make(const std::vector<int32_t>& values) {
    Array<int32_t> a(static_cast<uint32_t>(values.size()), "numbers"_p);
    for (uint32_t i = 0; i < values.size(); ++i)
        a[i] = values[i];
    return a;
}

// An element class that logs its constructions ("c<id>") and destructions
// ("d<id>"). A moved element keeps its id; the shell left behind has id 0
// and logs nothing, so each logical element is destroyed at most once.
struct Tracked {
    static inline std::vector<std::string> log;
    static inline int nextId = 0;

    Tracked() : id(++nextId) { log.push_back("c" + std::to_string(id)); }
    // Declaring this constructor removes copying and assignment, so an array has to relocate these
    // elements by move construction. Clearing the source's id keeps its destructor silent.
    Tracked(Tracked&& other) noexcept : id(other.id) { other.id = 0; }
    ~Tracked() {
        if (id)
            log.push_back("d" + std::to_string(id));
    }
    int id;

    // Restarting the ids lets each test expect c1 for its first element, whatever ran before. Call
    // it with no tracked array alive, or later destructions land in the new log.
    static void Reset() {
        log.clear();
        nextId = 0;
    }
};

std::vector<int> Ids(const Array<Tracked>& a) {
    std::vector<int> out;
    for (uint32_t i = 0; i < a.Size(); ++i)
        out.push_back(a[i].id);
    return out;
}

using Log = std::vector<std::string>;

} // namespace

// Disposing of an empty array and initialising it again with zero elements must both work.
TEST(Array, EmptyArraysHoldNoBlock) {
    Array<int32_t> a(0, "empty"_p);
    EXPECT_EQ(a.Size(), 0u);
    a.Dispose();
    a.Init(0);
    EXPECT_EQ(a.Size(), 0u);
    Array<int32_t> unnamed;
    EXPECT_EQ(PascalText(unnamed.Name()), "(unnamed)");
}

TEST(Array, FreshElementsAreZero) {
    Array<int32_t> numbers(5);
    Array<void*> pointers(3);
    Array<Rect> rects(2);
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(numbers[i], 0);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(pointers[i], nullptr);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(rects[i].top, 0);
        EXPECT_EQ(rects[i].left, 0);
        EXPECT_EQ(rects[i].bottom, 0);
        EXPECT_EQ(rects[i].right, 0);
    }
}

TEST(Array, ResizeKeepsTheElementsThatFit) {
    struct Case {
        std::vector<int32_t> before;
        uint32_t newCount;
        uint8_t alignEnd;
        std::vector<int32_t> after;
    };
    // With alignEnd set, kept elements line up with the end of the new block: growing 3 to 5
    // shifts them by two and zeroes the front, and shrinking 4 to 2 keeps the last two.
    const Case cases[] = {
        {{1, 2, 3}, 5, 0, {1, 2, 3, 0, 0}},
        {{1, 2, 3}, 5, 1, {0, 0, 1, 2, 3}},
        {{1, 2, 3, 4}, 2, 0, {1, 2}},
        {{1, 2, 3, 4}, 2, 1, {3, 4}},
        {{}, 3, 0, {0, 0, 0}},
        {{}, 2, 1, {0, 0}},
        {{7, 8}, 0, 0, {}},
        {{7, 8}, 0, 1, {}},
    };
    for (const Case& c : cases) {
        Array<int32_t> a = Make(c.before);
        a.Resize(c.newCount, c.alignEnd);
        EXPECT_EQ(Contents(a), c.after)
            << c.before.size() << " -> " << c.newCount << " alignEnd " << int(c.alignEnd);
    }
}

TEST(Array, ResizeToTheSameCountKeepsTheBlock) {
    Array<int32_t> a = Make({4, 5, 6});
    // The address of the first element stands for the block, so a reallocation that kept the
    // values would still be noticed.
    const int32_t* block = &a[0];
    a.Resize(3, 1);
    EXPECT_EQ(&a[0], block);
    EXPECT_EQ(Contents(a), (std::vector<int32_t>{4, 5, 6}));
}

TEST(Array, ResizeToZeroThenGrowGivesZeros) {
    Array<int32_t> a = Make({4, 5, 6});
    a.Resize(0);
    EXPECT_EQ(a.Size(), 0u);
    // The slots must come back as zeros, not as the 4, 5, 6 held before.
    a.Resize(3);
    EXPECT_EQ(Contents(a), (std::vector<int32_t>{0, 0, 0}));
}

TEST(Array, RemoveEntriesClosesTheGap) {
    struct Case {
        std::vector<int32_t> before;
        uint32_t start, n;
        std::vector<int32_t> after;
    };
    // Elements after the run slide down by n: removing 3 from index 1 of five brings the 5 from
    // index 4 to index 1. A start equal to the size is accepted when n is 0.
    const Case cases[] = {
        {{1, 2, 3}, 1, 1, {1, 3}},       {{1, 2, 3}, 2, 1, {1, 2}}, {{1, 2, 3}, 0, 1, {2, 3}},
        {{1, 2, 3, 4, 5}, 1, 3, {1, 5}}, {{1, 2, 3}, 0, 3, {}},     {{9}, 0, 1, {}},
        {{1, 2, 3}, 3, 0, {1, 2, 3}}, // an empty run removes nothing
    };
    for (const Case& c : cases) {
        Array<int32_t> a = Make(c.before);
        a.RemoveEntries(c.start, c.n);
        EXPECT_EQ(Contents(a), c.after) << "start " << c.start << " n " << c.n;
    }
}

// Runs reaching past the end are fatal, including those whose end would
// wrap around in 32 bits and look in range.
TEST(Array, RemoveEntriesPastTheEndIsFatal) {
    struct Case {
        uint32_t start, n;
        const char* text;
    };
    // In 32 bits, 1 + 0xFFFFFFFF wraps to 0 and 0xFFFFFFFF + 2 wraps to 1, both below the size of
    // 3. The last case shows that even an empty run may not start beyond the end.
    const Case cases[] = {
        {3, 1, "Error:  Can't remove 1 entries from array numbers[3]."},
        {2, 2, "Error:  Can't remove 2 entries from array numbers[3]."},
        {1, 0xFFFFFFFFu, "Error:  Can't remove 4294967295 entries from array numbers[3]."},
        {0xFFFFFFFFu, 2, "Error:  Can't remove 2 entries from array numbers[3]."},
        {4, 0, "Error:  Can't remove 0 entries from array numbers[3]."},
    };
    for (const Case& c : cases) {
        ErrorCapture capture;
        Array<int32_t> a = Make({1, 2, 3});
        EXPECT_THROW(a.RemoveEntries(c.start, c.n), FatalReportRaised);
        ASSERT_EQ(capture.Reports().size(), 1u);
        EXPECT_EQ(capture.Reports()[0].text, c.text);
        EXPECT_EQ(capture.Reports()[0].context, "");
        EXPECT_TRUE(capture.Reports()[0].fatal);
        // The refusal comes before any element moves, so the array is unchanged after the
        // exception.
        EXPECT_EQ(Contents(a), (std::vector<int32_t>{1, 2, 3}));
    }
}

TEST(Array, SetNameAppendsAnIndex) {
    Array<int32_t> a(0, "layers"_p);
    a.SetName("layer"_p, 3);
    EXPECT_EQ(PascalText(a.Name()), "layer[3]");
    // A negative index leaves the bracketed suffix out.
    a.SetName("layer"_p, -1);
    EXPECT_EQ(PascalText(a.Name()), "layer");

    Str255 longName;
    // Byte 0 of a Pascal string holds its length and the text starts at byte 1, so 255 characters
    // are the limit.
    longName[0] = 250;
    for (int i = 1; i <= 250; ++i)
        longName[i] = 'x';
    // 250 characters plus the six of "[1234]" make 256, one too many, so the closing bracket is
    // cut off.
    a.SetName(longName, 1234);
    EXPECT_EQ(a.Name()[0], 255);
    EXPECT_EQ(PascalText(a.Name()), std::string(250, 'x') + "[1234");
}

TEST(Array, CopiesCarryElementsButNotNames) {
    Array<int32_t> source = Make({1, 2, 3});
    Array<int32_t> target(1, "target"_p);
    // Assignment grows the target from one element to three but leaves its name alone.
    target = source;
    EXPECT_EQ(Contents(target), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(PascalText(target.Name()), "target");

    Array<int32_t> copy(source);
    EXPECT_EQ(Contents(copy), (std::vector<int32_t>{1, 2, 3}));
    // A copy-constructed array has an empty name, whereas a default-built one answers "(unnamed)".
    EXPECT_EQ(PascalText(copy.Name()), "");

    const int32_t* block = &source[0];
    Array<int32_t>& alias = source;
    // Self-assignment must leave the block in place; releasing it before copying would lose the
    // elements.
    source = alias;
    EXPECT_EQ(&source[0], block);
    EXPECT_EQ(Contents(source), (std::vector<int32_t>{1, 2, 3}));
}

TEST(Array, StringElementsCopyByBytes) {
    Array<Str255> names(2, "names"_p);
    CopyString("alpha"_p, names[0]);
    CopyString("beta"_p, names[1]);
    // Both strings move up one slot, and the fresh slot 0 has length byte 0, an empty string.
    names.Resize(3, 1);
    EXPECT_EQ(names[0][0], 0);
    EXPECT_EQ(PascalText(names[1]), "alpha");
    EXPECT_EQ(PascalText(names[2]), "beta");
    // Taken before the removal, the copy still reads "alpha" at index 1 afterwards, which shows
    // that it holds its own bytes.
    Array<Str255> copy(names);
    names.RemoveEntries(1, 1);
    EXPECT_EQ(PascalText(names[1]), "beta");
    EXPECT_EQ(PascalText(copy[1]), "alpha");
}

TEST(Array, ClassElementsAreBuiltAscendingAndDestroyedDescending) {
    Tracked::Reset();
    {
        Array<Tracked> a(3, "sprites"_p);
        EXPECT_EQ(Tracked::log, (Log{"c1", "c2", "c3"}));
        EXPECT_EQ(Ids(a), (std::vector<int>{1, 2, 3}));
        Tracked::log.clear();
        // Initialising a filled array first destroys the old elements, last to first, then builds
        // the new ones.
        a.ManualInit(2);
        EXPECT_EQ(Tracked::log, (Log{"d3", "d2", "d1", "c4", "c5"}));
        Tracked::log.clear();
    }
    EXPECT_EQ(Tracked::log, (Log{"d5", "d4"}));
}

// Kept elements move to the new block intact (same identity, never
// destroyed); fresh ones are built in index order; only the elements that
// do not fit are destroyed.
TEST(Array, ResizeOfClassElementsMovesTheKeptOnes) {
    struct Case {
        uint32_t newCount;
        uint8_t alignEnd;
        std::vector<int> ids;
        Log log;
    };
    // Fresh elements take the next ids wherever they land: growing at the front puts 4 and 5 in
    // slots 0 and 1, ahead of 1 to 3. Shrinking destroys from the highest index down, and kept ids
    // never appear in the log.
    const Case cases[] = {
        {5, 0, {1, 2, 3, 4, 5}, {"c4", "c5"}},
        {5, 1, {4, 5, 1, 2, 3}, {"c4", "c5"}},
        {1, 0, {1}, {"d3", "d2"}},
        {1, 1, {3}, {"d2", "d1"}},
        {0, 0, {}, {"d3", "d2", "d1"}},
    };
    for (const Case& c : cases) {
        Tracked::Reset();
        Array<Tracked> a(3, "sprites"_p);
        Tracked::log.clear();
        a.Resize(c.newCount, c.alignEnd);
        EXPECT_EQ(Ids(a), c.ids) << "to " << c.newCount << " alignEnd " << int(c.alignEnd);
        EXPECT_EQ(Tracked::log, c.log) << "to " << c.newCount << " alignEnd " << int(c.alignEnd);
    }
    Tracked::Reset();
}

TEST(Array, RemoveEntriesDestroysOnlyTheRemovedClassElements) {
    Tracked::Reset();
    {
        Array<Tracked> a(4, "sprites"_p);
        Tracked::log.clear();
        // Ids 2 and 3 go, highest index first, while 4 moves into slot 1 without a log entry.
        a.RemoveEntries(1, 2);
        EXPECT_EQ(Ids(a), (std::vector<int>{1, 4}));
        EXPECT_EQ(Tracked::log, (Log{"d3", "d2"}));
        Tracked::log.clear();
    }
    EXPECT_EQ(Tracked::log, (Log{"d4", "d1"}));
    Tracked::Reset();
}

TEST(Array, ArraysOfArraysKeepTheirInnerArrays) {
    Array<Array<unsigned short>> layers(2, "layers"_p);
    EXPECT_EQ(PascalText(layers[0].Name()), "(unnamed)");
    EXPECT_EQ(layers[1].Size(), 0u);
    layers[0].ManualInit(3);
    layers[0][2] = 77;
    layers[0].SetName("front"_p, -1);
    // The filled inner array moves from slot 0 to slot 1 with its elements and name, and an empty
    // one is built in slot 0.
    layers.Resize(3, 1);
    EXPECT_EQ(layers[0].Size(), 0u);
    EXPECT_EQ(PascalText(layers[1].Name()), "front");
    ASSERT_EQ(layers[1].Size(), 3u);
    EXPECT_EQ(layers[1][2], 77);

    Array<Array<unsigned short>> copy(layers);
    EXPECT_EQ(copy[1][2], 77);
    EXPECT_EQ(PascalText(copy[1].Name()), "(unnamed)"); // inner arrays keep their own names
}
