// Angles, distances and two-dimensional vectors: whole-degree angles and
// distances on 16-bit screen coordinates, float vectors, and 16-bit integer
// vectors built on an integer square root.
//
// Angles are whole degrees measured clockwise on the screen from +h: 0 points
// right, 90 down, 180 left, 270 up (v grows downward).
#pragma once

#include <array>
#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

// Cosine and sine of k × 11.25 degrees for the 32 directions k. Constant
// data, valid before any code runs.
extern const std::array<float, 32> COSFloat;
extern const std::array<float, 32> SINFloat;

// The point at `angle` degrees on a circle, in the engine's fixed-point form:
// each coordinate is (centre + radius × cos or sin in 16.16) >> 8.
void RotatePoint(Point* out, Point centre, short angle, short radius);
// The direction from point 1 to point 2, 0 to 359; 0 for equal points.
short AngleFromCoords(short startH, short startV, short endH, short endV);
short AngleFromPoints(Point p1, Point p2);
// The integer part of the distance, at most 32767.
short DistFromCoords(short startH, short startV, short endH, short endV);
short DistFromPoints(Point p1, Point p2);

// Reduces an angle (0 to fullTurn - 1) to the first eighth of a turn, with a
// horizontal flip and a number of quarter turns that restore it. flipV is
// always 0; angles out of range leave every output 0.
void CalcRotation(short angle, short fullTurn, short* outAngle, unsigned char* flipH,
                  unsigned char* flipV, char* quarterTurns);
// The signed shortest turn that carries `from` to `to`; half a turn is
// +fullTurn / 2.
short ApproachAngle(short from, short to, short fullTurn);

// The length of A's projection on B.
float Component_A_Along_B(float ax, float ay, float bx, float by);
// Lengthens the vector to at least minLength (a near-zero vector becomes
// (minLength, 0)); answers the new length.
float ExtendVector(float* x, float* y, float minLength);
// Shortens the vector to at most maxLength; answers the new length.
float PinVector(float* x, float* y, float maxLength);
// Rescales the vector to the given length; a zero vector stays zero.
void SetVectorLength(float* x, float* y, float length);
// Makes the velocity's component along (nx, ny) point against it; the other
// component stays as it was.
void CalcReflection(float* vx, float* vy, float nx, float ny);

// True when the segment has a point inside the rectangle, edges included;
// false for an empty rectangle.
unsigned char LineInRect(short startH, short startV, short endH, short endV, const Rect* r);

// Integer square root by exactly 20 Newton steps from 10000; 0 for n <= 0.
// Taking 64 bits lets callers pass the squared length of any 16-bit vector.
int64_t SlowSqrt(int64_t n);
// Shortens the vector to at most maxLength (a negative limit turns it round);
// answers the new length, at most 32767.
short PinVector(short* x, short* y, short maxLength);
// Replaces A by its projection on B, limited to B's length (opposite to B when
// the projection is negative); answers the projection's length.
short Component_A_Along_B_Vector(short* ax, short* ay, short bx, short by);
