/*
 * Draws the hands of the tower clock and the names over the laboratory's doors straight into
 * buildPMAP. DrawTowerClock is the way in and decides on each of the two separately. For the
 * hands, the clock's rectangle is copied at double size into backPMAP, two triangles are filled
 * there pixel by pixel, and the result is reduced back into place. For the names, the level's
 * pieces are searched for door pieces, and each one found gets its text from heroFILE. backPMAP
 * and, for a mirrored picture, savePMAP serve as scratch space, so their contents in those areas
 * are lost.
 */
#include <algorithm>

#include "engine/app/QN_Startup.h"
#include "engine/blit/QN_SpriteBlit.h"
#include "engine/core/QN_Numbers.h"
#include "engine/core/QN_StartupGlobals.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_Text.h"
#include "game/model/GH3_GameClock.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_StatusBar.h"
#include "game/render/GH3_DrawTrace.h"
#include "game/render/GH3_SkyDraw.h"
#include "game/rooms/GH3_Placement.h"
#include "game/world/GH3_LevelExtra.h"

extern Level mainLEVEL;

namespace {

constexpr int32_t kQuarterCircle = 750;
// A third of the 3000-unit turn, the angle between a hand's tip and each corner of its base.
constexpr int32_t kOneThird = 1000;

// The labels' flicker: a generator of its own, so that drawing never moves
// the game's random sequence.
uint32_t cosmeticSEED = 12345;
// The seed wraps at 32 bits by design of unsigned arithmetic. The result is taken from its upper
// half and lies in 0 to 32767.
uint32_t CosmeticRandom() {
    cosmeticSEED = cosmeticSEED * 1103515245u + 12345u;
    return (cosmeticSEED >> 16) & 0x7FFF;
}

struct HandPoint {
    int32_t h, v;
};

// Accepts angles outside one turn, which PaintHand produces when it adds or takes off a third.
// Angle 0 with length 40 gives the point 40 to the right of the centre.
HandPoint OnCircle(int32_t cx, int32_t cy, int32_t angle, int32_t length) {
    const int32_t radians = int32_t(double(int64_t(angle) * 65536) * 6.283185307 / 3000.0);
    return {(cx * 65536 + Frac2Fix(FracCos(radians)) * length) >> 16,
            (cy * 65536 + Frac2Fix(FracSin(radians)) * length) >> 16};
}

// Tells on which side of the line from a to b a point lies; zero means on it. From (0,0) to
// (10,0), the point (3,5) gives 50, so positive is below that line on the screen.
int64_t Edge(const HandPoint& a, const HandPoint& b, int32_t x, int32_t y) {
    return int64_t(b.h - a.h) * (y - a.v) - int64_t(b.v - a.v) * (x - a.h);
}

// The hands' grey: grey level 13 of the game's colour table, as the room
// clocks' hands; black without the table.
RGBColor HandGrey() {
    if (mainCLUT)
        return (*mainCLUT)->ctTable[grayINDEX[13]].rgb;
    return blackRGB;
}

// The filled triangle, pixel by pixel, inside area of the map.
void PaintTriangle(PixMapHandle map, const Rect& area, HandPoint a, HandPoint b, HandPoint c) {
    // The inside test needs all three edges to run the same way round. Corners given the other way
    // would leave the triangle empty, so two of them change places.
    if (Edge(a, b, c.h, c.v) < 0)
        std::swap(b, c);
    // The bounds are cut to the area, whose bottom and right edges are exclusive, so no pixel
    // outside it is written.
    const int32_t top = std::max<int32_t>(area.top, std::min({a.v, b.v, c.v}));
    const int32_t bottom = std::min<int32_t>(area.bottom - 1, std::max({a.v, b.v, c.v}));
    const int32_t left = std::max<int32_t>(area.left, std::min({a.h, b.h, c.h}));
    const int32_t right = std::min<int32_t>(area.right - 1, std::max({a.h, b.h, c.h}));
    const uint32_t grey = ColorToPixel(*map, HandGrey());
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = left; x <= right; ++x)
            if (Edge(a, b, x, y) >= 0 && Edge(b, c, x, y) >= 0 && Edge(c, a, x, y) >= 0)
                SetPixelValue(*map, x, y, grey);
}

// The base corners lie behind the centre, so the triangle covers the pivot and has a short tail.
// With base 6 they are 3 behind it and about 5 to either side.
void PaintHand(const Rect& area, int32_t angle, int32_t length, int32_t base) {
    const int32_t cx = area.left + (area.right - area.left) / 2;
    const int32_t cy = area.top + (area.bottom - area.top) / 2;
    PaintTriangle(backPMAP, area, OnCircle(cx, cy, angle, length),
                  OnCircle(cx, cy, angle + kOneThird, base),
                  OnCircle(cx, cy, angle - kOneThird, base));
}

void DrawClockHands() {
    if (!backPMAP || !buildPMAP)
        return;
    const short w = short(clockRECT.right - clockRECT.left);
    const short h = short(clockRECT.bottom - clockRECT.top);
    // Rect lists top, left, bottom, right, hence the height before the width.
    const Rect r = {0, 0, short(2 * h), short(2 * w)};
    CopyBits(buildPMAP, backPMAP, &clockRECT, &r, srcCopy, nullptr);
    // Lengths count in the doubled map: 40 and 56 become 20 and 28 on the tower. The minute hand
    // is painted last and lies on top.
    PaintHand(r, HourHandAngle(gameTIME.hour, gameTIME.minute, gameTIME.second), 40, 6);
    PaintHand(r, MinuteHandAngle(gameTIME.minute, gameTIME.second), 56, 4);
    CopyBits(backPMAP, buildPMAP, &r, &clockRECT, ditherCopy, nullptr);
}

// Maps a door's piece number to its slot in heroFILE; -1 means the piece is no door.
int8_t DoorSlot(int32_t piece) {
    switch (piece) {
    case 16073:
        return 0;
    case 15563:
        return 1;
    case 15564:
        return 2;
    case 15565:
        return 3;
    default:
        return -1;
    }
}

void DrawDoorLabels() {
    if (!buildPMAP)
        return;
    // One region is made at the first call and reused for each label.
    static RgnHandle oldClip = NewRgn();
    const long cells = mainLEVEL.NumPieces();
    for (long cell = 0; cell < cells; ++cell) {
        const int8_t slot = DoorSlot(mainLEVEL.GetPiece(3, cell));
        if (slot < 0)
            continue;
        const Rect c = mainLEVEL.GetPieceRect(cell);
        Rect b;
        // For a cell with top 100 and right 132, the box runs from 75 to 107 down and from 136 to
        // 192 across.
        b.top = short(c.top - 16 - 9);
        b.left = short(c.right - 28 + 32);
        b.bottom = short(b.top + 32);
        b.right = short(b.left + 56);
        PushPort();
        SetPort_(buildPMAP, nullptr);
        PushTextParams();
        GetClip(oldClip);
        ClipRect(&b);
        TextSize(9);
        // A new green between 40000 and 49999 for each label at each drawing makes the text
        // flicker.
        const RGBColor green = {0, uint16_t(40000 + CosmeticRandom() % 10000), 0};
        RGBForeColor(&green);
        Str255 name = {0};
        heroFILE.CustomLevelsName(slot, name);
        SmartcaseString(name);
        DrawTextBox(name, &b);
        // For a mirrored picture the finished label goes out to savePMAP and comes back through a
        // copy with the flag set. Both copies use the same box, so the label keeps its place.
        if (heroFILE.videoFlipH && savePMAP) {
            CopySprite(buildPMAP, savePMAP, nullptr, &b, &b, &mainRECT, 0, -1, nullptr, nullptr, 0,
                       0, 0, nullptr);
            CopySprite(savePMAP, buildPMAP, nullptr, &b, &b, &mainRECT, 0, -1, nullptr, nullptr, 1,
                       0, 0, nullptr);
        }
        RGBForeColor(&blackRGB);
        SetClip(oldClip);
        PopTextParams();
        PopPort();
    }
}

} // namespace

// Expects hours 0 to 23. 18:00 leaves 21600 seconds, which give 1500 - 750 = 750, straight down.
int32_t HourHandAngle(int hour, int minute, int second) {
    int32_t s = int32_t(hour) * 3600 + int32_t(minute) * 60 + second;
    if (hour > 11)
        s -= 43200;
    int32_t a = s * 3000 / 43200 - kQuarterCircle;
    if (a < 0)
        a += 3000;
    return a;
}

// At 45 minutes 2250 - 750 gives 1500, nine o'clock; before a quarter past, the difference is
// negative and needs the added turn.
int32_t MinuteHandAngle(int minute, int second) {
    int32_t a = (int32_t(second) + int32_t(minute) * 60) * 3000 / 3600 - kQuarterCircle;
    if (a < 0)
        a += 3000;
    return a;
}

void DrawTowerClock() {
    TraceDraw("DrawTowerClock");
    if (clockON)
        DrawClockHands();
    if (levelEXTRA.isLaboratory && !heroFILE.temporary)
        DrawDoorLabels();
}
