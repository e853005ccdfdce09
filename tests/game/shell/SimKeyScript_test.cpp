// gh3sim's key scripts: the keys held at each tick, and the words refused.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tools/gh3sim/GameSim.h"

namespace {

using Names = std::vector<std::string>;

// Ticks count from 1: right*3 covers ticks 1 to 3, the dot tick 4, and left+jump*2 ticks 5 and 6,
// so 0 and 7 lie outside.
TEST(SimKeyScript, EachTickHoldsItsWordsKeys) {
    KeyScript keys;
    std::string error;
    ASSERT_TRUE(ParseKeyScript("  right*3 . left+jump*2 ", &keys, &error)) << error;
    const struct {
        uint64_t tick;
        std::optional<Names> held; // none: outside the script
    } cases[] = {
        {0, std::nullopt},          {1, Names{"right"}},        {3, Names{"right"}}, {4, Names{}},
        {5, Names{"left", "jump"}}, {6, Names{"left", "jump"}}, {7, std::nullopt},
    };
    for (const auto& c : cases) {
        // A tick with no keys gives an empty list, while a tick outside the script gives null; the
        // two must stay distinct.
        const Names* held = keys.At(c.tick);
        ASSERT_EQ(held != nullptr, c.held.has_value()) << "tick " << c.tick;
        if (held) {
            EXPECT_EQ(*held, *c.held) << "tick " << c.tick;
        }
    }
}

TEST(SimKeyScript, ALongRepeatStaysOneRun) {
    KeyScript keys;
    std::string error;
    ASSERT_TRUE(ParseKeyScript("right*1000000 left*1000000", &keys, &error)) << error;
    // A repeat is kept as one run with its count, so two million ticks take two entries.
    EXPECT_EQ(keys.runs.size(), 2u);
    ASSERT_NE(keys.At(2000000), nullptr);
    EXPECT_EQ(*keys.At(2000000), Names{"left"});
    EXPECT_EQ(keys.At(2000001), nullptr);
}

// A script file's comments and line ends hold no tick: only its words do.
TEST(SimKeyScript, CommentsRunToTheLineEnd) {
    KeyScript keys;
    std::string error;
    ASSERT_TRUE(ParseKeyScript("# walk in\nright*2 # to the plate\n\n# bogus*9 ignored\n"
                               "left#no space\njump # last, no line end",
                               &keys, &error))
        << error;
    // Two ticks of right, one of left and one of jump; the commented bogus*9 would be refused if
    // it were read as a word.
    EXPECT_EQ(keys.Length(), 4u);
    ASSERT_NE(keys.At(2), nullptr);
    EXPECT_EQ(*keys.At(2), Names{"right"});
    ASSERT_NE(keys.At(3), nullptr);
    EXPECT_EQ(*keys.At(3), Names{"left"});
    ASSERT_NE(keys.At(4), nullptr);
    EXPECT_EQ(*keys.At(4), Names{"jump"});
}

TEST(SimKeyScript, RefusesBadWords) {
    // A repeat of 1000000 parses in the test above, so 1000001 is the first count too large; the
    // others are a zero count, a count that is no number, an unknown key and a plus with no key
    // after it.
    for (const char* script : {"right*0", "right*1000001", "right*x", "bogus", "right+"}) {
        KeyScript keys;
        std::string error;
        EXPECT_FALSE(ParseKeyScript(script, &keys, &error)) << script;
        EXPECT_FALSE(error.empty()) << script;
    }
}

} // namespace
