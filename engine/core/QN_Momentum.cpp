/*
 * Moves a point step by step toward a target, gathering speed and then braking. Each update
 * adjusts the two axis speeds separately, then SynchPoints joins them into one vector along the
 * line to the target and applies it. Speeds carry over between calls, so one move must keep
 * passing the same variables.
 */
#include "engine/core/QN_Momentum.h"

#include <cstdlib>

#include "engine/core/QN_Geometry.h"
#include "engine/core/QN_Numbers.h"

void MomentumPoint::Reset() {
    v = 0;
    h = 0;
    limitH = 0;
    limitV = 0;
    speedH = 0;
    speedV = 0;
    stateH = 0;
    stateV = 0;
    accelH = 2;
    accelV = 2;
    maxSpeed = 32;
}

short MomentumPoint::Update(Point* target) {
    MomentumCoord(h, target->h, &speedH, &stateH, &limitH, accelH);
    MomentumCoord(v, target->v, &speedV, &stateV, &limitV, accelV);
    return SynchPoints(&h, &v, target->h, target->v, &speedH, &speedV, maxSpeed);
}

unsigned char MomentumPoint::Aligned(Point* target) {
    return h == target->h && v == target->v;
}

void MomentumCoord(short pos, short target, short* speed, int8_t* state, short* limit,
                   short accel) {
    int d = target - pos;
    int half = d / 2;
    *state = 1;
    // With accel 2 and 100 pixels left, half is 50 and half / accel is 25; SummationAmount gives
    // 7, so the limit is 14.
    if (std::abs(d) > 2 * accel) {
        // The speed from which braking by accel a step covers half the way
        // left. Without acceleration the point builds no speed, and the
        // nudge of SynchPoints carries it home a pixel at a time.
        *limit = accel != 0 ? short(SummationAmount(half / accel) * accel) : 0;
    } else {
        *limit = short(half);
        accel = short(std::abs(d) / 2);
        if (accel == 0) {
            *speed = 0;
            *state = 0;
        }
    }
    if (std::abs(*speed) <= std::abs(*limit) && *state == 1) {
        *speed = short(*limit > 0 ? *speed + accel : *speed - accel);
    } else if (*state == 0) {
        *speed = 0;
    } else if (*limit == 0) {
        *speed = 0;
        *state = 0;
    } else {
        *state = -1;
    }
    // This clamp does the braking: state -1 leaves the speed alone, and the shrinking limit pulls
    // it down here.
    if (*limit > 0 && *speed > *limit)
        *speed = *limit;
    if (*limit < 0 && *speed < *limit)
        *speed = *limit;
}

short SynchPoints(short* h, short* v, short targetH, short targetV, short* speedH, short* speedV,
                  short maxSpeed) {
    // Limiting the projection to the way left keeps the step from passing the target.
    Component_A_Along_B_Vector(speedH, speedV, short(targetH - *h), short(targetV - *v));
    short length = PinVector(speedH, speedV, maxSpeed);
    if (maxSpeed > 0) {
        if (*h != targetH && *speedH == 0)
            *speedH = *h < targetH ? 1 : -1;
        if (*v != targetV && *speedV == 0)
            *speedV = *v < targetV ? 1 : -1;
    }
    *h = short(*h + *speedH);
    *v = short(*v + *speedV);
    // A step made by the nudge alone still answers 0.
    return length;
}
