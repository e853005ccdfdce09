// The sky that follows the game clock: the room's sky map holds four
// pictures (0 day, 1 sunset, 2 night, 3 sunrise) and the visible sky is a
// cross-fade of two of them, built in scenePMAP in dissolve steps of an
// eighth of the pixels each, so that the sky changes without ever being
// rebuilt in one piece during play. CalcSkyColors and UpdateSkyColors are
// declared with the clock (GH3_GameClock.h).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/QN_Array.h"
#include "engine/graphics/QN_ColorTypes.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"
#include "game/model/GH3_GameClock.h"

// The two sky pictures blended, from and to.
extern int8_t prevSkyNum;
extern int8_t nextSkyNum;
// The current span: its start and end hours and its length.
extern Time prevSkyTIME;
extern Time nextSkyTIME;
extern Time spanSkyTIME;
// How far the blend is within its span, 0 to 255.
extern uint8_t skyFade;
// The last fade the stepwise blend reached.
extern int32_t lastSkyFADE;
// The sky's source and destination rectangles: the 640 x 480 picture.
extern Rect skyPICT;
extern Rect skyRECT;

// A vertical colour gradient: its stops' positions (percent of the height)
// and colours.
struct GradientRGB {
    GradientRGB() : colors(0, "(unnamed)"_p) {}

    int32_t count = 0;
    uint8_t positions[16] = {};
    Array<RGBColor> colors;
};
extern GradientRGB skyGRAD;

// One dissolve step of the cross-fade of the 16-bit pictures a and b into
// dst (with all, the eight steps step - 7 to step at once). A pixel becomes
// a moved towards b by the weight of the last step that visited it, so the
// eight steps at once and one step per call in order leave the same
// picture. step is taken modulo 257; step 0 without all draws nothing.
void BlendSprite(PixMapHandle a, PixMapHandle b, PixMapHandle dst, const Rect* rectA,
                 const Rect* rectB, const Rect* rectDst, const Rect* clip, int step, uint8_t all);
// The same on 8-bit pictures (alpha planes).
void BlendSprite_8(PixMapHandle a, PixMapHandle b, PixMapHandle dst, const Rect* rectA,
                   const Rect* rectB, const Rect* rectDst, const Rect* clip, int step, uint8_t all);
// The stepwise blend leaves out a step whose pixels scenePMAP holds already;
// whatever writes scenePMAP otherwise, or the sky pictures, calls this
// (UpdateSkyColors with atOnce does).
void ForgetSkySteps();

// The stars all on at full brightness, or all off; ShowHideStars chooses
// by the clock (on from 18:10 to 05:00) and records it in timeINFO.
void ShowStars();
void HideStars();
void ShowHideStars();
// The stars' times: out before 05:00:00 and from 18:10:00.
extern const Time starShowTIME;
extern const Time starHideTIME;
bool StarsOut(const Time& t);
