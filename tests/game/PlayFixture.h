// Games played in the test process: the game's start-up once (headless, on
// the fake clock, on the sample data, the user's folders in a scratch home
// of the process's), then game screens opened in a room with hooks run
// before every pass and after every logic tick.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/QN_Screens.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_Random.h"
#include "engine/core/QN_Strings.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "game/model/GH3_GameClock.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Prefs.h"
#include "game/model/GH3_SkyColors.h"
#include "game/render/GH3_GameView.h"
#include "game/shell/GH3_DemoFiles.h"
#include "game/shell/GH3_GameScreen.h"
#include "game/shell/GH3_GameScreens.h"
#include "game/shell/GH3_LogicTick.h"
#include "game/shell/GH3_TickTrace.h"
#include "tests/game/GamePaths.h"
#include "tests/support/TempFolder.h"
#include "tools/gh3sim/GameSim.h"

class PlayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool started = false;
        if (!started) {
            // The start-up makes the custom levels folder; what the games
            // write stays out of the real home folder. Until the process
            // ends, after the shut-down below.
            static TempHome home("gh3-play");
            PrepareSimProcess(kGameDataDir);
            StartSimGame();
            // The orderly shut-down releases what the start-up made.
            std::atexit([] { Shutdown(1); });
            started = true;
        }
    }

    void SetUp() override {
        // A fixture run earlier in this process may have put the real clock
        // back; the game plays on a fake one.
        if (!dynamic_cast<FakeClock*>(&CurrentClock())) {
            static FakeClock fake;
            SetClock(&fake);
        }
        PlatformResetDialogScript();
        // Events an earlier test posted but never let the game take (a
        // click of a game it closed) and keys or a button it left down
        // would reach this test's first pass.
        HeadlessResetInput();
        // The start-up seeds the generator from the wall clock; a test plays
        // the same game whenever it runs, with gh3sim's default seed, unless
        // it sets its own.
        mainSEED = 1;
        // A fresh temporary hero, as gh3sim makes one: nothing an earlier
        // game of the process took or opened (treasure, walls) is his.
        heroFILE.New(1);
        heroFILE.heroData.DeleteChildren();
        heroFILE.temporary = 1;
        // One logic tick a pass, none caught up, unless a test says otherwise.
        PREFS.option[Preferences::kEnhancedFPS] = 0;
        PREFS.option[Preferences::kSkipFrames] = 0;
    }

    // Plays a game in the room until the screen closes or after maxTicks
    // logic ticks, paused ones included. beforePass runs at the start of every pass, afterTick
    // after every tick; both may be empty. Each tick's calls are kept.
    void Play(const char* room, uint32_t maxTicks, std::function<void()> beforePass = {},
              std::function<void()> afterTick = {}) {
        Str255 name;
        Utf8ToPascal(room, 255, name);
        CopyString(name, gotoLevelNAME);
        // Recordings and playbacks start in the room their information names.
        CopyString(name, demoINFO.levelName);
        // Each game starts at midnight, as gh3sim's do: the clock the last
        // game left would move the sun and moon of the next.
        gameTIME = Time{};
        CalcSkyColors();
        UpdateSkyColors(1);
        before_ = std::move(beforePass);
        after_ = std::move(afterTick);
        limit_ = maxTicks;
        ticks.clear();
        passes = 0;
        current = this;
        SetPicturesDrawn(drawPictures);
        SetTickTraceProc(Collect, nullptr);
        SetGamePassProc(BeforePass, nullptr);
        SetLogicTickProc(AfterTick, nullptr);
        OpenScreen(&gameSCREEN, 0);
        SetTickTraceProc(nullptr, nullptr);
        SetGamePassProc(nullptr, nullptr);
        SetLogicTickProc(nullptr, nullptr);
        SetPicturesDrawn(true);
        current = nullptr;
    }

    // Plays one tick of the room at the skill and runs check after it.
    void InRoom(const char* room, int skill, std::function<void()> check) {
        heroFILE.skill = int8_t(skill);
        bool ran = false;
        Play(room, 1, {}, [&] {
            if (ran)
                return;
            ran = true;
            check();
        });
        EXPECT_TRUE(ran) << room;
    }

    // The output lines of a gh3sim game of the room played with the key
    // script for the ticks given, one logic tick a pass.
    static std::vector<std::string> SimLines(const char* room, const char* keys, uint32_t ticks) {
        SimOptions options;
        options.room = room;
        options.ticks = ticks;
        options.efps = 0;
        std::string error;
        EXPECT_TRUE(ParseKeyScript(keys, &options.keys, &error)) << error;
        return SimOutput(options);
    }

    // The lines gh3sim's engine prints for a game of those options.
    static std::vector<std::string> SimOutput(const SimOptions& options) {
        char* text = nullptr;
        size_t size = 0;
        std::FILE* out = open_memstream(&text, &size);
        EXPECT_EQ(RunSimGame(options, out), kSimOK);
        std::fclose(out);
        std::vector<std::string> lines;
        std::istringstream in(std::string(text, size));
        std::free(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    static FakeClock& Clock() { return static_cast<FakeClock&>(CurrentClock()); }

    struct Tick {
        uint32_t pass = 0; // the pass it ran in, from 1
        std::vector<std::string> calls;
    };
    std::vector<Tick> ticks;
    uint32_t passes = 0;
    // Play's passes compose and present pictures: on only for the tests
    // that look at them (drawing changes nothing the game plays).
    bool drawPictures = false;

private:
    static void Collect(const char* call, void*) { current->pending_.emplace_back(call); }
    static void BeforePass(void*) {
        ++current->passes;
        if (current->before_)
            current->before_();
    }
    static void AfterTick(void*) {
        PlayTest& t = *current;
        t.ticks.push_back(Tick{t.passes, std::move(t.pending_)});
        t.pending_.clear();
        if (t.after_)
            t.after_();
        if (t.ticks.size() >= t.limit_)
            CloseScreen();
    }

    static inline PlayTest* current = nullptr;
    std::function<void()> before_;
    std::function<void()> after_;
    std::vector<std::string> pending_;
    uint32_t limit_ = 0;
};
