/*
 * Keeps a text log of calls behind a nesting counter that scope objects raise and lower; the lines
 * outlive the scope.
 */
#include "game/rooms/GH3_PlaceRequests.h"

#include "engine/core/QN_ApplInfo.h"
#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Level.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/ObjectModel.h"

std::vector<std::string> placeREQUESTS;

namespace {

int recordingDepth = 0;

} // namespace

RequestRecording::RequestRecording() {
    // The depth is tested before it rises, so a nested scope keeps the lines already logged.
    if (recordingDepth++ == 0)
        placeREQUESTS.clear();
}

RequestRecording::~RequestRecording() {
    --recordingDepth;
}

void LogRequest(const char* name, std::initializer_list<long> args) {
    if (recordingDepth == 0)
        return;
    std::string line = name;
    for (long a : args)
        line += " " + std::to_string(a);
    placeREQUESTS.push_back(line);
}
