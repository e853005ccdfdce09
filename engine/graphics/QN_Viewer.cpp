/*
 * Moves a view along its axes after the average of the followed points, with a lead that runs
 * ahead in the direction of travel. A frame gathers points and pins, calls Update once per axis to
 * settle target and leadGoal, then calls SynchViewer for the axes together. SynchViewer keeps this
 * frame's step and target move for the next frame, where PinPoint and the steering read them, and
 * then clears the points and pins. The target field is a running sum until Update turns it into an
 * average.
 */
#include "engine/graphics/QN_Viewer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/QN_Geometry.h"

Viewer::Viewer(float position, float maxSpeed, uint8_t edgeBrake, uint8_t edgeLead,
               int16_t leadRange, float leadStep, float leadSpeed, int16_t pinRange, int16_t margin,
               int16_t extent) {
    Init(position, maxSpeed, edgeBrake, edgeLead, leadRange, leadStep, leadSpeed, pinRange, margin,
         extent);
}

void Viewer::Init(float position_, float maxSpeed_, uint8_t edgeBrake_, uint8_t edgeLead_,
                  int16_t leadRange_, float leadStep_, float leadSpeed_, int16_t pinRange_,
                  int16_t margin_, int16_t extent_) {
    position = position_;
    step = 0.0f;
    maxSpeed = maxSpeed_;
    leadRange = leadRange_;
    leadStep = leadStep_;
    leadSpeed = leadSpeed_;
    pinRange = pinRange_;
    margin = margin_;
    extent = extent_;
    pointCount = 0;
    // Zero because target first serves as the sum of the added points.
    target = 0.0f;
    pinLow = position;
    pinHigh = position;
    lastTarget = position;
    targetMove = 0.0f;
    lead = 0.0f;
    edgeBrake = edgeBrake_;
    edgeLead = edgeLead_;
}

void Viewer::JumpTo(float p) {
    position = p;
    step = 0.0f;
    // Taking p as the last target keeps the jump itself from counting as target movement in the
    // next frame. Points and pins already gathered are left alone.
    lastTarget = position;
    targetMove = 0.0f;
    lead = 0.0f;
}

void Viewer::AddPoint(float p) {
    pointCount = int16_t(pointCount + 1);
    target += p;
}

void Viewer::ResetPointAverage() {
    pointCount = 0;
    target = 0.0f;
    pinLow = position;
    pinHigh = position;
}

// Divides in place and leaves pointCount as it is, so a second call before the reset would divide
// again. Update makes this call itself.
void Viewer::AveragePoints() {
    if (pointCount != 0)
        target = target / float(pointCount);
}

void Viewer::PinPoint(float p, float* velocity) {
    float v = velocity ? *velocity : 0.0f;
    // With position 100 and pinRange 20 the dead zone is 80 to 120. A point at 75 moving by -5
    // while the view's last step was -2 is held to -2, or to 0 if the target last moved up.
    const auto low = int16_t(std::trunc(position - float(pinRange)));
    const auto high = int16_t(std::trunc(position + float(pinRange)));
    if (p < float(low))
        v = targetMove > 0.0f ? std::max(v, 0.0f) : std::max(v, step);
    if (p > float(high))
        v = targetMove < 0.0f ? std::min(v, 0.0f) : std::min(v, step);
    // The pins are widened even without a velocity, since Update and SteerLead use them to limit
    // the lead.
    pinLow = std::min(pinLow, p);
    pinHigh = std::max(pinHigh, p);
    if (velocity)
        *velocity = v;
}

void Viewer::Update() {
    if (pointCount == 0)
        return;
    AveragePoints();
    const float m = float(margin);
    const float far = float(int32_t(extent) - margin);
    const float range = float(leadRange);
    // a is the target held between the two margins; the edge formulas and the lead measure from
    // it, while target itself may lie outside.
    float a = target;
    if (a < m)
        a = m;
    if (a > far)
        a = far;
    if (edgeBrake && leadStep != 0.0f) {
        if (target < float(2 * int32_t(margin))) {
            // The allowed move falls from maxSpeed at two margins from the edge to leadStep at one
            // margin. With margin 100, maxSpeed 20 and a = 150, t is 10, so a target coming from
            // 170 gets no lower than 160 this frame.
            const float t = std::max(maxSpeed * ((a - m) / m), leadStep);
            if (target < lastTarget - t)
                target = lastTarget - t;
        }
        if (target > float(int32_t(extent) - 2 * int32_t(margin))) {
            const float t = std::max(maxSpeed * ((far - a) / m), leadStep);
            if (target > lastTarget + t)
                target = lastTarget + t;
        }
    }
    if (margin <= 0 || leadRange <= 0)
        return;
    // The lead grows with the target's speed: with a range of 60 and leadSpeed 6, a move of 3 asks
    // for a lead of 30. leadSpeed is a divisor and must not be 0.
    leadGoal = (range * (a - lastTarget)) / leadSpeed;
    if (edgeLead && leadStep != 0.0f) {
        // u is the width of the zone in which the lead fades out toward the margin. With range 60,
        // maxSpeed 12 and leadStep 2 it is 300, so at 150 from the low margin the lead may not go
        // below -30, and at the margin not below 0.
        const float u = range * ((maxSpeed - leadStep) / leadStep);
        if (target < m + u && leadGoal < (-range * (a - m)) / u)
            leadGoal = (-range * (a - m)) / u;
        if (target > far - u && leadGoal > (range * (far - a)) / u)
            leadGoal = (range * (far - a)) / u;
    }
    // The lowest and the highest pinned point stay within leadRange of the
    // lead's centre.
    const float most = std::max(range - (a - pinLow), 0.0f);
    // With range 60, a = 100 and pinLow 80, most is 40. Holding most at 0 or above means a distant
    // pin can cancel the lead but not force it to the other side.
    if (leadGoal > most)
        leadGoal = most;
    const float least = std::min(-range - (a - pinHigh), 0.0f);
    if (leadGoal < least)
        leadGoal = least;
}

namespace {

// The step is limited as one vector for two or three axes, which keeps its direction; limiting
// each axis alone would bend it. Other counts pass unlimited.
void LimitLeadChange(Viewer* viewers, int32_t count) {
    switch (count) {
    case 1:
        viewers[0].leadChange = std::min(viewers[0].leadChange, viewers[0].leadStep);
        viewers[0].leadChange = std::max(viewers[0].leadChange, -viewers[0].leadStep);
        break;
    case 2: {
        // This is the largest step in the direction of the change: viewers[0].leadStep along the
        // first axis, viewers[1].leadStep along the second, and a value between them on a slant.
        const float r = RadiusAtLineThroughElipse2D(viewers[0].leadStep, viewers[1].leadStep,
                                                    viewers[0].leadChange, viewers[1].leadChange);
        PinVector(&viewers[0].leadChange, &viewers[1].leadChange, r);
        break;
    }
    case 3: {
        float r = RadiusAtLineThroughElipsoid3D(viewers[0].leadStep, viewers[1].leadStep,
                                                viewers[2].leadStep, viewers[0].leadChange,
                                                viewers[1].leadChange, viewers[2].leadChange);
        PinVector3D(viewers[0].leadChange, viewers[1].leadChange, viewers[2].leadChange, r);
        break;
    }
    default:
        break;
    }
}

// Compares this frame's target move with the last one, so it must run after Update and before
// SynchViewer overwrites targetMove and lastTarget.
void SteerLead(Viewer* viewers, int32_t count) {
    float p = 0.0f;
    float q = 0.0f;
    bool outside = false;
    for (int32_t i = 0; i < count; ++i) {
        const Viewer& axis = viewers[i];
        const float d = axis.target - axis.lastTarget;
        p += axis.targetMove * axis.targetMove;
        q += d * axis.targetMove;
        if (axis.pinLow < axis.position - float(axis.pinRange) ||
            axis.pinHigh > axis.position + float(axis.pinRange))
            outside = true;
    }
    const float l = std::sqrt(p);
    // r is the part of the new move that lies along the last one, and l is the last move's length.
    // After (10, 0), a move of (9.8, 5) gives 9.8, not above 9.9, and counts as a turn or
    // slowdown; (10, 5) still counts as straight.
    const float r = l > 0.0f ? q / l : 0.0f;
    // The one comparison made in double precision.
    const bool straight = !(count >= 1 && double(r) <= 0.99 * double(l));
    for (int32_t i = 0; i < count; ++i)
        viewers[i].leadChange = viewers[i].leadGoal - viewers[i].lead;
    // When a pinned point is already outside the pin range, the step limit is lifted so that the
    // lead can reach its goal at once.
    if (!outside)
        LimitLeadChange(viewers, count);
    if (!straight)
        for (int32_t i = 0; i < count; ++i) {
            Viewer& axis = viewers[i];
            // A change that carries the lead further from 0 is dropped.
            if ((axis.lead >= 0.0f && axis.leadChange >= 0.0f) ||
                (axis.lead < 0.0f && axis.leadChange < 0.0f))
                axis.leadChange = 0.0f;
        }
    for (int32_t i = 0; i < count; ++i)
        viewers[i].lead += viewers[i].leadChange;
}

} // namespace

void SynchViewer(Viewer* viewers, int32_t count, uint8_t steer) {
    if (!viewers)
        return;
    if (steer)
        SteerLead(viewers, count);
    for (int32_t i = 0; i < count; ++i) {
        Viewer& axis = viewers[i];
        float goal = axis.target + axis.lead;
        const float d = goal - axis.position;
        // Each axis is held to its own maxSpeed. From position 100 with target 130, lead 5 and
        // maxSpeed 20, the view goes to 120 and step becomes 20.
        if (std::fabs(d) > axis.maxSpeed)
            goal = d > 0.0f ? axis.position + axis.maxSpeed : axis.position - axis.maxSpeed;
        axis.step = goal - axis.position;
        axis.position = goal;
    }
    for (int32_t i = 0; i < count; ++i) {
        Viewer& axis = viewers[i];
        // The order matters: targetMove needs the old lastTarget, and the reset clears target, so
        // it comes last. The reset also starts the pins at the new position, which is already set
        // by the loop above.
        axis.targetMove = axis.target - axis.lastTarget;
        axis.lastTarget = axis.target;
        axis.ResetPointAverage();
    }
}

float RadiusAtLineThroughElipse2D(float a, float b, const float& x, const float& y) {
    const float a2 = a * a;
    const float b2 = b * b;
    // The axes work out by themselves: y = 0 leaves a, and x = 0 makes the quotient infinite,
    // which leaves b.
    return std::sqrt(b2 + (a2 - b2) / ((y * a2 * y) / (x * b2 * x) + 1.0f));
}

float RadiusAtLineThroughElipsoid3D(float a, float b, float c, const float& x, const float& y,
                                    const float& z) {
    const float a2 = a * a;
    const float b2 = b * b;
    const float c2 = c * c;
    const float x2 = x * x;
    const float y2 = y * y;
    const float z2 = z * z;
    return std::sqrt(c2 + (a2 - c2) / ((a2 / x2) * (y2 / b2 + z2 / c2) + 1.0f) +
                     (b2 - c2) / ((b2 / y2) * (x2 / a2 + z2 / c2) + 1.0f));
}

float PinVector3D(float& x, float& y, float& z, float& max) {
    const float len = std::sqrt(x * x + y * y + z * z);
    // A zero vector comes with a radius that is not a number. That fails this comparison, so the
    // vector is left alone instead of being scaled.
    if (max < len) {
        x *= max / len;
        y *= max / len;
        z *= max / len;
        return max;
    }
    return len;
}
