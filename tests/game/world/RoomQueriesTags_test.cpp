/*
 * Checks the functions that read a cell's options from the room's tag tree, where settings may sit
 * in dictionaries per skill. The main test runs the readers over a table of cells and skills, and
 * the others take away the tree or replace it with a plist of badly typed values. The readers
 * depend on two globals, the skill in heroFILE and the tree reached through levelEXTRA.piecesTag,
 * so a test that depends on either sets it before it reads. Outputs get preset values first, which
 * shows whether a reader wrote to them or left them alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/QN_TextBuffer.h"
#include "game/model/GH3_HeroFile.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_OptionTags.h"
#include "tests/game/RoomQueriesFixture.h"
#include "tests/support/Pascal.h"

namespace {

// The "Pieces" of "Probe Exits": cell 0 a secret exit; 21 a generator with
// "Count" 300 (Beginner) and 3.9 (Intermediate), delays 2.5 and 2; 22
// timings 2.5 and 2 (Beginner) and 1 (Advanced); 23 a delay under
// Intermediate only; 24 a platform "small", "Fast", "2 Hits", stopping
// (Beginner) and "Inactive" inside "Platform" (Advanced); 25 "Large" under
// Beginner only; 26 "Stopper" with only Advanced "Enabled" false and "Bomb
// Wall" false inside Intermediate; 27 "Lob Boulders" as the text "yes"; 28
// "Option" true without "Intermediate"; 29 an Intermediate without "Count";
// 30 a note and "Use Light" false.
class RoomQueriesTags : public ProbeRoomTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProbeRoomTest::SetUp());
        LoadRoom("Probe Exits");
    }
};

// What every reader gives for one cell at one skill, from fixed presets.
struct Readings {
    // The return value tells whether the option was found and the output carries its value: "Use
    // Light" false in cell 30 gives 1 and 0, a missing option gives 0 and leaves 7.
    uint8_t basic, basicOut;
    // The option is read even when no dictionary fits the skill: cell 28 at Intermediate gives gen
    // 0 but genOption 1. Novice uses the Beginner dictionary, while Advanced does not fall back to
    // a lower one.
    uint8_t gen, genCount, genOption;
    uint8_t multi;
    // Unlike genCount, this accepts a real: 3.9 in cell 21 is cut to 3 here while genCount keeps
    // its preset 1. Only the low 8 bits are kept, so 300 becomes 300 - 256 = 44.
    int8_t multiCount;
    // Delays are given in seconds and come back in ticks, 15 to the second with the fraction cut
    // off: 2.5 gives 37 and 2 gives 30.
    int16_t minDelay, maxDelay;
    int8_t direction, ropes;
    // Each delay is looked up on its own, from the current skill downwards. In cell 22 at Advanced
    // the third comes from Advanced (1 s, 15 ticks) and the first two from Beginner.
    int16_t delay, delay2, delay3;
    // The timing result says that the cell has timing options, not that a delay applies: cell 23
    // at Novice gives 1 although its delay, under Intermediate, is not found.
    uint8_t timingOption, timing;
    uint8_t platform;
    // A text that matches no known name leaves the preset, as "small" does with type 9. "Large"
    // gives type 1, "Inactive" -1, "Fast" speed 4 and "2 Hits" 2.
    int8_t type, speed, breakHits;
    uint8_t stop;
    uint8_t option, optionOut;
};

// Calls the readers one after another for the same cell and gathers their answers. The current
// skill is not a parameter; the caller must set heroFILE.skill first.
Readings Read(int32_t cell, const char* dictionary, const char* key, const char* kind) {
    // Zeroes the fields that get no preset below, so genOption and stop read 0 when nothing is
    // written to them.
    Readings r = {};
    // 7 is neither false nor true, so a boolean left unwritten can be told from one that was read.
    r.basicOut = 7;
    r.basic = CheckBasicOptionTags(cell, dictionary, key, &r.basicOut);
    r.genCount = 1;
    r.gen = CheckGeneratorTags(cell, &r.genCount, &r.genOption);
    r.multiCount = 9;
    r.minDelay = r.maxDelay = 99;
    r.direction = r.ropes = 7;
    // The last output is not wanted here and is passed as null, which this reader accepts.
    r.multi = CheckMultiGeneratorTags(cell, &r.multiCount, &r.minDelay, &r.maxDelay, &r.direction,
                                      &r.ropes, nullptr);
    r.delay = r.delay2 = r.delay3 = 99;
    r.timingOption = 5;
    CheckTiming3Tags(cell, &r.delay, &r.delay2, &r.delay3, &r.timingOption);
    // Only the return value of this reader is kept; its delay is not compared.
    int16_t single = 0;
    r.timing = CheckTimingTags(cell, &single);
    r.type = r.speed = r.breakHits = 9;
    r.platform = CheckPlatformTags(cell, &r.type, &r.speed, &r.breakHits, &r.stop);
    r.optionOut = 7;
    r.option = CheckOptionTags(cell, kind, "Enabled", &r.optionOut);
    return r;
}

TEST_F(RoomQueriesTags, EveryReaderOnEverySkill) {
    const struct {
        int32_t cell;
        // 0 is Novice, 1 Beginner, 2 Intermediate and 3 Advanced.
        int8_t skill;
        // The dictionary and key go to the basic reader only; kind names the dictionary for the
        // "Enabled" lookup. The other readers know their own dictionaries.
        const char* dictionary;
        const char* key;
        const char* kind;
        // The values follow the order of the fields in Readings, so a new field there shifts every
        // row of this table.
        Readings expected;
        const char* what;
    } cases[] = {
        // basic, gen, multi (count, min, max, dir, ropes), timing (3 delays,
        // option, has), platform (type, speed, break, stop), option
        {0,
         1,
         "Exit Options",
         "Secret Exit",
         "Stopper",
         {1, 1, 0, 1, 0, 0, 9, 99, 99, 7, 7, 99, 99, 99, 5, 0, 0, 9, 9, 9, 0, 0, 7},
         "cell 0 under the key \"0\""},
        {21,
         0,
         "Generator",
         "Option",
         "Stopper",
         {0, 7, 1, 44, 0, 1, 44, 37, 30, 2, 1, 99, 99, 99, 5, 0, 0, 9, 9, 9, 0, 0, 7},
         "Novice: Count 300 keeps its low 8 bits"},
        {21,
         2,
         "Generator",
         "Option",
         "Stopper",
         {0, 7, 1, 1, 0, 1, 3, 37, 30, 2, 1, 99, 99, 99, 5, 0, 0, 9, 9, 9, 0, 0, 7},
         "Intermediate: Count 3.9 is a real, read as 3; the delays from Beginner"},
        {21,
         3,
         "Generator",
         "Option",
         "Stopper",
         {0, 7, 0, 1, 0, 1, 3, 37, 30, 2, 1, 99, 99, 99, 5, 0, 0, 9, 9, 9, 0, 0, 7},
         "Advanced: no dictionary of its own"},
        {22,
         1,
         "Timing",
         "Option",
         "Stopper",
         {1, 1, 0, 1, 0, 0, 9, 99, 99, 7, 7, 37, 30, 99, 1, 1, 0, 9, 9, 9, 0, 0, 7},
         "Beginner: 2.5 s is 37 ticks, an integer 2 s is 30"},
        {22,
         3,
         "Timing",
         "Option",
         "Stopper",
         {1, 1, 0, 1, 0, 0, 9, 99, 99, 7, 7, 37, 30, 15, 1, 1, 0, 9, 9, 9, 0, 0, 7},
         "Advanced: Delay3 of its own, the others from Beginner"},
        {23,
         0,
         "Timing",
         "Option",
         "Stopper",
         {0, 7, 0, 1, 0, 0, 9, 99, 99, 7, 7, 99, 99, 99, 5, 1, 0, 9, 9, 9, 0, 0, 7},
         "Novice: a delay under Intermediate only is not found"},
        {23,
         3,
         "Timing",
         "Option",
         "Stopper",
         {0, 7, 0, 1, 0, 0, 9, 99, 99, 7, 7, 60, 99, 99, 5, 1, 0, 9, 9, 9, 0, 0, 7},
         "Advanced: found under Intermediate"},
        {24,
         1,
         "Platform",
         "Stop",
         "Platform",
         {0, 7, 0, 1, 0, 0, 9, 99, 99, 7, 7, 99, 99, 99, 5, 0, 1, 9, 4, 2, 1, 0, 7},
         "Beginner: \"small\" matches nothing"},
        {24,
         2,
         "Platform",
         "Stop",
         "Platform",
         {0, 7, 0, 1, 0, 0, 9, 99, 99, 7, 7, 99, 99, 99, 5, 0, 0, 9, 9, 9, 0, 0, 7},
         "Intermediate: no dictionary"},
        {24,
         3,
         "Platform",
         "Stop",
         "Platform",
         {0, 7, 0, 1, 0, 0, 9, 99, 99, 7, 7, 99, 99, 99, 5, 0, 1, -1, 9, 9, 0, 0, 7},
         "Advanced: the inner Platform"},
        {25,
         0,
         "Platform",
         "Stop",
         "Platform",
         {0, 7, 0, 1, 0, 0, 9, 99, 99, 7, 7, 99, 99, 99, 5, 0, 1, 1, 9, 9, 0, 0, 7},
         "Large"},
        {25,
         3,
         "Platform",
         "Stop",
         "Platform",
         {0, 7, 0, 1, 0, 0, 9, 99, 99, 7, 7, 99, 99, 99, 5, 0, 0, 9, 9, 9, 0, 0, 7},
         "Advanced with settings under Beginner only: the defaults"},
        {26,
         3,
         "Stopper",
         "Enabled",
         "Stopper",
         {0, 7, 0, 1, 0, 0, 9, 99, 99, 7, 7, 99, 99, 99, 5, 0, 0, 9, 9, 9, 0, 1, 0},
         "Advanced: the stopper is off"},
        {26,
         2,
         "Stopper",
         "Enabled",
         "Stopper",
         {0, 7, 0, 1, 0, 0, 9, 99, 99, 7, 7, 99, 99, 99, 5, 0, 0, 9, 9, 9, 0, 0, 7},
         "Intermediate: the stopper keeps its preset"},
        {26,
         2,
         "Stopper",
         "Enabled",
         "Bomb Wall",
         {0, 7, 0, 1, 0, 0, 9, 99, 99, 7, 7, 99, 99, 99, 5, 0, 0, 9, 9, 9, 0, 1, 0},
         "Intermediate: the bomb wall inside its own dictionary"},
        {27,
         1,
         "Henchman",
         "Lob Boulders",
         "Stopper",
         {0, 7, 0, 1, 0, 0, 9, 99, 99, 7, 7, 99, 99, 99, 5, 0, 0, 9, 9, 9, 0, 0, 7},
         "\"yes\" is text, not a boolean"},
        {27,
         1,
         "Henchman",
         "Pass Floors",
         "Stopper",
         {1, 1, 0, 1, 0, 0, 9, 99, 99, 7, 7, 99, 99, 99, 5, 0, 0, 9, 9, 9, 0, 0, 7},
         "a boolean beside it"},
        {28,
         0,
         "Generator",
         "Option",
         "Stopper",
         {1, 1, 1, 3, 1, 1, 3, 99, 99, 7, 7, 99, 99, 99, 5, 0, 0, 9, 9, 9, 0, 0, 7},
         "Novice: Count 3 under Beginner"},
        {28,
         2,
         "Generator",
         "Option",
         "Stopper",
         {1, 1, 0, 1, 1, 1, 3, 99, 99, 7, 7, 99, 99, 99, 5, 0, 0, 9, 9, 9, 0, 0, 7},
         "Intermediate: no dictionary, yet Option counts"},
        {28,
         3,
         "Generator",
         "Option",
         "Stopper",
         {1, 1, 0, 1, 1, 1, 3, 99, 99, 7, 7, 99, 99, 99, 5, 0, 0, 9, 9, 9, 0, 0, 7},
         "Advanced: no dictionary"},
        {29,
         2,
         "Generator",
         "Option",
         "Stopper",
         {0, 7, 1, 1, 0, 1, 9, 15, 99, 7, 7, 99, 99, 99, 5, 0, 0, 9, 9, 9, 0, 0, 7},
         "Intermediate without Count: found, the preset count stays"},
        {30,
         1,
         "Flies",
         "Use Light",
         "Stopper",
         {1, 0, 0, 1, 0, 0, 9, 99, 99, 7, 7, 99, 99, 99, 5, 0, 0, 9, 9, 9, 0, 0, 7},
         "false"},
        {5,
         1,
         "Generator",
         "Option",
         "Stopper",
         {0, 7, 0, 1, 0, 0, 9, 99, 99, 7, 7, 99, 99, 99, 5, 0, 0, 9, 9, 9, 0, 0, 7},
         "a cell without options"},
    };
    for (const auto& c : cases) {
        // Must come before Read, because the readers choose their dictionaries by this global.
        heroFILE.skill = c.skill;
        const Readings r = Read(c.cell, c.dictionary, c.key, c.kind);
        const Readings& e = c.expected;
        SCOPED_TRACE(std::string("cell ") + std::to_string(c.cell) + ", skill " +
                     std::to_string(c.skill) + ": " + c.what);
        // Fields are compared one by one, so a failure names the reader and the output that
        // differ.
        EXPECT_EQ(r.basic, e.basic);
        EXPECT_EQ(r.basicOut, e.basicOut);
        EXPECT_EQ(r.gen, e.gen);
        EXPECT_EQ(r.genCount, e.genCount);
        EXPECT_EQ(r.genOption, e.genOption);
        EXPECT_EQ(r.multi, e.multi);
        EXPECT_EQ(r.multiCount, e.multiCount);
        EXPECT_EQ(r.minDelay, e.minDelay);
        EXPECT_EQ(r.maxDelay, e.maxDelay);
        EXPECT_EQ(r.direction, e.direction);
        EXPECT_EQ(r.ropes, e.ropes);
        EXPECT_EQ(r.delay, e.delay);
        EXPECT_EQ(r.delay2, e.delay2);
        EXPECT_EQ(r.delay3, e.delay3);
        EXPECT_EQ(r.timingOption, e.timingOption);
        EXPECT_EQ(r.timing, e.timing);
        EXPECT_EQ(r.platform, e.platform);
        EXPECT_EQ(r.type, e.type);
        EXPECT_EQ(r.speed, e.speed);
        EXPECT_EQ(r.breakHits, e.breakHits);
        EXPECT_EQ(r.stop, e.stop);
        EXPECT_EQ(r.option, e.option);
        EXPECT_EQ(r.optionOut, e.optionOut);
    }
}

TEST_F(RoomQueriesTags, NotesAndRoomsWithoutPieces) {
    Str255 note = {0};
    EXPECT_EQ(GetNoteText(30, note), 1);
    EXPECT_EQ(PascalText(note), "Mind the gap.");
    // Cell 0 has options but no note.
    EXPECT_EQ(GetNoteText(0, note), 0);
    uint8_t count = 1;
    // Null outputs are refused with 0 instead of being written through.
    EXPECT_EQ(CheckGeneratorTags(28, nullptr, nullptr), 0);
    // Stands for a room without "Pieces": the readers must answer 0 and leave their outputs as
    // they were.
    levelEXTRA.piecesTag = nullptr;
    uint8_t out = 7;
    EXPECT_EQ(CheckBasicOptionTags(0, "Exit Options", "Secret Exit", &out), 0);
    EXPECT_EQ(out, 7);
    EXPECT_EQ(CheckGeneratorTags(28, &count, &out), 0);
    EXPECT_EQ(out, 7);
    EXPECT_EQ(count, 1);
}

// A custom room's options with wrong types and numbers no value can hold.
TEST_F(RoomQueriesTags, OddValuesLeaveTheDefaults) {
    // Empties the loaded room's tree so that the plist below is the only source of options.
    levelEXTRA.DeleteChildren();
    TextBuffer text;
    const std::string plist =
        "<dict><key>Pieces</key><dict>"
        "<key>007</key><dict><key>Note</key><string>not cell 7</string></dict>"
        "<key>x</key><dict><key>Note</key><string>no cell</string></dict>"
        "<key>7</key><dict>"
        "<key>Generator</key><dict><key>Direction</key><string>left</string>"
        "<key>Ropes</key><real>2</real>"
        "<key>Beginner</key><dict><key>Count</key><real>1e300</real>"
        "<key>Min Delay</key><real>nan</real><key>Max Delay</key><real>-1e300</real></dict>"
        "</dict>"
        "<key>Timing</key><dict><key>Option</key><string>true</string>"
        "<key>Beginner</key><dict><key>Delay</key><real></real>"
        "<key>Delay2</key><real>inf</real><key>Delay3</key><integer>99999999999</integer>"
        "</dict></dict>"
        "<key>Platform</key><dict><key>Beginner</key><string>Small</string></dict>"
        "</dict></dict></dict>";
    text.WriteData(plist.data(), int32_t(plist.size()));
    // Keys such as "Min Delay" contain spaces, so the space must not be skipped while parsing.
    text.RemoveSkipChar(' ');
    // Writing left the position at the end; loading has to start from the beginning.
    text.SetPos(0);
    ASSERT_EQ(levelEXTRA.LoadBuffer(&text), 0);
    // The readers go through this pointer, so it has to be looked up again in the new tree.
    levelEXTRA.piecesTag = levelEXTRA.FindDictionary("Pieces", 0);
    heroFILE.skill = 1;

    Str255 note = {0};
    EXPECT_EQ(GetNoteText(7, note), 0) << "\"007\" is not the key of cell 7";
    // The presets differ from what the plist could yield, so an unchanged value means that its
    // entry was rejected. Count saturates to a number whose low byte is 0xFF, which is -1 as
    // int8_t.
    int8_t count = 9, direction = 7, ropes = 7;
    int16_t minDelay = 99, maxDelay = 99;
    EXPECT_EQ(CheckMultiGeneratorTags(7, &count, &minDelay, &maxDelay, &direction, &ropes, nullptr),
              1);
    EXPECT_EQ(direction, 7) << "a text where a number belongs";
    EXPECT_EQ(ropes, 7) << "a real where an integer belongs";
    EXPECT_EQ(count, -1) << "saturated, then its low 8 bits";
    EXPECT_EQ(minDelay, 99) << "not a number: not found";
    EXPECT_EQ(maxDelay, INT16_MIN);

    int16_t delay = 99, delay2 = 99, delay3 = 99;
    uint8_t option = 5;
    // 99999999999 wraps at 32 bits to 1215752191, which is still positive and so ends at the upper
    // 16-bit limit rather than the lower.
    CheckTiming3Tags(7, &delay, &delay2, &delay3, &option);
    EXPECT_EQ(option, 5);
    EXPECT_EQ(delay, 99) << "an empty real";
    EXPECT_EQ(delay2, INT16_MAX);
    EXPECT_EQ(delay3, INT16_MAX) << "an integer wrapped at 32 bits, still far beyond 16";

    int8_t type = 9, speed = 9, breakHits = 9;
    uint8_t stop = 0;
    EXPECT_EQ(CheckPlatformTags(7, &type, &speed, &breakHits, &stop), 0)
        << "a string where the skill's dictionary belongs";
    EXPECT_EQ(type, 9);

    heroFILE.skill = 7;
    // Count still holds -1 from the earlier read, so it is reset to prove that this call writes it
    // again.
    count = 9;
    EXPECT_EQ(CheckMultiGeneratorTags(7, &count, &minDelay, &maxDelay, &direction, &ropes, nullptr),
              1);
    EXPECT_EQ(count, -1) << "a skill beyond Advanced reads Advanced down";
    // The search runs downwards from the skill, so below Novice there is no level left to try and
    // the preset stays.
    heroFILE.skill = -3;
    count = 9;
    CheckMultiGeneratorTags(7, &count, &minDelay, &maxDelay, &direction, &ropes, nullptr);
    EXPECT_EQ(count, 9) << "a skill below Novice reads nothing";
}

} // namespace
