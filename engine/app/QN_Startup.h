// Start-up and shut-down: bringing the platform and the engine up in a fixed
// order before the game loads anything, and taking them down again.
//
//   ToolBoxInit();   // the clock, the engine globals, the fatal path
//   ...the game fills APPL...
//   Startup();       // seed, Apple events, capture, dialogs, home file, ...
//   ...the game loads its preferences, opens its window (InitGameWindow)...
//   Shutdown(0);     // releases everything and ends the process
//
// A fatal ErrorDialog ends through Shutdown(0) too, so Shutdown may run at
// any point of start-up; each step then finds nothing to release. The
// process exits with status 1 after a fatal report, 0 otherwise. Main
// thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_StartupGlobals.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

// ---- Globals set at start -------------------------------------------------------------------

extern uint8_t toolboxInited;
extern uint8_t animON;
// Input devices may steer the pointer.
extern uint8_t inputMouseON;
extern int16_t genevaFONT;
extern int16_t chicagoFONT;
extern int16_t monacoFONT;
// Sixteen grey levels: palette indexes, and the pixels of the game's depth
// (8 or 16 bits; other depths leave grayRGBINDEX alone).
extern uint8_t grayINDEX[16];
extern uint16_t grayRGBINDEX[16];
// There is no power manager here, so this stays 0.
extern uint8_t hasPowerMGR;

// ---- Operations -----------------------------------------------------------------------------

// Once: calibrates the clock, installs Shutdown as the end of a fatal
// report, fills the lower areas' entry points (InstallEngineLinks), then
// InitGlobals.
void ToolBoxInit();
// Fills the entry-point tables of the graphics services and the levels
// with the shell's dialogs, full-screen switch and shut-down and the
// blitters' copy.
void InstallEngineLinks();
void InitGlobals();
// Once, after ToolBoxInit and after the game has filled APPL.
void Startup();
// Releases everything in the reverse order of start-up; with noExit 0 it
// ends the process and does not return. Never runs twice at once: a fatal
// report during a shut-down ends the process at once.
void Shutdown(uint8_t noExit);

// Creates and shows the game window centred on the main screen, with the
// build pixel map and the OpenGL presentation when APPL.gameWindow is set.
void InitWindowGL(int16_t width, int16_t height);
// The same without OpenGL; the game window does not use it.
void InitWindow(int16_t width, int16_t height);

// Sets up the bundle's folders; a null bundle is the main one (the data folder).
void ActivateBundleResources(const char* bundle);
void DeactivateBundleResources();

// The application's cursor: the colour cursor last set (currentCURS), else
// the arrow.
void SetApplCursor();
void ClearWindowUpdate();
void CheckSystemVersion();
PixMapHandle GetGWorldPixMap2(GWorldPtr world);

// Each step of Startup and Shutdown is named to this procedure when one is
// set, in the order it runs (for checking the order; null: none).
using StartupStepProc = void (*)(const char* step);
void SetStartupStepProc(StartupStepProc proc);

// ---- The engine's allocator -----------------------------------------------------------------
// Classes that derive from EngineAllocated get the engine's allocation:
// zero-filled blocks from the pointer allocator, and a fatal report when
// memory runs out ("operator new" or "operator new[]" as context) or a
// release fails. The global operators stay the standard library's, so the
// rest of the process is not affected. Should a fatal report return (a
// test's hook), new answers null and the object is not constructed.
struct EngineAllocated {
    static void* operator new(std::size_t size) noexcept;
    static void* operator new[](std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;
    static void operator delete[](void* block) noexcept;
};
