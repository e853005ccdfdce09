// A main level for the game's object tests: a view, a scroll position and a
// destination rectangle, put back as it was afterwards.
#pragma once

#include <cstring>

#include "engine/core/QN_ApplInfo.h"
#include "engine/levels/QN_Level.h"

class ScopedGameLevel {
public:
    ScopedGameLevel(Rect view, short h = 0, short v = 0, Rect dest = {0, 0, 440, 640})
        : saved_(APPL.mainLevel) {
        level.viewRect = view;
        level.levelX = h;
        level.levelY = v;
        level.destRect = dest;
        APPL.mainLevel = &level;
    }
    ~ScopedGameLevel() { APPL.mainLevel = saved_; }

    Level level;

private:
    Level* saved_;
};

inline bool SameRect(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
