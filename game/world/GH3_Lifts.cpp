/*
 * Looks through the lift pool for a lift that carries a point; the shared liftNum is the loop
 * counter itself, so each call overwrites it.
 */
#include "game/world/GH3_Lifts.h"

#include "game/model/ObjectModel.h"

namespace {

bool Holds(const Rect& r, short h, short v) {
    return h >= r.left && h < r.right && v >= r.top && v < r.bottom;
}

} // namespace

uint8_t CheckLifts(short h, short v) {
    for (liftNum = kLifts - 1; liftNum >= 0; --liftNum) {
        const SpriteGH& lift = _LIFT[liftNum];
        if (lift.on && lift.isPlatform &&
            (Holds(lift.realRect, h, v) || Holds(lift.realRect, h, short(v - 8))))
            return 1;
    }
    return 0;
}
