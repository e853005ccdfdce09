/*
 * Steers the view after the hero and moves the background layers with it. CheckHeroScroll turns
 * the hero's state into speed limits and a point to watch, viewLOC; UpdateScrollView adds the
 * look-ahead, moves CAM toward the sum, keeps it inside the room and places the level's view. In a
 * step CheckHeroScroll has to come first, because the look-ahead is clamped to limits it sets.
 * SetCameraView must have taken the room's bounds before either clamps a position. A camera pin
 * can override the point on one or both axes.
 */
#include "game/render/GH3_Camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/levels/QN_Level.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/ObjectModel.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_RoomEntry.h"
#include "game/world/GH3_SkyBackProc.h"
#include "game/world/GH3_Stamps.h"

extern Level mainLEVEL;

// CAM.h and CAM.v are the view's centre, while the level's own position is its top left corner.
Camera CAM;
// The watched point before look-ahead. It lasts between steps, so an axis that isn't followed
// keeps its last value.
Point viewLOC = {0, 0};
Point scrollDIR = {0, 0};
int16_t mountainsOffset = 0;
int16_t treeOffsetH = 0;
float treeDepth = 0.0f;

namespace {

using namespace FrameId;

static_assert(choplandFRAME == 43 && chopflyFRAME == 44 && chopturnFRAME == 45 &&
                  chopfallFRAME == 46 && chopleanFRAME == 47 && chopdieFRAME == 48 &&
                  standFRAME == 154 && runFRAME == 155 && runjumpFRAME == 156 && landFRAME == 157 &&
                  jumpFRAME == 158 && climbFRAME == 159 && endclimbFRAME == 160 &&
                  downstairFRAME == 161 && upstairFRAME == 162 && midairFRAME == 163 &&
                  fallFRAME == 164 && fallforwFRAME == 168 && fallbackFRAME == 169 &&
                  swingFRAME == 173 && ropeclimbFRAME == 178 && ropeturnFRAME == 179 &&
                  ropegrabFRAME == 180 && crawlFRAME == 183 && turnbackFRAME == 190 &&
                  weapstandFRAME == 197 && weaprunFRAME == 204 && flyingFRAME == 212 &&
                  hangbarFRAME == 217,
              "the camera's table follows the frame-set numbers");

constexpr int16_t kClimbDownMode = 228;
constexpr int16_t kMarkerLayer = 8;
// The back picture's drift wraps at its size in 1/256 pixel.
constexpr int32_t kDriftPeriodH = 640 * 256;
constexpr int32_t kDriftPeriodV = 480 * 256;

// Bits, so that two axes can be joined with an or and tested one by one.
enum Axes : uint8_t { kNone = 0, kHorizontal = 1, kVertical = 2, kBoth = 3 };

int16_t Centre(int16_t low, int16_t high) {
    return int16_t((low + high) / 2);
}

// Point takes the vertical value first. A swapped pair would still compile and would exchange the
// axes.
Point CentreOf(const Rect& r) {
    return Point{Centre(r.top, r.bottom), Centre(r.left, r.right)};
}

int16_t Clamp16(int32_t value, int32_t low, int32_t high) {
    return int16_t(std::max(low, std::min(value, high)));
}

// Per axis: at least the half size, then at most the room's size less it,
// so in a room narrower than the view the upper bound wins.
int16_t KeepInside(int32_t value, int32_t half, int32_t size) {
    // With a half size of 320 and a room of 500, a value of 100 is raised to 320 and then cut to
    // 180. Narrowing comes last, after the limits have been applied.
    return int16_t(std::min(std::max(value, half), size - half));
}

Point HalfView() {
    return Point{int16_t((viewRECT.bottom - viewRECT.top) / 2),
                 int16_t((viewRECT.right - viewRECT.left) / 2)};
}

Point KeptInBounds(Point p) {
    const Point half = HalfView();
    const Rect& b = CAM.camBounds;
    return Point{KeepInside(p.v, half.v, b.bottom - b.top),
                 KeepInside(p.h, half.h, b.right - b.left)};
}

// Starts from the defaults at each call, so nothing lingers from an earlier action. Later cases
// win: flying sets the look-ahead again after death has cleared it, and replaces the horizontal
// acceleration.
void SetSpeeds() {
    CAM.accelH = 2;
    CAM.accelV = 2;
    CAM.maxSpeed = 32;
    CAM.lookMaxH = 72;
    CAM.lookMaxV = 0;
    CAM.lookStepH = 1;
    CAM.lookStepV = 1;
    const int16_t action = HERO.action;
    if (action == fallFRAME || action == chopfallFRAME || action == chopdieFRAME) {
        CAM.accelH = CAM.accelV = 6;
        CAM.maxSpeed = 64;
    } else if (action == flyingFRAME) {
        CAM.accelH = CAM.accelV = 10;
        CAM.maxSpeed = 128;
    }
    if (!HERO.alive)
        CAM.lookMaxH = CAM.lookMaxV = 0;
    if (HERO.flying) {
        CAM.lookMaxH = 192;
        CAM.lookMaxV = 128;
        CAM.accelH = 4;
    }
    // Halves the figures above but never below 2: 32 becomes 16, an acceleration of 6 becomes 3,
    // and 2 stays 2.
    CAM.accelH = std::max<int16_t>(int16_t(CAM.accelH / 2), 2);
    CAM.accelV = std::max<int16_t>(int16_t(CAM.accelV / 2), 2);
    CAM.maxSpeed = std::max<int16_t>(int16_t(CAM.maxSpeed / 2), 2);
}

// The axes the hero's action points the camera at.
uint8_t FollowedAxes() {
    // Jumps and swings follow only sideways, so the view doesn't bob with them; falls and climbs
    // follow only up and down. An action not listed leaves the watched point where it was.
    switch (HERO.action) {
    case choplandFRAME:
    case chopflyFRAME:
    case chopturnFRAME:
    case standFRAME:
    case runFRAME:
    case downstairFRAME:
    case upstairFRAME:
    case flyingFRAME:
        return kBoth;
    case chopfallFRAME:
    case climbFRAME:
    case endclimbFRAME:
    case fallFRAME:
        return kVertical;
    case runjumpFRAME:
    case landFRAME:
    case jumpFRAME:
    case midairFRAME:
    case fallforwFRAME:
    case fallbackFRAME:
    case swingFRAME:
    case ropeturnFRAME:
    case ropegrabFRAME:
    case crawlFRAME:
    case weapstandFRAME:
    case weaprunFRAME:
    case hangbarFRAME:
        return kHorizontal;
    case chopleanFRAME:
        return uint8_t((HERO.hSpeed != 0 ? kHorizontal : kNone) |
                       (HERO.vSpeed != 0 ? kVertical : kNone));
    case ropeclimbFRAME:
        return HERO.frameIndex == 0 ? kBoth : kVertical;
    case turnbackFRAME:
        return HERO.frameIndex == 1 ? kHorizontal : kNone;
    default:
        return kNone;
    }
}

void Follow(Point centre, uint8_t axes) {
    if (axes & kHorizontal)
        viewLOC.h = centre.h;
    if (axes & kVertical)
        viewLOC.v = centre.v;
}

// On an axis: one span's low edge lies inside the other, starts included.
bool SpansMeet(int16_t lowA, int16_t highA, int16_t lowB, int16_t highB) {
    // High edges are excluded: 0 to 10 and 10 to 20 do not meet. An empty span still counts when
    // its low edge lies inside the other.
    return (lowA >= lowB && lowA < highB) || (lowB >= lowA && lowB < highA);
}

void ApplyPin() {
    if (!cameraPIN.on)
        return;
    const Rect& pin = cameraPIN.rect;
    const Rect& hero = HERO.rect;
    if (!SpansMeet(hero.left, hero.right, pin.left, pin.right) ||
        !SpansMeet(hero.top, hero.bottom, pin.top, pin.bottom))
        return;
    // Type 0 holds the horizontal axis, 1 the vertical, 2 both. The look-ahead limit goes to 0 as
    // well, or the view would be led away from the pin's centre.
    const uint8_t type = cameraPIN.restFlag;
    if (type == 0 || type == 2) {
        viewLOC.h = CentreOf(pin).h;
        CAM.lookMaxH = 0;
    }
    if (type == 1 || type == 2) {
        viewLOC.v = CentreOf(pin).v;
        CAM.lookMaxV = 0;
    }
}

void GrowLookAhead(uint8_t atOnce) {
    // Adds up the hero's speed while he moves: at 6 px a tick it takes 12 steps to reach 72. When
    // he stands still it is neither grown nor clamped, so a lowered limit takes hold only with his
    // next movement or an at-once update.
    if (HERO.hSpeed != 0 || atOnce)
        CAM.lookH =
            Clamp16(CAM.lookH + int16_t(HERO.hSpeed) * CAM.lookStepH, -CAM.lookMaxH, CAM.lookMaxH);
    if (HERO.vSpeed != 0 || atOnce)
        CAM.lookV =
            Clamp16(CAM.lookV + int16_t(HERO.vSpeed) * CAM.lookStepV, -CAM.lookMaxV, CAM.lookMaxV);
}

int8_t Direction(int16_t before, int16_t after) {
    return int8_t(after > before ? 1 : after < before ? -1 : 0);
}

// The drift in 1/256 pixel per camera step is half the speed, against it.
int32_t Drift(int32_t position, double speed, int32_t period) {
    // At speed 1 one step takes 128 off: from 0 across, -128 wraps to 163712.
    return PositiveMod(TruncateTo32(double(position) + speed * 256.0 / -2.0), period);
}

} // namespace

void InitCamera() {
    // A new game's camera starts at rest: momentum left by the last game
    // would move the first steps of this one, and a replay would differ.
    CAM.Reset();
    CAM.lookMaxH = CAM.lookMaxV = 0;
    CAM.lookH = CAM.lookV = 0;
    CAM.lookStepH = CAM.lookStepV = 0;
    viewLOC = Point{0, 0};
}

void SetCameraView() {
    CAM.camBounds = mainLEVEL.levelRect;
    // Lets the view go 16 px below the level's own bottom edge.
    CAM.camBounds.bottom = int16_t(CAM.camBounds.bottom + 16);
}

void CheckHeroScroll(uint8_t atOnce) {
    SetSpeeds();
    // Sets both axes before the early return below, so even a carried or sunk hero is centred when
    // the view has to jump.
    if (atOnce)
        viewLOC = CentreOf(HERO.realRect);
    if (levelEXTRA.heroCarried || HERO.sunk)
        return;
    const Point centre = CentreOf(HERO.rect);
    if (HERO.mode == kClimbDownMode)
        viewLOC = centre;
    // From here on the order is the priority: the falling chopper's bounds or the action's axes,
    // then a ride, which takes both axes back to the hero, and last the pin.
    if (HERO.action == chopdieFRAME)
        viewLOC = CentreOf(freeCHOP.GetBounds());
    else
        Follow(centre, FollowedAxes());
    if (HERO.rideSprite)
        viewLOC = centre;
    ApplyPin();
}

void UpdateScrollView(uint8_t atOnce) {
    // The old position is kept to compare with the new one for scrollDIR.
    short oldH = 0, oldV = 0;
    mainLEVEL.GetXY(&oldH, &oldV);
    GrowLookAhead(atOnce);
    if (atOnce) {
        CAM.v = int16_t(viewLOC.v + CAM.lookV);
        CAM.h = int16_t(viewLOC.h + CAM.lookH);
    } else {
        // The target is limited before the camera eases toward it, so it doesn't build up speed
        // toward a place outside the room.
        Point target =
            KeptInBounds(Point{int16_t(viewLOC.v + CAM.lookV), int16_t(viewLOC.h + CAM.lookH)});
        CAM.Update(&target);
    }
    // Limited again, because the at-once branch sets CAM without any limit. The result is written
    // back so that the next step starts from a place inside the room.
    const Point kept = KeptInBounds(Point{CAM.v, CAM.h});
    CAM.v = kept.v;
    CAM.h = kept.h;
    const Point half = HalfView();
    mainLEVEL.SetXY(short(CAM.h - half.h), short(CAM.v - half.v));
    short newH = 0, newV = 0;
    // Read back from the level, so scrollDIR tells how the view really moved, not how it was asked
    // to.
    mainLEVEL.GetXY(&newH, &newV);
    scrollDIR = Point{Direction(oldV, newV), Direction(oldH, newH)};
    UpdateParallax();
}

// Each call also advances the sky's drift, so an extra call within a step would speed the sky up.
void UpdateParallax() {
    short x = 0, y = 0;
    mainLEVEL.GetXY(&x, &y);
    const int32_t height = int32_t(mainLEVEL.sizeY) * 32;
    // With a height of 960 and y at 480 this gives 368; the offset is 24 times -0.875, or -21, and
    // the mountains end at 347.
    mountainsLOC = int16_t(height - 136 - y + 24);
    mountainsOffset = int16_t(TruncateTo32(double(height - 440 - y - 16) * -0.875));
    mountainsLOC = int16_t(mountainsLOC + mountainsOffset);

    const int16_t fromTree = int16_t(x - TREE.homeH);
    // With x at 1000, the tree's home at 800 and a depth of 0.5, the offset is -1000 + 100 = -900.
    treeOffsetH = int16_t(TruncateTo32(double(float(-x) + float(fromTree) * treeDepth)));

    // The back picture's drift, its speed and its offset are the sky map's.
    SkyMap& sky = mainLEVEL.skyMap;
    sky.driftAccH = Drift(sky.driftAccH, sky.driftH, kDriftPeriodH);
    sky.driftAccV = Drift(sky.driftAccV, sky.driftV, kDriftPeriodV);
    // An axis without drift keeps its shown offset, so a value set elsewhere is not overwritten.
    if (sky.driftH != 0)
        sky.shownH = sky.driftAccH;
    if (sky.driftV != 0)
        sky.shownV = sky.driftAccV;
}

void AdvanceCameraForChopper() {
    // The limit has to be raised first, because UpdateScrollView clamps the look-ahead to it.
    // CheckHeroScroll would set the limit anew, so it must not run in between.
    CAM.lookMaxH = 128;
    CAM.lookH = int16_t(128 * HERO.facing);
    UpdateScrollView(1);
}

void ActivateCameraPin(Rect rect, int32_t cell, int16_t piece, int8_t type) {
    // Runs before the resizing because it gets the rectangle by pointer and may change it.
    CheckOffsetStamp(cell, -1, &rect);
    cameraPIN.Reset();
    cameraPIN.restFlag = uint8_t(type);
    if (type == 0 || type == 1 || type == 2) {
        const int16_t w = type == 2 ? 512 : 640;
        const int16_t h = type == 2 ? 320 : 448;
        // Resizes about the middle: 100 to 132 at a width of 640 becomes -204 to 436. Other types
        // keep their rectangle, and ApplyPin moves nothing for them.
        rect.left = int16_t(rect.left + (rect.right - rect.left) / 2 - w / 2);
        rect.top = int16_t(rect.top + (rect.bottom - rect.top) / 2 - h / 2);
        rect.right = int16_t(rect.left + w);
        rect.bottom = int16_t(rect.top + h);
    }
    cameraPIN.rect = rect;
    cameraPIN.Activate();
    cameraPIN.markerCell = cell;
    cameraPIN.markerPiece = piece;
    // The marker is cleared from the map once its cell and piece are noted in the pin. The test
    // lets a pin come without a valid cell.
    if (cell >= 0 && cell < mainLEVEL.NumPieces())
        mainLEVEL.SetPiece(kMarkerLayer, cell, 0);
}
