// The game's frame sets and the fixed picture rectangles. SetupFrames
// registers the 358 frame arrays of GH3_FrameList.h in the application's
// frame table, in the list's order, and fills the constant rectangles of the
// pictures that are not frame sets: interface pieces, the hero's heads, the
// status bar's icons, the fireplace and the hero configuration boxes.
// Rectangles are top, left, bottom, right in pixels of their picture.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/levels/QN_Frames.h"
#include "engine/platform/QN_MacTypes.h"

// ---- Frame sets -------------------------------------------------------------------------------

#define GH3_FRAME(name, count) extern Frame name[count];
#define GH3_FRAME2(name, rows, columns) extern Frame name[rows][columns];
#include "game/model/GH3_FrameList.h"
#undef GH3_FRAME
#undef GH3_FRAME2

// The number of frame sets, counted from the list itself.
constexpr int16_t kFrameSetCount = 0
#define GH3_FRAME(name, count) +1
#define GH3_FRAME2(name, rows, columns) +1
#include "game/model/GH3_FrameList.h"
#undef GH3_FRAME
#undef GH3_FRAME2
    ;

// The application's frame table (one slot per frame set) and the number of
// sets registered in it (0 before SetupFrames, kFrameSetCount after).
extern Frame* frameLIST[kFrameSetCount];
extern int16_t curFrame;

// Registers every frame set in order and fills the picture rectangles,
// FPLACE's and statusBAR's. APPL.frameList and APPL.curFrame must point at
// frameLIST and curFrame. Once, at start-up.
void SetupFrames();

// ---- Picture rectangles ---------------------------------------------------------------------

extern Rect buttonPICT[3];
extern Rect scrollArrowPICT;
extern Rect checkboxPICT[2];
extern Rect miniorbPICT;
extern Rect mainSkillPICT[4];
extern Rect radioPICT[2];
extern Rect logoPICT;
extern Rect propslowPICT[8];
extern Rect propfastPICT[8];
extern Rect hullMaskPICT[2];
extern Rect headPICT[5];
extern Rect headturnPICT[6];
extern Rect headlookPICT[3];
extern Rect eggPICT;
extern Rect starsPICT[3];
extern Rect headrollPICT;
extern Rect headupPICT;
extern Rect facePICT;
extern Rect configKeyRECT[9];
extern Rect heroColorRECT[4];
extern Rect skillPICT[4];
extern Rect itemPICT[9];
extern Rect doormaskPICT;
extern Rect doormaskUpPICT;
extern Rect lifePICT;
extern Rect scorePICT;
extern Rect sunmoonPICT;
extern Rect pausedPICT;
extern Rect starPICT[3];
extern Rect alertPICT[3];
extern Rect batPICT;
