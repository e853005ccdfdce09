// The game's object records and their globals. Each record holds, for now,
// only the fields that start-up fills; the object model grows here as the
// subsystems that move, draw and hit the objects arrive, so that every part
// of the game finds an object's fields under one set of names.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

// ---- Henchmen -------------------------------------------------------------------------------

// A henchman: for now only the lookup table it is drawn through (each of
// the two slots owns one, made at start-up, so that a henchman's clothes
// can be recoloured without touching the other's).
struct Henchman {
    uint16_t* colorTable = nullptr;
};

constexpr int kHenchSlots = 2;
extern Henchman _HENCH[kHenchSlots];
// The henchman slot in use; -1 for none.
extern int8_t henchNum;

// ---- The fireplace ----------------------------------------------------------------------------

// The rectangles of the temporary pixel map in which the fire is prepared,
// in the record's field order.
struct Fireplace {
    Rect rippleSource; // the picture the ripple effect distorts
    Rect rippled[2];   // the rippled result the fireplace is drawn from
    Rect frontRect;    // the front copied over the fire while it burns
    Rect sideRects[2];
};

extern Fireplace FPLACE;

// ---- The status bar -------------------------------------------------------------------------

// The status bar's rectangles: SetupFrames fills them in bar coordinates
// (0 to 40 down, 0 to 640 across), SetupStatusBar moves them onto the
// screen below the 440-pixel view.
struct StatusBar {
    Rect barRect;
    Rect nameRect;
    Rect skillRect;
    Rect rocksRect;
    Rect healthRect;
    Rect scoreRect;
    Rect livesRect;
    Rect elixirsRect;
    Rect warpsRect;
    Rect keysRect;
    Rect bombsRect;
    Rect gasRect;
    Rect timeRect;
    Rect powerRects[4];
    Rect weaponRect;
    Rect armorRects[4];
};

extern StatusBar statusBAR;
