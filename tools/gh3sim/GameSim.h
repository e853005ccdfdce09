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
// ACTION" (heroSTART as entry left it). A modal wait (the game over's)
// prints "# modal NAME" and "# modal end NAME"; each of its passes takes
// the key script's next word and counts as a tick, so the tick that opened
// the wait prints its line after it, numbered past the wait's words. A
// wait still open when the script or the ticks run out is answered as a
// player would: keys let go, then Return and the button pressed, then let
// go, then Escape (for a chooser with nothing to choose), by turns.
// With --objects, after the ticks
// and before "# end", the "obj" lines of ListRoomObjects; with
// --objects-each the same after each tick's line of a game.
// Pictures are composed and presented only with --draw (all of them) or
// --png (the last one; on the end screen, which closes by itself, each;
// of a modal wait that outlives the script, its last scripted pass's) or
// --dialog-png (each, for the last dialog's picture); the lines
// are the same either way.
//
// With --main the run starts at the main screen instead (intros off) and
// ends when it closes; ticks count on across the screens: the main screen's
// scene ticks and the games it opens. "# screen NAME" shows each change of
// screen. --hero NAME is then the previous hero, made with the defaults
// when the heroes folder lacks it; the heroes folder is played from a copy,
// or with --heroes DIR is that folder. The hero configuration is a modal
// wait ("Configure"), its key capture included; a pass that waits for the
// button or a captured key to be let go takes a word too (let go).
//
// With --training the lessons run as when the main screen's training
// entrance starts them; each lesson's help box is a "# dialog" line.
//
// With --polygon-tests the developer's polygon check runs in place of a
// game: "# modal PolygonTests", its passes, "# modal end PolygonTests" and
// "# end closed" (a key ended it) or "# end ticks" (the script ran out and
// Return ended it); --png keeps its last picture.
//
// With --play the demo's ticks are printed as played; a demo refused shows
// its alert as a "# dialog" line, plays no tick and fails the run (exit 1);
// no demo of that name is a bad option (exit 2).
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

// A key script as runs of ticks that hold the same keys, so that a long
// script costs a few bytes a word rather than a few dozen a tick.
struct KeyScript {
    struct Run {
        std::vector<std::string> names; // the key names held
        uint64_t lastTick;              // the run holds them up to here, from 1
    };
    std::vector<Run> runs;

    // The names held at tick (from 1); none before the first or past the last.
    const std::vector<std::string>* At(uint64_t tick) const;
    // The ticks the script holds keys for.
    uint64_t Length() const { return runs.empty() ? 0 : runs.back().lastTick; }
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
    KeyScript keys;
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
    // --objects-each: the same lines after every tick's line of a game.
    bool objectsEach = false;
    // The last picture is composed, presented and written there as a PNG.
    std::string png;
    // The picture of the run's last dialog is written there: the last one
    // presented while it was open (a help box's passes, which an --answer
    // with TEXT makes one more), else the one presented as it opened (a
    // help box is drawn in it; the engine's alerts are drawn over it).
    std::string dialogPng;
    // Every picture is composed and presented (--draw); without it and
    // --png the game plays without drawing.
    bool draw = false;
    // The hero enters room as if he had left the room fromRoom by the exit
    // or door marker exitMarker (2048-2057 or 1792-1799).
    std::string fromRoom;
    int exitMarker = 0;
    bool mainScreen = false; // --main
    // --training: the lessons run from the start, as the main screen's
    // training entrance starts them (in "Holvik's House" unless --room
    // names another room).
    bool training = false;
    // --heroes DIR: the run's heroes folder, read and written (made when
    // missing); else a scratch copy of the user's (--main) or of the
    // profile played (--hero).
    std::string heroes;
    // --demos DIR: the run's demo folder, read and written (with --main, the
    // one the demo chooser lists); else a scratch copy of the user's (or,
    // without one, of the data folder's samples).
    std::string demos;
    // --record NAME: the game is recorded from the screen's opening and, at
    // its close (or where the game ends the recording), saved as NAME in the
    // demo folder: the name dialog is answered with NAME, after any --answers
    // not yet used; the dialogs before it take the --answers or their default.
    std::string record;
    // --custom (with --room and --record): the room is one of the custom
    // levels files, the first of "GH3 Custom Levels" that holds a room of
    // that name, as the main screen's "Record Demo" window offers them;
    // the demo says so, and plays back there.
    bool custom = false;
    // --play NAME in place of --room: the demo of that name is played.
    std::string play;
    // --ending: after the first tick the game ends as the final boss's
    // defeat ends it, and the end screen opens in its place.
    bool ending = false;
    // --defeat: after the first tick the final boss, set down on the hero's
    // floor 96 px right of him, takes the last sword hit, as a fight ends
    // (the scripted ending follows on Advanced).
    bool defeat = false;
    // --polygon-tests in place of --room: the developer's polygon check,
    // each pass taking a word of the script (the arrow keys are the words
    // leftarrow, rightarrow, uparrow and downarrow).
    bool polygonTests = false;
    // --help: the usage is printed and nothing is played.
    bool help = false;
    // The hero's health is put back to full after every tick, so that a
    // benchmark's long game is not ended by his health running down (hunger,
    // hurts). Not an option of the command line: the game played is not the
    // player's.
    bool fullHealth = false;
};

// Parses the command line; false with a message for a bad option or key.
bool ParseSimArgs(int argc, char** argv, SimOptions* options, std::string* error);
// Parses a key script: words of key names joined by '+', '.' for none,
// WORD*K for K ticks; '#' starts a comment that runs to the line's end.
// False with a message for an unknown name. --keys-file reads one from a
// file.
bool ParseKeyScript(const std::string& script, KeyScript* keys, std::string* error);

// The process's set-up before the start-up: the headless back end, the
// fake clock, the data folder, and a scratch folder in the temporary folder
// ($TMPDIR, else /tmp; removed at exit) that holds the preferences, so that
// the user's are neither read nor written, the copy of the hero played and
// the user data folder (XDG_DATA_HOME), where the start-up and the run make
// their folders: the user's is only read. Ends the process with a message
// when the scratch folder cannot be made.
void PrepareSimProcess(const std::string& dataDir);
// The game's start-up (once per process).
void StartSimGame();
// The hero sheet in heroPMAP, which the main screen places as it opens and
// the games played here need; the title screen draws over it.
void PlaceSimHeroSheet();
// What a game played: its logic ticks (the end screen's included, a modal
// wait's passes not), and whether it ran to the ticks asked for rather than
// closing before them (the hero's last death, a quit).
struct SimPlayed {
    uint32_t ticks = 0;
    bool allTicks = false;
};
// One game as the options say, reported to out; an exit status. played,
// when given, receives what the game played.
int RunSimGame(const SimOptions& options, std::FILE* out, SimPlayed* played = nullptr);
