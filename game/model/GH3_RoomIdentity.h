// Which room the hero is in.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

class Level;

// The main level: the room being played.
extern Level mainLEVEL;

// 1 when the current room is the built-in room of that name (case and
// diacritics count); a custom room of the same name is not.
unsigned char IsLevel(ConstStringPtr name);
// True when the current room is the built-in room with that 'levl' number;
// a custom room never matches.
bool IsLevel(int16_t n);
// True in the built-in rooms that save the game: 129, 160 and 172.
bool InSaveRoom();

// The longest room name the game enters by name: the current room's name
// (levelNAME) and a demo's room hold this many characters. A resource's name
// can be longer (255); such a room is refused wherever it would be entered,
// never entered by its first characters, which may name another room.
constexpr uint8_t kMaxRoomName = 63;
// Why a room of that name cannot be entered, as one sentence the refusals
// of every path share; null when it can be.
const char* RoomNameRefusal(ConstStringPtr name);
// The name as a message shows it: whole up to kMaxRoomName characters,
// else its first kMaxRoomName and an ellipsis, so that the message keeps
// its own words.
void ShownRoomName(ConstStringPtr name, StringPtr out);
