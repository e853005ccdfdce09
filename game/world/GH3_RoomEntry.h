// Room entry: GoToLevel is the one road by which a room becomes the current
// room. It tears the previous room down (fades, sounds, sprites, per-room
// hero state), loads the new room from the built-in or the custom levels
// file (or builds a generated one), sets up its sky, objects, music and
// special objects, places the hero at his entry, resets the room and fades
// the view in.
//
// A custom room that is missing or cannot be read, and a room whose name
// is longer than the game enters (kMaxRoomName, named or found by its
// number), are reported before the old room is torn down: an alert names
// the room (and the file), gameOVER is set and GoToLevel answers 0 with the
// current room untouched. A room missing from the built-in levels file ends
// the program.
//
// Main thread only, between logic ticks.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/platform/QN_MacTypes.h"

// Set from the date when the main screen opens: the seasonal picture of the
// "Great Hall".
extern uint8_t christmasMODE;
// The room's sky is shown.
extern uint8_t skyShown;
// The scrolling mountains' vertical position.
extern int16_t mountainsLOC;

// name: a room name or null (then id, a 'levl' id, is used); custom: the
// room comes from levelsFILE (GH3_DataFiles.h). 1, or 0 when the room was
// refused (above).
int16_t GoToLevel(ConstStringPtr name, int16_t id, uint8_t custom);
// Each 'levl' record of the current resource file, in resource order: its
// id and its name.
void ForEachRoomRecord(const std::function<void(int16_t id, ConstStringPtr name)>& visit);
// The first room (the lowest 'levl' id) of the custom levels file of that
// name in the custom levels folder, opened as levelsFILE, entered as
// GoToLevel enters a custom room, the hero at the room's start. A file
// that is missing, cannot be opened or holds no room, and a first room that
// cannot be read, are said in an alert naming the file (not fatal): no room
// changes, the game goes on, and the answer is 0.
int16_t GoToCustomLevels(ConstStringPtr fileName);
void CheckScrolling();
