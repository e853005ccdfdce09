// The room a new demo recording starts in: the window "Levels" offers, in
// one pop-up, either the rooms the hero has visited at his skill or the
// rooms of the custom levels files; two radio buttons switch between them.
//
// Custom levels files are the user's: one whose information cannot be read
// is passed by, and a room that cannot be read is left out.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_Menus.h"
#include "engine/core/QN_Array.h"
#include "engine/core/QN_Strings.h"

// The pop-up's menus: the visited rooms and the custom rooms.
constexpr MenuID kVisitedRoomsMenuID = 1000;
constexpr MenuID kCustomRoomsMenuID = 1001;

// What the radio handler needs while the window is open.
struct GotoVars {
    ControlRef popup = nullptr; // command 'levl'
    ControlRef ok = nullptr;    // command 'ok  '
    MenuRef visited = nullptr;
    MenuRef custom = nullptr;
    // The custom pop-up holds only the line that says there is no room in
    // it to choose.
    bool noCustomRooms = false;
};
extern GotoVars gotoVars;
// Made once, when the handler is first installed.
extern EventHandlerUPP customRadiosHandlerUPP;

// True when the player pressed OK: name (in and out, a Str255) takes the
// room chosen, custom (when given) whether it was chosen from the
// custom rooms (1) or the visited ones (0), the main level's name is
// emptied, the hero's pending exit cleared and every hero control enabled.
// Cancel, or OK over an empty pop-up, leaves name and custom alone and
// answers false; OK cannot be pressed while the pop-up says there is no
// custom room to choose.
// The events, the cursor and the input are put back as they were.
bool GoToLevelDialog(PStrDest name, uint8_t* custom = nullptr);
// Grows the list by one entry holding text.
void AddToList(Array<Str255>* list, ConstStringPtr text);
// The radio group's handler: 1 lists the visited rooms, 2 the custom ones;
// the pop-up goes back to its first item. With no custom levels installed
// the custom list is one line that says so and cannot be chosen, and OK
// is disabled while it is shown. Always lets the event go on.
void InstallCustomRadiosHandler(ControlRef control);
OSStatus CustomRadiosHandler(EventHandlerCallRef call, EventRef event, void* userData);
// The named rooms of every custom levels file in the folder, as the pop-up
// lists them (unsorted; a name found in two files is there twice); the
// rooms without a name, which cannot be recorded, are counted in nameless
// (when given). With none listed the pop-up says which: no custom levels,
// or none with a named room.
void CollectCustomRooms(Array<Str255>* list, uint32_t* nameless = nullptr);
