// The room's switch (a chain or a wall switch), the wall clocks with their
// hands set from the game clock, and the cogwheels and slot machines that
// stand behind the hero.
#include <cmath>

#include "engine/app/QN_Startup.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Numbers.h"
#include "engine/core/QN_Rects.h"
#include "engine/core/QN_StartupGlobals.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Text.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_GameClock.h"
#include "game/model/GH3_Resources.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_DrawTrace.h"
#include "game/render/GH3_DrawerCommon.h"
#include "game/render/GH3_Drawers.h"
#include "game/render/GH3_SpriteDraw.h"

namespace {

// A full turn of the clock's hands is 3000 units; 0 points at three
// o'clock, so twelve lies a quarter turn back.
constexpr int32_t kFullCircle = 3000;
// A quarter of the 3000-unit turn. Taking it off changes an angle counted from twelve into one
// counted from three o'clock.
constexpr int32_t quarterCircle = 750;
// Both lengths are measured in the doubled map, so 10 comes out as 5 pixels on the clock itself.
constexpr int16_t kHourHand = 10;
constexpr int16_t kMinuteHand = 15;
// The switch being pulled is a floor plate: nothing to draw.
constexpr int16_t kNoPicture = -1;

// Brings an angle into 0 to 2999. One added turn is enough, since ClockHandAngles takes off a
// single quarter: midnight gives -750, which becomes 2250, straight up.
int32_t OnDial(int32_t a) {
    return a < 0 ? a + kFullCircle : a;
}

// Both hands drawn at twice the clock's size into backPMAP's corner, then
// reduced back over the face.
void DrawHands(const SpriteGH& clock) {
    // The face must already stand in buildPMAP, because it is picked up from there, drawn over and
    // put back. The corner of backPMAP is scratch space, and what it held is lost.
    const Rect& d = clock.drawRect;
    Rect r;
    SetRect2(&r, 0, 0, int16_t(2 * (d.right - d.left)), int16_t(2 * (d.bottom - d.top)));
    CopyBits(buildPMAP, backPMAP, &d, &r, srcCopy, nullptr);
    PushPort();
    SetPort_(backPMAP, nullptr);
    if (mainCLUT)
        RGBForeColor(&(*mainCLUT)->ctTable[grayINDEX[13]].rgb);
    // The hands turn one pixel left of the middle: a face 20 wide is doubled to 40, and h is 19.
    const Point c = {int16_t(r.top + (r.bottom - r.top) / 2),
                     int16_t(r.left + (r.right - r.left) / 2 - 1)};
    int32_t hourA = 0, minuteA = 0;
    ClockHandAngles(&hourA, &minuteA);
    const struct {
        int32_t a;
        int16_t length;
        int16_t pen;
    } hands[2] = {{hourA, kHourHand, 2}, {minuteA, kMinuteHand, 1}};
    for (const auto& hand : hands) {
        const Point end = ClockHandEnd(c, hand.a, hand.length);
        PenSize(hand.pen, hand.pen);
        MoveTo(c.h, c.v);
        LineTo(end.h, end.v);
        PenNormal();
    }
    // Colour and pen are reset while backPMAP is still the port, so that later drawing there does
    // not inherit the hands' grey.
    RGBForeColor(&blackRGB);
    PenSize(1, 1);
    PopPort();
    CopyBits(backPMAP, buildPMAP, &r, &d, ditherCopy, nullptr);
}

} // namespace

// Hours from 12 on lose 43200 seconds, so both halves of the day share the dial. At 15:30 t is
// 12600, which gives 875 and, less 750, an hour angle of 125, a little past three; the minute hand
// gets 1500 - 750 = 750, straight down.
void ClockHandAngles(int32_t* hour, int32_t* minute) {
    int32_t t = gameTIME.second + gameTIME.hour * 3600 + gameTIME.minute * 60;
    if (gameTIME.hour > 11)
        t -= 43200;
    *hour = OnDial(t * kFullCircle / 43200 - quarterCircle);
    *minute = OnDial((gameTIME.second + gameTIME.minute * 60) * kFullCircle / 3600 - quarterCircle);
}

// Works in 16.16 fixed point, with the angle turned into radians first. A positive sine moves the
// end down, as v grows downward. The shift rounds toward the top left: an offset of 7.07 becomes
// 7, but -7.07 becomes -8.
Point ClockHandEnd(Point centre, int32_t a, int16_t length) {
    const int32_t theta = int32_t(std::trunc(double(a) * 65536.0 * 6.283185307 / 3000.0));
    const int32_t cosV = Frac2Fix(FracCos(theta));
    const int32_t sinV = Frac2Fix(FracSin(theta));
    return Point{int16_t((centre.v * 65536 + sinV * length) >> 16),
                 int16_t((centre.h * 65536 + cosV * length) >> 16)};
}

void DrawSwitch() {
    TraceDraw("DrawSwitch");
    if (SWITCH.on && SWITCH.action != kNoPicture) {
        if (SWITCH.action == FrameId::chainFRAME) {
            // The chain's shadow lies 4 and 4 off, whatever the others' offsets.
            const int8_t keptH = shadOffsH, keptV = shadOffsV;
            // These offsets are shared by the other shadows, so they are changed for this one blit
            // and put back right after it.
            shadOffsH = shadOffsV = 4;
            Blit(Via::drawSprite, {.src = otherPMAP,
                                   .srcRect = StepRect(SWITCH),
                                   .dstRect = &SWITCH.drawRect,
                                   .clip = &SWITCH.drawClip,
                                   .flipH = uint8_t(SWITCH.flipH)});
            shadOffsH = keptH;
            shadOffsV = keptV;
        } else if (SWITCH.action == FrameId::eswitchFRAME) {
            // The wall switch is left out of the shadow pass.
            if (!shadowMode)
                Blit(Via::copySprite, {.src = otherPMAP,
                                       .srcRect = StepRect(SWITCH),
                                       .dstRect = &SWITCH.drawRect,
                                       .clip = &SWITCH.drawClip,
                                       .flipH = uint8_t(SWITCH.flipH)});
        } else {
            // Room content: reported, never fatal.
            static bool reported = false;
            // The flag lasts as long as the program runs, so an unknown switch is reported once
            // and not at each drawing.
            if (!reported) {
                reported = true;
                DebugDialog("Can't draw this switch type."_p, ""_p, 0);
            }
        }
    }
    // Clocks come before the loop below, so a cogwheel or slot machine that overlaps one covers
    // its hands too.
    DrawClock();
    for (int slot = kExtras - 1; slot >= 0; --slot) {
        const SpriteGH& e = _EXTRA[slot];
        // A cogwheel marked drawInFront is left to DrawExtras.
        if (!e.on || e.drawInFront)
            continue;
        if (e.action == FrameId::cogwheelFRAME)
            Blit(Via::copySpriteRGB, {.src = specPMAP,
                                      .srcRect = StepRect(e),
                                      .dstRect = &e.drawRect,
                                      .clip = &e.drawClip,
                                      .mode = 0,
                                      .flipH = uint8_t(e.flipH),
                                      .alpha = e.alphaMap});
        else if (e.action == FrameId::slotsFRAME)
            Blit(Via::copySprite, {.src = e.pixMap,
                                   .srcRect = StepRect(e),
                                   .dstRect = &e.drawRect,
                                   .clip = &e.drawClip,
                                   .flipH = uint8_t(e.flipH)});
    }
}

void DrawClock() {
    for (int slot = kExtras - 1; slot >= 0; --slot) {
        const SpriteGH& clock = _EXTRA[slot];
        if (!clock.on || clock.action != FrameId::wallclockFRAME)
            continue;
        // Without a picture for the current step there is no face, and the hands are skipped with
        // it.
        const Rect* face = StepRect(clock);
        if (!face)
            continue;
        Blit(Via::drawSprite, {.src = clock.pixMap,
                               .srcRect = face,
                               .dstRect = &clock.drawRect,
                               .clip = &clock.drawClip});
        // DrawHands reads the face back from buildPMAP, so it runs after the blit and in the
        // picture pass alone.
        if (!shadowMode)
            DrawHands(clock);
    }
}
