#include "game/rooms/GH3_PlaceRequests.h"

#include "engine/core/QN_ApplInfo.h"
#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Level.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/ObjectModel.h"

std::vector<std::string> placeREQUESTS;

namespace {

int recordingDepth = 0;

constexpr int16_t kPlatformFrameSet = 242;

int8_t FacingOfLiftMarker(uint16_t marker) {
    switch (marker) {
    case 0x900:
    case 0x902:
    case 0x904:
        return -1;
    case 0x901:
    case 0x903:
    case 0x905:
        return 1;
    default:
        return 0;
    }
}

// The highest free lift slot with the platform frame on rect; liftNum the
// slot or -1.
SpriteGH* TakeLift(const Rect& rect) {
    for (liftNum = kLifts - 1; liftNum >= 0; --liftNum) {
        SpriteGH& lift = _LIFT[liftNum];
        if (lift.on)
            continue;
        lift.Reset();
        lift.prevAction = lift.action;
        lift.SetFrame(FrameSetHead(kPlatformFrameSet));
        lift.action = kPlatformFrameSet;
        lift.frameIndex = 0;
        lift.animCount = 0;
        lift.DisableParts();
        lift.rect = rect;
        lift.Activate();
        return &lift;
    }
    return nullptr;
}

} // namespace

RequestRecording::RequestRecording() {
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

void NewLift(int32_t cell, short h, short v, uint16_t marker) {
    LogRequest("NewLift", {cell, h, v, marker});
    if (SpriteGH* lift = TakeLift(Rect{v, short(h - 16), short(v + 32), short(h + 16)}))
        lift->facing = FacingOfLiftMarker(marker);
}

void SlidePlatform(int32_t cell, Rect rect, uint8_t flag, uint8_t startOn, int8_t offset) {
    LogRequest("SlidePlatform",
               {cell, rect.top, rect.left, rect.bottom, rect.right, flag, startOn, offset});
    TakeLift(rect);
}

void PlaceMorgrath(int32_t cell) {
    LogRequest("PlaceMorgrath", {cell});
}

void RevealSecret(short column, short row, Rect*) {
    LogRequest("RevealSecret", {column, row});
}

void MovePounder(SpriteGH* pounder, int16_t steps) {
    LogRequest("MovePounder", {long(pounder - _TRAP), steps});
}

void SetCloudDelay(SpriteGH* cloud) {
    LogRequest("SetCloudDelay", {long(cloud - _CLOUD)});
}
