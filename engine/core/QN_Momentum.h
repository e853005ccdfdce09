// A point that travels toward a target with acceleration and braking: it
// starts softly, moves at a bounded speed and stops on the target without
// overshooting, arriving on both axes at once. The camera, sliding pages and
// several moving things are built on it; single axes of it (MomentumCoord)
// move doors and eyes.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

// Position first (v, h), then the motion state of each axis. Speeds are
// pixels per update.
struct MomentumPoint : Point {
    int16_t limitH; // braking limit: the speed from which the point still stops in time
    int16_t limitV;
    int16_t speedH;
    int16_t speedV;
    int8_t stateH; // 1 accelerating, -1 braking, 0 at rest
    int8_t stateV;
    int16_t accelH; // speed change per update
    int16_t accelV;
    int16_t maxSpeed; // greatest length of one step

    MomentumPoint() : Point{} { Reset(); }

    // Position, speeds, limits and states 0; accelerations 2; maxSpeed 32.
    void Reset();
    // One step toward target; answers the step's length before the minimum
    // nudge that keeps the point from stalling short of it.
    short Update(Point* target);
    unsigned char Aligned(Point* target);
};

// One axis of a step: updates speed, state and limit for a point at pos
// heading for target, changing speed by accel per call.
void MomentumCoord(short pos, short target, short* speed, int8_t* state, short* limit, short accel);
// Turns the speed toward the target (its component along the direction to
// it), limits it to maxSpeed, nudges a stalled axis by 1 and moves the point.
// Answers the limited speed's length.
short SynchPoints(short* h, short* v, short targetH, short targetV, short* speedH, short* speedV,
                  short maxSpeed);
