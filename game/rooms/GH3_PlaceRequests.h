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
// none are left here. None draws a random number.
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
