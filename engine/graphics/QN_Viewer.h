// The point-following viewer: one Viewer per axis keeps the centre of a
// view on that axis. Each frame the points to follow are added (their
// average is the target) and the points that must stay visible are pinned;
// Update works out the lead wanted, and one SynchViewer over all axes moves
// the lead, within an ellipse (two axes) or ellipsoid (three) of largest
// changes, and the view toward target + lead, at most maxSpeed, then starts
// the next frame. Positions share one world unit; speeds are per
// synchronisation. Single precision throughout, as the formulas are given.
#pragma once

#include <cstdint>

class Viewer {
public:
    Viewer(float position, float maxSpeed, uint8_t edgeBrake, uint8_t edgeLead, int16_t leadRange,
           float leadStep, float leadSpeed, int16_t pinRange, int16_t margin, int16_t extent);
    void Init(float position, float maxSpeed, uint8_t edgeBrake, uint8_t edgeLead,
              int16_t leadRange, float leadStep, float leadSpeed, int16_t pinRange, int16_t margin,
              int16_t extent);

    // Places the view at p at once, with no lead and no movement.
    void JumpTo(float p);
    void AddPoint(float p);
    // A point that must stay in view. Outside the dead zone of pinRange
    // around the position, *velocity (when given) is limited so that the
    // point cannot leave faster than the view's last step, nor at all while
    // the target moves the other way.
    void PinPoint(float p, float* velocity);
    void AveragePoints();
    // This frame's target and leadGoal; nothing when no point was added.
    void Update();
    void ResetPointAverage();

    float position;
    float step;
    float maxSpeed;
    int16_t leadRange;
    float leadStep;
    float leadSpeed;
    int16_t pinRange;
    int16_t margin;
    int16_t extent;
    int16_t pointCount;
    float target;
    float pinLow;
    float pinHigh;
    float lastTarget;
    float targetMove;
    float leadGoal = 0.0f;
    float lead;
    float leadChange = 0.0f;
    uint8_t edgeBrake;
    uint8_t edgeLead;
};

// Advances count axes together; steer moves the lead.
void SynchViewer(Viewer* viewers, int32_t count, uint8_t steer);

// The distance from the centre to the ellipse (semi-axes a, b) or ellipsoid
// (a, b, c) along a direction of any length; not a number for a zero one.
float RadiusAtLineThroughElipse2D(float a, float b, const float& x, const float& y);
float RadiusAtLineThroughElipsoid3D(float a, float b, float c, const float& x, const float& y,
                                    const float& z);
// Shortens (x, y, z) to at most max; answers the new length.
float PinVector3D(float& x, float& y, float& z, float& max);
