// gh3sim's engine: the game's start-up headless on a fake clock, then one
// game screen in a named room, driven by a key script (one word per logic
// tick) and scripted dialog answers, reporting one line per logic tick.
// The tool's main and the game's play tests share it.
//
// Output, one line per logic tick from 1:
//   <tick> act=<action> frame=<frameIndex> rect=<top>,<left>,<bottom>,<right>
//   speed=<hSpeed>,<vSpeed> health=<health>
// (the hero, room coordinates; one line), with --view then " view=H,V"
// (the level's scroll position after the tick's camera steps), with
// --clock then " clock=HH:MM:SS day=N" (the game clock and the hero's day
// counter; --time HH:MM[:SS] sets the clock before the game opens, as a
// loaded profile does), with --trace then " | " and the tick's calls. Event lines: "# screen NAME",
// "# room "NAME" ID",
// "# dialog "TEXT" BUTTON", and last "# end ticks" or "# end closed". With
// --from, before the first tick: "# start TOP LEFT BOTTOM RIGHT FACING
// ACTION" (heroSTART as entry left it). With --objects, after the ticks
// and before "# end", the "obj" and "req" lines of ListRoomObjects.
// Pictures are composed and presented only with --draw (all of them) or
// --png (the last one); the lines are the same either way.
//
// With --main the run starts at the main screen instead (intros off) and
// ends when it closes; ticks count on across the screens: the main screen's
// scene ticks and the games it opens. "# screen NAME" shows each change of
// screen. --hero NAME is then the previous hero, made with the defaults
// when the heroes folder lacks it; the heroes folder is played from a copy.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/model/GH3_GameClock.h"

// Exit statuses.
constexpr int kSimOK = 0;
constexpr int kSimFailed = 1;    // a fatal error, an unreadable profile
constexpr int kSimBadOption = 2; // a bad option, key or room

struct SimAnswer {
    std::string button; // UTF-8
    std::string text;   // typed first when not empty
};

struct SimOptions {
    std::string dataDir;
    std::string room;
    // A profile of "GH3 Heroes", played from a scratch copy so that the
    // player's file is never written; empty: a new temporary hero at skill.
    std::string hero;
    int skill = 1;
    uint32_t seed = 1;
    int efps = 1;
    int skip = 0;
    // One entry per logic tick, from tick 1: the key names held.
    std::vector<std::vector<std::string>> keys;
    std::vector<SimAnswer> answers;
    uint32_t ticks = 60;
    bool trace = false;
    bool view = false;
    // " clock=HH:MM:SS day=N" after the view on each tick line.
    bool clock = false;
    // --time: the game clock set after start-up, before the game opens.
    bool setTime = false;
    Time time;
    // After the run, the room's objects and the placement's requests (see
    // GH3_ObjectListing.h), before "# end".
    bool objects = false;
    // The last picture is composed, presented and written there as a PNG.
    std::string png;
    // Every picture is composed and presented (--draw); without it and
    // --png the game plays without drawing.
    bool draw = false;
    // The hero enters room as if he had left the room fromRoom by the exit
    // or door marker exitMarker (2048-2057 or 1792-1799).
    std::string fromRoom;
    int exitMarker = 0;
    bool mainScreen = false; // --main
};

// Parses the command line; false with a message for a bad option or key.
bool ParseSimArgs(int argc, char** argv, SimOptions* options, std::string* error);
// Parses a key script: words of key names joined by '+', '.' for none,
// WORD*K for K ticks. False with a message for an unknown name.
bool ParseKeyScript(const std::string& script, std::vector<std::vector<std::string>>* ticks,
                    std::string* error);

// The process's set-up before the start-up: the headless back end, the
// fake clock, the data folder, and a scratch folder (removed at exit) that
// holds the preferences, so that the user's are neither read nor written,
// and the copy of the hero played.
void PrepareSimProcess(const std::string& dataDir);
// The game's start-up (once per process).
void StartSimGame();
// One game as the options say, reported to out; an exit status.
int RunSimGame(const SimOptions& options, std::FILE* out);
