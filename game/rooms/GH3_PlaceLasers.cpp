// Laser rows: each laser marker finds the emitter along its row and takes
// two beams in the lowest free _LASER slots; the timing marker's "Lasers"
// tags give the room's firing order and rhythm.
#include <cmath>
#include <cstdio>

#include "engine/core/QN_PLISTs.h"
#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_Placement.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_RoomReset.h"

using namespace placement;

namespace {

constexpr char kEmitterLayer = 7;
constexpr uint16_t kEmitters[] = {140, 141, 908, 909, 911, 912};
constexpr int kFiringPositions = 6;
constexpr const char* kPositionKeys[kFiringPositions] = {"1st", "2nd", "3rd", "4th", "5th", "6th"};

bool IsEmitter(uint16_t piece) {
    for (uint16_t e : kEmitters)
        if (piece == e)
            return true;
    return false;
}

// The emitter cell from cell along the row (and on into the next rows) in
// direction step, or -1 when the walk leaves the room first.
int64_t FindEmitter(int64_t cell, int step) {
    for (int64_t c = cell; c >= 0 && c < Room().NumPieces(); c += step)
        if (IsEmitter(Room().GetPiece(kEmitterLayer, long(c))))
            return c;
    return -1;
}

SpriteGH* LowestFreeLaser() {
    for (laserNum = 0; laserNum < kLasers; ++laserNum)
        if (!_LASER[laserNum].on)
            return &_LASER[laserNum];
    laserNum = -1;
    return nullptr;
}

PlistTag* LaserDictionary(int32_t cell) {
    if (!levelEXTRA.piecesTag)
        return nullptr;
    char key[16];
    std::snprintf(key, sizeof key, "%d", int(cell));
    PlistTag* cellDict = levelEXTRA.piecesTag->FindDictionary(key, 0);
    return cellDict ? cellDict->FindDictionary("Lasers", 0) : nullptr;
}

// The skill dictionary from the current skill down to Novice.
PlistTag* SkillDictionary(PlistTag* lasers) {
    static constexpr const char* kNames[4] = {"Beginner", "Beginner", "Intermediate", "Advanced"};
    int skill = Skill();
    if (skill > 3)
        skill = 3;
    for (int s = skill; s >= 0; --s)
        if (PlistTag* d = lasers->FindDictionary(kNames[s], 0))
            return d;
    return nullptr;
}

// Seconds as a real or an integer, in ticks; 0 when missing.
int16_t ReadTicks(PlistTag* dict, const char* key) {
    double real = 0;
    if (dict->GetRealNumber(key, &real, 0) && !std::isnan(real))
        return GameSecs(float(std::fmax(-1e6, std::fmin(1e6, real))));
    int32_t n = 0;
    if (dict->GetNumber(key, &n, 0))
        return GameSecs(float(n));
    return 0;
}

} // namespace

void PlaceLaser(int32_t cell, uint16_t marker, int8_t* placed) {
    const int step = marker == 0xE07 ? 1 : -1;
    const int64_t c = FindEmitter(cell, step);
    if (c < 0)
        return;
    for (int16_t half = 0; half < 2; ++half) {
        SpriteGH* laser = LowestFreeLaser();
        if (!laser)
            continue;
        laser->Reset();
        laser->cell = int32_t(c);
        laser->index = half;
        laser->action = -1;
        laser->facing = marker == 0xE07 ? -1 : 1;
        laser->on = 1;
        laser->emitterPiece = int16_t(Room().GetPiece(kEmitterLayer, long(c)));
        ++*placed;
        ++laserTIMER.count;
    }
}

// A position whose number would name no _LASER slot counts as missing.
uint8_t CheckLaserTimerTags(int32_t cell) {
    PlistTag* lasers = LaserDictionary(cell);
    if (!lasers)
        return 0;
    PlistTag* skill = SkillDictionary(lasers);
    if (!skill)
        return 0;
    laserTIMER.space = ReadTicks(skill, "Space");
    laserTIMER.delay = ReadTicks(skill, "Delay");
    laserTIMER.countdown = laserTIMER.space;
    int8_t value = 0;
    for (int i = 0; i < kFiringPositions; ++i) {
        int32_t n = 0;
        if (skill->GetNumber(kPositionKeys[i], &n, 0)) {
            const int slot = int(uint8_t(uint32_t(n))) - 1;
            if (slot >= 0 && slot < kLasers)
                value = int8_t(slot);
        }
        laserTIMER.order[i] = value;
    }
    if (laserTIMER.count >= 3 && (SubRandom() & 1) == 0) {
        laserTIMER.step = -1;
        laserTIMER.current = int8_t(laserTIMER.count - 1);
    } else {
        laserTIMER.step = 1;
        laserTIMER.current = 0;
    }
    laserTIMER.running = 1;
    return 1;
}
