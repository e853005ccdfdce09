/*
 * Turns moving lifts round when they meet a wall, the room's edge, another lift or a stopper.
 * BounceLifts takes each bouncing platform in turn, computes a probe point at its leading side and
 * passes it by reference through the wall, lift and stopper tests, so a later test sees the
 * corrections of an earlier one. The global liftNum names the lift being handled: BounceOffLifts
 * uses it to skip the lift itself and BounceLift to find the lift to turn. Speeds and direction
 * fields are reversed together, since the probes go by direction and the movement by speed.
 */
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "game/mechanisms/GH3_LiftMotion.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/ObjectModel.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_MaskProbes.h"
#include "game/world/GH3_Stoppers.h"

extern Level mainLEVEL;

namespace {

constexpr uint8_t kWallMask = 140;

short CentreH(const Rect& r) {
    return short(r.left + (r.right - r.left) / 2);
}
short CentreV(const Rect& r) {
    return short(r.top + (r.bottom - r.top) / 2);
}
bool Holds(const Rect& r, short h, short v) {
    return h >= r.left && h < r.right && v >= r.top && v < r.bottom;
}
bool Overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The level rectangle is shifted to start at 0, 0, so lift coordinates are compared with the
// room's size alone.
Rect RoomBounds() {
    const Rect& r = mainLEVEL.levelRect;
    return Rect{0, 0, short(r.bottom - r.top), short(r.right - r.left)};
}

bool Wall(short h, short v) {
    return WallPixel(h, v) >= kWallMask;
}

// The left, centre and last pixel columns are tested, so a wall under one end of the lift is
// enough. right - 1 is used because a rectangle's right edge lies outside it.
bool BlockedV(const SpriteGH& lift, const Point& probe) {
    const Rect& r = lift.realRect;
    return Wall(r.left, probe.v) || Wall(CentreH(r), probe.v) ||
           Wall(short(r.right - 1), probe.v) || !Holds(RoomBounds(), probe.h, probe.v);
}

bool BlockedH(const Point& probe) {
    return Wall(probe.h, probe.v) || !Holds(RoomBounds(), probe.h, probe.v);
}

void BounceOffWallsV(SpriteGH& lift, Point& probe) {
    if (lift.vSpeed == 0 || !BlockedV(lift, probe))
        return;
    short total = 0;
    const int8_t dir = lift.dirV;
    // Each step moves the lift one pixel back; the room's bounds end the walk.
    while (BlockedV(lift, probe) && dir != 0) {
        AdjustLiftV(&lift, short(-dir), probe.v, total);
        if (!Overlap(lift.rect, RoomBounds()))
            break;
    }
    AdjustLiftSprites(&lift, 0, total);
    lift.vSpeed = -lift.vSpeed;
    lift.dirV = int8_t(-lift.dirV);
}

void BounceOffWallsH(SpriteGH& lift, Point& probe) {
    if (lift.hSpeed == 0 || !BlockedH(probe))
        return;
    short total = 0;
    const int8_t dir = lift.facing;
    // The pixel behind the probe is tested, so the walk ends with the probe on the wall's first
    // pixel. Moving right with the wall from 100 and the probe at 103, it steps back 3 and stops
    // because 99 is free.
    while (dir != 0 && Wall(short(probe.h - dir), probe.v)) {
        AdjustLiftH(&lift, short(-dir), probe.h, total);
        if (!Overlap(lift.rect, RoomBounds()))
            break;
    }
    AdjustLiftSprites(&lift, total, 0);
    lift.hSpeed = -lift.hSpeed;
    lift.facing = int8_t(-lift.facing);
}

// The stop of the stopper a lift moving that way meets.
Rect StopFor(const Stopper& s, const SpriteGH& lift) {
    if (lift.facing < 0)
        return s.leftStop;
    if (lift.facing > 0)
        return s.rightStop;
    // A lift with no sideways direction is tested against one strip, from the left edge of
    // rightStop to the right edge of leftStop.
    return Rect{s.rightStop.top, s.rightStop.left, s.rightStop.bottom, s.leftStop.right};
}

// True when the lift stands at one of its stoppers: the pair is not tested.
bool AtStopper(const SpriteGH& lift) {
    bool at = false;
    for (stopLIST.StartLoop(); stopLIST.Looping(); stopLIST.NextLoop()) {
        const Stopper* s = stopLIST.CurItem();
        // A facing of 0 takes rightStop here, unlike in StopFor. The stop is widened by 8 pixels
        // on both sides, so a lift just leaving it still counts as standing there.
        Rect r = lift.facing < 0 ? s->leftStop : s->rightStop;
        r.left = short(r.left - 8);
        r.right = short(r.right + 8);
        if (Overlap(r, lift.realRect)) {
            at = true;
            break;
        }
    }
    stopLIST.StopLoop();
    return at;
}

bool BounceOffLifts(SpriteGH& lift, Point& probe) {
    bool bounced = false;
    // Whether the lift stands at a stopper depends only on its collision
    // rectangle and its facing, which a bounce reverses: it is asked again
    // only then, not once for every other lift.
    int8_t facingAsked = 0;
    bool atStopper = false;
    bool asked = false;
    for (int other = 0; other < kLifts; ++other) {
        if (other == liftNum)
            continue;
        SpriteGH& o = _LIFT[other];
        if (!o.on || !o.isPlatform)
            continue;
        if (!asked || facingAsked != lift.facing) {
            atStopper = AtStopper(lift);
            facingAsked = lift.facing;
            asked = true;
        }
        if (atStopper)
            continue;
        // The second point, 4 pixels lower, catches lifts at a slightly different height. The
        // break after a hit keeps one pair from turning twice.
        for (short dv : {short(0), short(4)}) {
            if (!Holds(o.rect, probe.h, short(probe.v + dv)))
                continue;
            lift.hSpeed = -lift.hSpeed;
            lift.facing = int8_t(-lift.facing);
            // Equal directions after the turn mean the two met head-on, so the other lift turns
            // too: 1 against -1 becomes -1 against 1. A lift that was being caught up from behind
            // keeps its way.
            if (o.facing == lift.facing) {
                o.hSpeed = -o.hSpeed;
                o.facing = int8_t(-o.facing);
            }
            bounced = true;
            // The leading side has changed, so the remaining lifts and the stoppers need a new
            // probe.
            probe = CalcLiftCheck(&lift);
            break;
        }
    }
    return bounced;
}

// The probe is set from the standard width about the centre, whatever the frame's width. With
// centre 100 and width 64 it is 67 going left and 132 going right, or 65 and 134 at speed 4.
void StopperProbe(const SpriteGH& lift, Point& probe) {
    const short w = StandardLiftWidth();
    const short left = short(CentreH(lift.realRect) - w / 2);
    if (lift.facing < 0)
        probe.h = short(left - 1);
    else if (lift.facing > 0)
        probe.h = short(left + w);
    else
        probe.h = CentreH(lift.realRect);
    if (lift.hSpeed == 4 || lift.hSpeed == -4)
        probe.h = short(probe.h + 2 * lift.facing);
}

void BounceAtStoppers(const SpriteGH& lift, const Point& probe) {
    for (stopLIST.StartLoop(); stopLIST.Looping(); stopLIST.NextLoop()) {
        Rect r = StopFor(*stopLIST.CurItem(), lift);
        // A lift without vertical direction meets a stop 3 pixels narrower on each side, and
        // BounceLift then places it against these narrowed edges.
        if (lift.dirV == 0) {
            r.left = short(r.left + 3);
            r.right = short(r.right - 3);
        }
        if (Holds(r, probe.h, probe.v)) {
            stopLIST.StopLoop();
            BounceLift(&r);
            return;
        }
    }
    stopLIST.StopLoop();
}

bool Bounces(int16_t kind) {
    return kind != FrameId::logfloatFRAME && kind != FrameId::chainliftFRAME &&
           kind != FrameId::boatFRAME && kind != FrameId::tombstoneFRAME;
}

} // namespace

void BounceLifts() {
    bool bounced = false;
    for (liftNum = kLifts - 1; liftNum >= 0; --liftNum) {
        SpriteGH& lift = _LIFT[liftNum];
        if (!lift.on || !lift.isPlatform || !Bounces(lift.action))
            continue;
        // The collision rectangle must be brought up to date first, as the wall, stopper and probe
        // code reads realRect.
        SetSpriteReal(&lift, 1);
        Point probe = CalcLiftCheck(&lift);
        BounceOffWallsV(lift, probe);
        BounceOffWallsH(lift, probe);
        if (BounceOffLifts(lift, probe))
            bounced = true;
        StopperProbe(lift, probe);
        if (!bounced)
            BounceAtStoppers(lift, probe);
    }
}

void BounceLift(const Rect* rect) {
    // Both BounceLifts and MoveLifts leave liftNum at -1 when they finish, so a call after either
    // pass does nothing.
    if (liftNum < 0 || liftNum >= kLifts)
        return;
    SpriteGH& lift = _LIFT[liftNum];
    const short oldCentre = CentreH(lift.rect);
    lift.hSpeed = -lift.hSpeed;
    lift.vSpeed = -lift.vSpeed;
    lift.facing = int8_t(-lift.facing);
    lift.dirV = int8_t(-lift.dirV);
    if (rect && lift.facing != 0) {
        const short w = StandardLiftWidth();
        // facing is already reversed here, so a lift that came from the left is put left of the
        // stop. With the stop's left at 200 and width 64 it spans 136 to 200; a 70-pixel frame
        // about the same centre then gives 133 to 203.
        if (lift.facing < 0) {
            lift.rect.right = rect->left;
            lift.rect.left = short(rect->left - w);
        } else {
            lift.rect.left = rect->right;
            lift.rect.right = short(rect->right + w);
        }
        const short fw = placement::FrameWidth(lift);
        const short fh = placement::FrameHeight(lift);
        const short ch = CentreH(lift.rect);
        const short cv = CentreV(lift.rect);
        lift.rect.left = short(ch - fw / 2);
        lift.rect.right = short(lift.rect.left + fw);
        lift.rect.top = short(cv - fh / 2);
        lift.rect.bottom = short(lift.rect.top + fh);
    }
    AdjustLiftSprites(&lift, short(CentreH(lift.rect) - oldCentre), 0);
}
