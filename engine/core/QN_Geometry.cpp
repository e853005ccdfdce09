/*
 * Computes directions, distances, rotations, vector lengths and segment-against-rectangle tests on
 * 16-bit coordinates and float vectors. Directions are whole degrees from 0 to 359, growing from
 * +h toward +v, and CalcReflection turns one into an index into two 32-entry tables. The integer
 * vector routines widen to 64 bits, measure with SlowSqrt and narrow at the end, while point
 * distances go through IntegerSqrt. Nothing is kept between calls, and vectors passed by pointer
 * are changed in place.
 */
#include "engine/core/QN_Geometry.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Power series good to double precision for |x| <= pi; constexpr so the
// direction tables below are constant data.
constexpr double SeriesCos(double x) {
    double term = 1.0;
    double sum = 1.0;
    for (int i = 1; i < 30; ++i) {
        term *= -x * x / double((2 * i - 1) * (2 * i));
        sum += term;
    }
    return sum;
}

constexpr double SeriesSin(double x) {
    double term = x;
    double sum = x;
    for (int i = 1; i < 30; ++i) {
        term *= -x * x / double((2 * i) * (2 * i + 1));
        sum += term;
    }
    return sum;
}

constexpr std::array<float, 32> DirectionTable(bool sine) {
    std::array<float, 32> table{};
    for (int k = 0; k < 32; ++k) {
        double x = k * (2.0 * kPi / 32.0);
        // Angles past half a turn become negative so the series stays within its accurate range:
        // entry 24 is evaluated at -pi/2, not 3*pi/2.
        if (x > kPi)
            x -= 2.0 * kPi;
        table[k] = float(sine ? SeriesSin(x) : SeriesCos(x));
    }
    return table;
}

// A float truncated toward zero to 16 bits; values no integer type holds give 0.
short TruncateTo16(float f) {
    double t = std::trunc(double(f));
    // The negated comparison also catches NaN, for which every ordered comparison is false.
    if (!(std::fabs(t) < 2147483648.0))
        return 0;
    // Going through 32 bits keeps the low 16 bits, so 40000.7 becomes -25536 and is not clamped.
    return short(int32_t(t));
}

// Floor of the square root. The double estimate can be off by rounding, so the two loops step it
// until r * r <= s < (r + 1) * (r + 1).
uint64_t IntegerSqrt(uint64_t s) {
    uint64_t r = uint64_t(std::sqrt(double(s)));
    while (r > 0 && r * r > s)
        --r;
    while ((r + 1) * (r + 1) <= s)
        ++r;
    return r;
}

short ClampTo16(int64_t n) {
    if (n > 32767)
        return 32767;
    if (n < -32768)
        return -32768;
    return short(n);
}

// PinVector with a limit and length wider than 16 bits, so the longest
// 16-bit vectors and their projections are measured whole.
int64_t PinVectorWide(short* x, short* y, int64_t maxLength) {
    // A negative limit reverses the vector. With (30, 40) and limit 10, the length is 50 and the
    // result (6, 8); the divisions truncate toward zero.
    int64_t len = SlowSqrt(int64_t(*x) * *x + int64_t(*y) * *y);
    if (maxLength >= len)
        return len;
    // Only a negative limit reaches here with a zero vector: nothing to turn.
    if (len == 0)
        return 0;
    *x = short(*x * maxLength / len);
    *y = short(*y * maxLength / len);
    return maxLength;
}

} // namespace

// Entry k holds the value for k * 11.25 degrees. constinit guarantees the tables are ready before
// any dynamic initializer runs.
constinit const std::array<float, 32> COSFloat = DirectionTable(false);
constinit const std::array<float, 32> SINFloat = DirectionTable(true);

void RotatePoint(Point* out, Point centre, short angle, short radius) {
    // 1144 / 65536 radians is one degree in 16.16 fixed point; the platform's
    // cosine answers a 2.30 fraction, which >> 14 turns into 16.16.
    double radians = double(int32_t(angle) * 1144) / 65536.0;
    int64_t cosFixed = int64_t(std::lround(std::cos(radians) * 1073741824.0)) >> 14;
    int64_t sinFixed = int64_t(std::lround(std::sin(radians) * 1073741824.0)) >> 14;
    out->h = short(int32_t((centre.h + cosFixed * radius) >> 8));
    out->v = short(int32_t((centre.v + sinFixed * radius) >> 8));
}

short AngleFromCoords(short startH, short startV, short endH, short endV) {
    // Differences wrap to 16 bits, as the engine's coordinates do.
    short dx = short(startH - endH);
    short dy = short(endV - startV);
    // Coincident points also end here and give 0.
    if (dy == 0)
        return dx > 0 ? 180 : 0;
    if (dx == 0)
        return dy > 0 ? 90 : 270;
    // atan2 answers -180 to 180, so negative results gain a full turn: from (0, 0) to (10, -10) is
    // -45, returned as 315.
    double degrees = std::atan2(double(dy), -double(dx)) * 180.0 / kPi;
    long angle = std::lround(degrees);
    if (angle < 0)
        angle += 360;
    if (angle >= 360)
        angle -= 360;
    return short(angle);
}

short AngleFromPoints(Point p1, Point p2) {
    return AngleFromCoords(p1.h, p1.v, p2.h, p2.v);
}

short DistFromCoords(short startH, short startV, short endH, short endV) {
    // 64 bits hold the square of any distance between two 16-bit points.
    int64_t dx = int64_t(endH) - startH;
    int64_t dy = int64_t(endV) - startV;
    return ClampTo16(int64_t(IntegerSqrt(uint64_t(dx * dx + dy * dy))));
}

short DistFromPoints(Point p1, Point p2) {
    return DistFromCoords(p1.h, p1.v, p2.h, p2.v);
}

// Splits an angle into a remainder of at most an eighth turn, an optional flip and a count of
// quarter turns. With fullTurn 360, angle 60 gives 30, flipH 1 and one quarter turn. An angle
// outside 0 to fullTurn - 1 leaves all outputs zero.
void CalcRotation(short angle, short fullTurn, short* outAngle, unsigned char* flipH,
                  unsigned char* flipV, char* quarterTurns) {
    *outAngle = 0;
    *flipH = 0;
    *flipV = 0;
    *quarterTurns = 0;
    const int F = fullTurn;
    const int E = F / 8, Q = F / 4, H = F / 2, T = 3 * (F / 4);
    const int a = angle;
    struct Row {
        bool holds;
        int out;
        unsigned char flip;
        char quarters;
    };
    const Row rows[] = {
        {0 <= a && a <= E, a, 0, 0},         {E < a && a < Q, Q - a, 1, 1},
        {Q <= a && a <= Q + E, a - Q, 0, 1}, {Q + E < a && a < H, H - a, 1, 0},
        {H <= a && a <= H + E, a - H, 0, 2}, {H + E < a && a < T, T - a, 1, 3},
        {T <= a && a <= T + E, a - T, 0, 3}, {T + E < a && a < F, F - a, 1, 2},
    };
    for (const Row& row : rows) {
        if (row.holds) {
            *outAngle = short(row.out);
            *flipH = row.flip;
            *quarterTurns = row.quarters;
            return;
        }
    }
}

// Signed step to add to from to reach to the shorter way round; exactly half a turn gives a
// positive step. One correction is applied each way, so both angles should lie within a single
// turn. With fullTurn 360, 350 to 10 gives 20 and 10 to 350 gives -20.
short ApproachAngle(short from, short to, short fullTurn) {
    if (from == to)
        return 0;
    int d = from - to;
    if (d >= fullTurn)
        d -= fullTurn;
    if (d < 0)
        d += fullTurn;
    return short(d < fullTurn / 2 ? -d : fullTurn - d);
}

// Signed length of a's projection on b. b must not be zero, since 0 / 0 would give NaN.
float Component_A_Along_B(float ax, float ay, float bx, float by) {
    float dot = ax * bx + ay * by;
    return float(double(dot) / std::hypot(double(bx), double(by)));
}

float ExtendVector(float* x, float* y, float minLength) {
    float len = float(std::hypot(double(*x), double(*y)));
    if (len >= minLength)
        return len;
    // A shorter vector has no dependable direction, so it is replaced by one along +x.
    if (len > 0.001f) {
        *x *= minLength / len;
        *y *= minLength / len;
    } else {
        *x = minLength;
        *y = 0;
    }
    return minLength;
}

float PinVector(float* x, float* y, float maxLength) {
    float len = std::hypot(*x, *y);
    if (len > maxLength) {
        *x *= maxLength / len;
        *y *= maxLength / len;
        return maxLength;
    }
    return len;
}

void SetVectorLength(float* x, float* y, float length) {
    float len = std::hypot(*x, *y);
    // A zero vector has no direction to scale and stays zero whatever length is asked for.
    if (len == 0) {
        *x = 0;
        *y = 0;
        return;
    }
    *x *= length / len;
    *y *= length / len;
}

void CalcReflection(float* vx, float* vy, float nx, float ny) {
    // The angle is cut down to a multiple of 11.25 degrees. Fractions of the normal are dropped
    // first, so one with both components below 1 in size reads as direction 0.
    int k = AngleFromCoords(0, 0, TruncateTo16(nx), TruncateTo16(ny)) * 32 / 360 % 32;
    float x = COSFloat[k] * *vx + SINFloat[k] * *vy;
    float y = COSFloat[k] * *vy - SINFloat[k] * *vx;
    // In the turned frame x lies along the normal. Forcing it non-positive leaves a velocity
    // already heading against the normal alone, so repeated calls do not flip it back. Normal (0,
    // 100) gives k = 8 and turns (3, 5) into about (3, -5).
    if (x > 0)
        x = -x;
    int back = (32 - k) % 32;
    *vx = COSFloat[back] * x + SINFloat[back] * y;
    *vy = COSFloat[back] * y - SINFloat[back] * x;
}

unsigned char LineInRect(short startH, short startV, short endH, short endV, const Rect* r) {
    if (r->bottom <= r->top || r->right <= r->left)
        return 0;
    // Walk the segment along its longer axis, called x; y is the shorter one.
    int x1 = startH, y1 = startV, x2 = endH, y2 = endV;
    int left = r->left, right = r->right, top = r->top, bottom = r->bottom;
    // Swapping the axes on ties too keeps the slope between -1 and 1.
    if (std::abs(endV - startV) >= std::abs(endH - startH)) {
        x1 = startV, y1 = startH, x2 = endV, y2 = endH;
        left = r->top, right = r->bottom, top = r->left, bottom = r->right;
    }
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (x2 < left || x1 > right)
        return 0;
    if (y1 == y2)
        return top <= y1 && y1 <= bottom;
    // x2 > x1 here: a segment no longer on x than on y would have been turned.
    float m = float(y2 - y1) / float(x2 - x1);
    auto yAt = [&](int x) { return float(x - x1) * m + float(y1); };
    // On a rising segment, the line misses if it is still under top at the right edge or already
    // past bottom at the left edge. For a rectangle from 0 to 10 both ways, (-4, 9) to (16, 19)
    // has y = 11 at x = 0 and misses. The falling case mirrors this.
    if (y1 < y2) {
        if (y2 < top || y1 > bottom || yAt(right) < top)
            return 0;
        return yAt(left) <= bottom;
    }
    if (y1 < top || y2 > bottom || yAt(left) < top)
        return 0;
    return yAt(right) <= bottom;
}

// Newton's iteration in integers from a fixed start; x stays at least 1, so the division is
// defined. Just below a perfect square it can alternate between two neighbours: n = 3 ends on 2.
int64_t SlowSqrt(int64_t n) {
    if (n <= 0)
        return 0;
    int64_t x = 10000;
    for (int i = 0; i < 20; ++i)
        x = (x + n / x) >> 1;
    return x;
}

short PinVector(short* x, short* y, short maxLength) {
    return ClampTo16(PinVectorWide(x, y, maxLength));
}

// Replaces a with b scaled to the signed component of a along b, and returns that length clamped
// to 16 bits. A positive component is limited to b's own length, while a negative one reverses b.
// A zero b makes a zero.
short Component_A_Along_B_Vector(short* ax, short* ay, short bx, short by) {
    int64_t dot = int64_t(*ax) * bx + int64_t(*ay) * by;
    int64_t len = SlowSqrt(int64_t(bx) * bx + int64_t(by) * by);
    int64_t comp = len != 0 ? dot / len : 0;
    short x = bx, y = by;
    int64_t result = PinVectorWide(&x, &y, comp);
    *ax = x;
    *ay = y;
    return ClampTo16(result);
}
