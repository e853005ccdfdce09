/*
 * Answers the rope questions by sampling single pixels of the room's rope and wall masks near the
 * hero. Each hero probe builds a RopeFrame from his position and facing, then tests a few fixed
 * rows for rope, edge marks or one-sided walls. Offsets are multiplied by the facing, so one set
 * serves both directions. The winch probe starts from the hook's rectangle instead.
 */
#include "game/world/GH3_RopeProbes.h"

#include "engine/core/QN_ApplInfo.h"
#include "engine/levels/QN_Level.h"
#include "game/model/ObjectModel.h"
#include "game/world/GH3_MaskProbes.h"

namespace {

constexpr uint8_t kRope = 41;
// One below the wall threshold of 140, so IsWall does not see an edge mark and the probes test for
// it separately.
constexpr uint8_t kRopeEdge = 139;

// The hero's rope column and body rows, all 16-bit as the probes take them.
struct RopeFrame {
    explicit RopeFrame(short dh)
        : x0(short(HERO.ropeH + dh)), f(HERO.facing), top(HERO.rect.top), bottom(HERO.rect.bottom),
          middle(short(HERO.rect.top + (HERO.rect.bottom - HERO.rect.top) / 2)) {}

    // The column k pixels behind the rope column (in front for negative k).
    short Behind(int k) const { return short(x0 - k * f); }

    short x0;
    int f;
    short top;
    short bottom;
    short middle;
};

bool IsWall(short h, short v) {
    return WallPixel(h, v) >= kFloorMask;
}

bool OneSidedWall(short p, short q, short y) {
    return IsWall(p, y) && !IsWall(q, y);
}

// No one-sided wall from behind between x0 - k f and x0 + k f.
bool OpenBehind(const RopeFrame& r, int k, short y) {
    return !OneSidedWall(r.Behind(k), r.Behind(-k), y);
}

bool IsRopeEdge(short h, short v) {
    return RopePixel(h, v) == kRopeEdge;
}

} // namespace

uint8_t RopeCheckUp(short dh) {
    const RopeFrame r(dh);
    const short hands = short(r.top + 4);
    // This row lies outside the hero's rectangle, so an obstacle is found before his body reaches
    // it.
    const short above = short(r.top - 4);
    if (RopePixel(r.x0, hands) != kRope)
        return 0;
    if (IsRopeEdge(r.Behind(8), hands) || IsRopeEdge(r.Behind(14), above) ||
        IsRopeEdge(r.Behind(14), hands))
        return 0;
    return OpenBehind(r, 8, hands) && OpenBehind(r, 14, above) && OpenBehind(r, 14, hands);
}

uint8_t RopeCheckDown(short dh) {
    const RopeFrame r(dh);
    const short feet = short(r.bottom - 4);
    const short shins = short(r.bottom - 14);
    const short low = short(r.bottom - 2);
    const short knees = short(r.bottom - 8);
    if (RopePixel(r.x0, feet) != kRope)
        return 0;
    if (IsRopeEdge(r.x0, shins) || IsRopeEdge(r.Behind(8), feet) ||
        IsRopeEdge(r.Behind(8), shins) || IsRopeEdge(r.Behind(14), low) ||
        IsRopeEdge(r.Behind(14), knees))
        return 0;
    return OpenBehind(r, 8, feet) && OpenBehind(r, 8, shins) && OpenBehind(r, 14, low) &&
           OpenBehind(r, 14, knees);
}

uint8_t RopeCheckSide(short dh) {
    const RopeFrame r(dh);
    // The same distance on the rope's other side: with ropeH 100 and dh 10, x0 is 110 and mirrored
    // is 90. A wall at 110 then blocks only if 90 is clear.
    const short mirrored = short(HERO.ropeH - dh);
    const short rows[] = {short(r.top + 10), short(r.top + 18), r.middle, short(r.bottom - 10),
                          short(r.bottom - 18)};
    // Edge marks are looked up in the wall mask here, while the climbing probes read them from the
    // rope mask.
    for (short y : rows)
        if (WallPixel(r.x0, y) == kRopeEdge)
            return 0;
    for (short y : rows)
        if (OneSidedWall(r.x0, mirrored, y))
            return 0;
    return 1;
}

uint8_t RopeCheckSwap(short dh) {
    const RopeFrame r(dh);
    if (RopePixel(r.x0, short(r.top + 12)) != kRope ||
        RopePixel(r.x0, short(r.bottom - 12)) != kRope)
        return 0;
    const short rows[] = {short(r.top + 10), short(r.top + 18), r.middle, short(r.bottom - 10),
                          short(r.bottom - 18)};
    // The walled column is the one in front here, the reverse of OpenBehind.
    for (short y : rows)
        if (OneSidedWall(r.Behind(-8), r.Behind(8), y))
            return 0;
    return 1;
}

uint8_t RopeWinchTouchFloor() {
    const Rect& hook = WINCH.parts[0].rect;
    const short centre = short(hook.left + (hook.right - hook.left) / 2);
    // Rows 8 pixels apart, so a wall run of 8 pixels within this range cannot slip between them.
    for (int below : {16, 24, 32, 40})
        if (IsWall(centre, short(hook.bottom + below)))
            return 1;
    return hook.bottom > APPL.mainLevel->levelRect.bottom ? 1 : 0;
}
