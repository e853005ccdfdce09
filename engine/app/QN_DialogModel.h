// What the files of the dialog windows share: the window record and the
// walks over controls (QN_DialogWindows.cpp), the event dispatch
// (QN_DialogEvents.cpp) that the modal passes (QN_DialogLoops.cpp) use.
// Only those three include it.
#pragma once

#include <string>
#include <vector>

#include "engine/app/QN_DialogWindows.h"

struct DialogWindow {
    Rect bounds = {0, 0, 0, 0};
    std::string title;
    bool sheet = false;
    bool visible = false;
    OpaqueControlRef root;
    OpaqueControlRef* focus = nullptr;
    std::vector<OpaqueControlRef*> items; // creation order
    int32_t refCon = 0;
    bool quit = false;
};

// Every dialog window, back to front.
std::vector<DialogWindow*>& DialogWindowList();
// The window behind a reference; null for anything that is not a live
// dialog window (the game window among them).
DialogWindow* DialogOf(WindowRef window);
WindowRef RefOf(DialogWindow* window);
// A length-prefixed string's bytes (empty for null).
std::string PascalText(ConstStringPtr text);

bool IsTextControl(ControlRef c);
// Shown: itself and every control it is embedded in; active likewise.
bool EffectivelyVisible(ControlRef c);
bool EffectivelyActive(ControlRef c);
// Every control embedded in the control, depth first.
void WalkControls(ControlRef control, std::vector<ControlRef>* out);

// Sends the event through the handlers of the control (when given) and of
// the window, then the standard behaviour.
OSStatus DispatchDialogEvent(ControlRef control, WindowRef window, EventRef event);
void RemoveDialogHandlersOf(ControlRef control, WindowRef window);
void SendTextEvent(ControlRef control, uint32_t kind);
// A key event of the event queue, as a raw key or an edit command, to the
// window's focused control (or the window).
void SendDialogKey(WindowRef window, const EventRecord& record);
