// Modal waits: loops that hold the program until the player answers, such
// as the game-over scene's wait for input or a widget's tracking of a held
// button. Each wait says when it begins and ends and calls ModalWaitPass
// once per pass, before the pass reads its input, so that a driver without
// a player (gh3sim, the tests) can give each pass its input and answer a
// wait its script left open. A wait is a modal level of the keys
// (QN_Events.h): the keys pressed during it are its own. Every wait also
// ends at its next pass once a quit is asked of the program (a signal, the
// window's close), so the quit path runs, and once the window's close asks
// the screen under it to quit (a close's request, waiting or fetched into
// quitEVENT), so the screen answers the close at once.
//
// Main thread only.
#pragma once

#include <cstdint>

enum class ModalStage : uint8_t {
    Begin,
    // A pass that waits for a press (a key, the button or the pad).
    AwaitPress,
    // A pass that waits for every key and the button to be let go.
    AwaitRelease,
    End,
};

// Called at each stage of every wait with the wait's name. Null removes it.
using ModalWaitProc = void (*)(ModalStage stage, const char* name, void* user);
void SetModalWaitProc(ModalWaitProc proc, void* user);
// Whether a driver answers the waits: without one, a headless run has no
// player to answer them.
bool ModalWaitDriven();

void ModalWaitBegin(const char* name);
void ModalWaitPass(const char* name, ModalStage awaiting);
void ModalWaitEnd(const char* name);

// A quit was asked of the program or of the screen under the wait: the
// wait under way ends as cancelled.
bool ModalWaitQuitAsked();

// One pass of a loop that tracks the button held on a widget: the driver's
// pass awaiting the release, then whether the button is still down. A quit
// (ModalWaitQuitAsked) ends the tracking as a release would; the widget
// then withdraws the press, as a release outside it does.
bool ModalTrackingHeld(const char* name);
