// The request log of the room placement: the operations placement calls in
// parts of the game that later work builds are stand-ins named as the real
// function, and each of them writes its name and arguments here instead of
// acting. Tests and gh3sim --objects read the log.
//
// Recording runs only inside a RequestRecording scope (PlaceObjects opens
// one for the whole placement), so the same stand-ins called by the logic
// tick write nothing. The first scope opened clears the log.
//
// Stand-ins (delete one here when its owner lands; the log keeps the rest):
//   NewLift, SlidePlatform: the highest free _LIFT slot with frame set 242
//     at the given place, liftNum left on it (-1 when the table is full);
//     NewLift faces markers 0x900, 0x902, 0x904 left, 0x901, 0x903, 0x905
//     right, the others 0;
//   PlaceMorgrath, RevealSecret, MovePounder, SetCloudDelay and
//     MoveRopes: recorded only.
// None draws a random number.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/QN_MacTypes.h"

class SpriteGH;

// One line per request: "NAME ARG ARG ...".
extern std::vector<std::string> placeREQUESTS;

// Records while it lives; the outermost scope clears the log first.
class RequestRecording {
public:
    RequestRecording();
    ~RequestRecording();
    RequestRecording(const RequestRecording&) = delete;
    RequestRecording& operator=(const RequestRecording&) = delete;
};

// Appends "name args..." when a recording is open.
void LogRequest(const char* name, std::initializer_list<long> args);

void NewLift(int32_t cell, short h, short v, uint16_t marker);
void SlidePlatform(int32_t cell, Rect rect, uint8_t flag, uint8_t startOn, int8_t offset);
void PlaceMorgrath(int32_t cell);
void RevealSecret(short column, short row, Rect* area);
void MovePounder(SpriteGH* pounder, int16_t steps);
void SetCloudDelay(SpriteGH* cloud);
