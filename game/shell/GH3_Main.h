// The program's outer frame: start-up in its fixed order (the engine, the
// data files, the preferences, the window and the sound, the frame sets,
// the resources), MainProgram (the intro, the main level's pixel maps and
// the main screen, whose loop runs the whole game), and the shut-down.
//
// Main thread only.
#pragma once

#include <cstdint>

// Fills the table of the calls that go up to the shell (GH3_ShellLink.h);
// GameStartup does it first.
void LinkShell();
// main, steps 1 to 17: everything up to MainProgram.
void GameStartup();
// The intro (when "Show Intros" is on and no test run is pending), the main
// level's set-up and the main screen; then the preferences are saved and
// the picture fades. Returns when the main screen has closed.
void MainProgram();
// The main level's set-up before the first screen: its pixel maps, sky
// layers, assembly set and the henchmen's colour tables.
void PrepareMainLevel();
// main, steps 19 and 20: does not return. The process ends with status
// (EXIT_FAILURE for a command-line job that failed), or with EXIT_FAILURE
// after a fatal report.
[[noreturn]] void GameShutdown(int status = 0);

// Sets applQUIT if it is clear: the screens close on it.
void QuitApplication();
// The engine's hooks that belong to start-up.
void RestoreGamma();
void RealignBuildPixMap();
// Releases the game's pixel maps at shut-down.
void DisposeGlobals();
void LockLocalPixMaps();
void UnlockLocalPixMaps();
void SaveDemoPrefs();
void RestoreDemoPrefs();

// Each step of GameStartup, MainProgram and GameShutdown is named to this
// procedure when one is set, in the order it runs (null: none).
using GameStepProc = void (*)(const char* step);
void SetGameStepProc(GameStepProc proc);
