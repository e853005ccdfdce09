// Replay as a guard: a game recorded under random keys, clicks and pad moves
// plays back from its demo to the same tick lines, in every room of the
// sample levels file at every skill (the long form; the short form plays a
// few rooms for a few hundred ticks). And games are independent: a game
// played after another in one process prints what it prints in a fresh
// gh3sim process.
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/app/QN_InputDevices.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Input.h"
#include "game/shell/GH3_DemoFiles.h"
#include "game/shell/GH3_HeroRoster.h"
#include "tests/game/PlayFixture.h"
#include "tests/game/SampleRooms.h"
#include "tests/support/Pascal.h"
#include "tests/support/PlayLength.h"
#include "tests/support/TempFolder.h"

namespace {

// The short form's rooms: the hero's moves, items and weapons, enemies and
// a large room.
const char* const kShortRooms[] = {"Trouble 3", "Zoo Weapons", "Great Hall", "Zoo Enemies"};

// A key script of held sets lasting 1 to 12 ticks, with clicks here and
// there in the picture; never the quit keys.
std::string RandomKeys(uint32_t seed, uint32_t ticks) {
    std::mt19937 random(seed);
    std::string script;
    for (uint32_t t = 0; t < ticks;) {
        std::string word = kRandomKeyWords[random() % std::size(kRandomKeyWords)];
        if (random() % 6 == 0) {
            const std::string click =
                "click@" + std::to_string(random() % 640) + "," + std::to_string(random() % 440);
            word = word == "." ? click : word + "+" + click;
        }
        const uint32_t hold = 1 + random() % 12;
        script += word + "*" + std::to_string(hold) + " ";
        t += hold;
    }
    return script;
}

// A pad whose buttons and aiming stick move at random: every pass one
// event in a few presses or lets go of one of the hero's controls (never
// pause or escape), and the stick wanders.
struct RandomPad {
    static OSStatus NextEvent(PwrtElementListRef, uint32_t size, void* event, bool* wasEvent) {
        *wasEvent = random() % 5 == 0;
        if (*wasEvent) {
            static const uint32_t kNeeds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12};
            const uint32_t need = kNeeds[random() % std::size(kNeeds)];
            const PwrtElementEvent e{0, 0, need + 1, need, int32_t(random() % 2)};
            std::memcpy(event, &e, std::min<size_t>(size, sizeof e));
        }
        if (random() % 20 == 0)
            axis[random() % 2] = uint32_t(random());
        return noErr;
    }
    static OSStatus ComplexState(PwrtElementRef, uint32_t size, void* state) {
        std::memcpy(state, axis, std::min<size_t>(size, sizeof axis));
        return noErr;
    }
    static inline std::mt19937 random;
    static inline uint32_t axis[3] = {0x80000000u, 0x80000000u, 0};
};
const PadSource kRandomPad = {RandomPad::NextEvent, RandomPad::ComplexState};

// A pad left alone: no events, the stick at rest.
const PadSource kQuietPad = {[](PwrtElementListRef, uint32_t, void*, bool* wasEvent) {
                                 *wasEvent = false;
                                 return OSStatus(noErr);
                             },
                             [](PwrtElementRef, uint32_t size, void* state) {
                                 const uint32_t rest[3] = {0x80000000u, 0x80000000u, 0};
                                 std::memcpy(state, rest, std::min<size_t>(size, sizeof rest));
                                 return OSStatus(noErr);
                             }};

// The tick lines of a gh3sim run, without its event lines.
std::vector<std::string> TickLines(const std::vector<std::string>& lines) {
    std::vector<std::string> ticks;
    for (const std::string& line : lines)
        if (!line.empty() && line[0] != '#')
            ticks.push_back(line);
    return ticks;
}

class ReplayGuardTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        padsWereReady_ = ispREADY;
    }
    void TearDown() override {
        SetPadSource(nullptr);
        ispREADY = padsWereReady_;
        heroINPUT.Reset();
        PlayTest::TearDown();
    }

    // A game of the room at the skill recorded under random input, then
    // played back from its demo: the same tick lines.
    void RecordAndPlay(const std::string& room, int skill, uint32_t ticks) {
        SCOPED_TRACE(room + " skill " + std::to_string(skill));
        // A demo keeps the hero as the recording started: the hero has a
        // profile, made at the skill in a scratch heroes folder.
        // The game's demo and hero folders are put back at the end, and a
        // temporary hero: those played go with the scratch folder.
        struct KeepFolders {
            FileClass demos = demoFOLD;
            FileClass heroes = heroFOLD;
            ~KeepFolders() {
                demoFOLD = demos;
                heroFOLD = heroes;
                // The hero played was the scratch folder's.
                CloseFile(&heroFILE);
                heroFILE.Init();
                heroFILE.New(1);
                heroFILE.temporary = 1;
            }
        } keep;
        TempFolder home("gh3-replay");
        EnvironmentOverride environment;
        environment.Set("XDG_DATA_HOME", home.Path());
        HeroFile hero;
        hero.New(int8_t(skill));
        Str255 heroName;
        ASSERT_EQ(NewHeroFile(&hero, "Guard"_p, int8_t(skill), heroName), noErr);
        SimOptions record;
        record.room = room;
        record.hero = "Guard";
        record.heroes = home.Path() + "/gravenhold3/GH3 Heroes";
        record.ticks = ticks;
        record.view = true;
        record.trace = true;
        record.demos = home.Path() + "/demos";
        record.record = "Guard";
        std::string error;
        ASSERT_TRUE(
            ParseKeyScript(RandomKeys(ScriptSeed(room, skill), ticks), &record.keys, &error))
            << error;
        RandomPad::random.seed(ScriptSeed(room, skill) + 1);
        SetPadSource(&kRandomPad);
        ispREADY = 1;
        const std::vector<std::string> recorded = TickLines(SimOutput(record));
        // The pad stays connected, untouched.
        SetPadSource(&kQuietPad);
        heroINPUT.Reset();
        // A key event in playback would end it: the recording's last
        // releases are dropped.
        HeadlessResetInput();

        SimOptions play;
        play.play = record.record;
        play.demos = record.demos;
        play.ticks = ticks;
        play.view = true;
        play.trace = true;
        const std::vector<std::string> output = SimOutput(play);
        const std::vector<std::string> played = TickLines(output);
        // A game may end early: the hero's last life lost.
        ASSERT_GT(recorded.size(), 0u);
        ASSERT_GE(played.size(), recorded.size()) << (output.empty() ? "" : output.front());
        for (size_t i = 0; i < recorded.size(); ++i)
            ASSERT_EQ(played[i], recorded[i]) << "tick line " << i + 1;
    }

private:
    uint8_t padsWereReady_ = 0;
};

// The rooms are shared out among this many test cases, which ctest runs
// side by side; in the short form the first few cases play a room each.
constexpr int kShards = 16;

class ReplayGuardRoomsTest : public ReplayGuardTest, public ::testing::WithParamInterface<int> {};

TEST_P(ReplayGuardRoomsTest, RandomKeysClicksAndPadMovesReplayInEveryRoomAtEverySkill) {
    std::vector<std::string> rooms(std::begin(kShortRooms), std::end(kShortRooms));
    if (LongPlay())
        rooms = RoomNames();
    if (size_t(GetParam()) >= rooms.size())
        GTEST_SKIP() << "no room for this case in the short form";
    const uint32_t ticks = ByPlayLength(200u, 1500u);
    for (size_t r = size_t(GetParam()); r < rooms.size(); r += kShards)
        for (int skill = 0; skill <= 3; ++skill)
            RecordAndPlay(rooms[r], skill, ticks);
}

INSTANTIATE_TEST_SUITE_P(Shards, ReplayGuardRoomsTest, ::testing::Range(0, kShards));

// The lines of `gh3sim --room ROOM --keys KEYS --ticks N --trace --view`
// run as a process of its own, with the test's data folder.
std::vector<std::string> FreshProcessLines(const std::string& room, const std::string& keys,
                                           uint32_t ticks) {
    const std::string command = std::string("'") + kSimBinary + "' --data '" + kGameDataDir +
                                "' --room '" + room + "' --keys '" + keys + "' --ticks " +
                                std::to_string(ticks) + " --efps 0 --trace --view 2>/dev/null";
    std::vector<std::string> lines;
    std::FILE* out = popen(command.c_str(), "r");
    if (!out)
        return lines;
    std::string line;
    for (int c; (c = std::fgetc(out)) != EOF;) {
        if (c != '\n') {
            line += char(c);
            continue;
        }
        lines.push_back(line);
        line.clear();
    }
    const int status = pclose(out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kSimOK) << command;
    return lines;
}

// A second game in one program starts as the first did: after a game in
// another room under random input, the same game prints what a fresh
// process prints.
TEST_F(ReplayGuardTest, AGameAfterAnotherPlaysAsInAFreshProcess) {
    const uint32_t ticks = ByPlayLength(200u, 900u);
    const char* const rooms[][2] = {{"Zoo Enemies", "Trouble 3"}, {"Great Hall", "Zoo Weapons"}};
    for (const auto& pair : rooms) {
        SCOPED_TRACE(std::string(pair[0]) + " then " + pair[1]);
        SimOptions first;
        first.room = pair[0];
        first.ticks = ticks;
        std::string error;
        ASSERT_TRUE(ParseKeyScript(RandomKeys(ScriptSeed(pair[0], 7), ticks), &first.keys, &error));
        SimOutput(first);

        const std::string keys = RandomKeys(ScriptSeed(pair[1], 9), ticks);
        SimOptions second;
        second.room = pair[1];
        second.ticks = ticks;
        second.efps = 0;
        second.trace = true;
        second.view = true;
        ASSERT_TRUE(ParseKeyScript(keys, &second.keys, &error));
        const std::vector<std::string> afterAnother = SimOutput(second);
        const std::vector<std::string> fresh = FreshProcessLines(pair[1], keys, ticks);
        ASSERT_EQ(afterAnother.size(), fresh.size());
        for (size_t i = 0; i < fresh.size(); ++i)
            ASSERT_EQ(afterAnother[i], fresh[i]) << "line " << i + 1;
    }
}

} // namespace
