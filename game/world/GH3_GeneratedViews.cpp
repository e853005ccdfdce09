// The developers' maps of the generated rooms: the labyrinth cell by cell
// and the hedge maze's wall grid, drawn into buildPMAP and shown until a
// click. No game control opens them.
#include <cstdint>

#include "engine/app/QN_Startup.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Offscreen.h"
#include "game/model/GH3_GameState.h"
#include "game/render/GH3_GameView.h"
#include "game/world/GH3_HedgeMaze.h"
#include "game/world/GH3_Labyrinth.h"

namespace {

RGBColor TableColour(int index) {
    // ctSize is the highest valid index, not the number of entries, hence the test with > and not
    // >=. A missing table or a bad index gives black.
    if (!mainCLUT || !*mainCLUT || index < 0 || index > (*mainCLUT)->ctSize)
        return RGBColor{0, 0, 0};
    return (*mainCLUT)->ctTable[index].rgb;
}

void Fill(const Rect& r, const RGBColor& colour) {
    RGBForeColor(&colour);
    PaintRect(&r);
}

// A two-pixel frame in the fore colour.
void Frame2(const Rect& r) {
    // Rect is ordered top, left, bottom, right. The bands lie inside r: for a bottom of 56 the
    // lower one covers rows 54 and 55.
    const Rect sides[4] = {{r.top, r.left, short(r.top + 2), r.right},
                           {short(r.bottom - 2), r.left, r.bottom, r.right},
                           {r.top, r.left, r.bottom, short(r.left + 2)},
                           {r.top, short(r.right - 2), r.bottom, r.right}};
    for (const Rect& s : sides)
        PaintRect(&s);
}

// Shows the picture, then waits for a press and its release (sleeping
// between polls); the application's quit ends the wait too.
void ShowAndWaitForClick() {
    FlushToScreen_GH();
    EventRecord event;
    bool pressed = false;
    while (!applQUIT) {
        if (PlatformWaitNextEvent(mDownMask | mUpMask, &event, 2)) {
            // A release counts only after a press seen here, so letting go of a button held since
            // before the map opened does not close it.
            if (event.what == mouseDown)
                pressed = true;
            else if (event.what == mouseUp && pressed)
                break;
        }
    }
    // Drops clicks and keys still queued from the wait, so they are not handled after the map
    // closes.
    PlatformFlushEvents(mDownMask | mUpMask | keyDownMask | keyUpMask | autoKeyMask);
}

} // namespace

void ViewLabyrinth() {
    // Pixels per cell. A room is 21 cells wide, so six rooms take 378 pixels at 3, while five take
    // 420 at 4.
    const short size = labySizeH >= 6 ? 3 : 4;
    PushPort();
    SetPort_(buildPMAP, nullptr);
    Fill(mainRECT, RGBColor{0, 0, 0});
    const RGBColor empty = TableColour(0);
    const RGBColor tunnel = TableColour(62);
    const RGBColor grey = TableColour(grayINDEX[10]);
    const RGBColor black = {0, 0, 0};
    const RGBColor marked = TableColour(100);
    for (int y = 0; y < labyHeight; ++y) {
        for (int x = 0; x < labyWidth; ++x) {
            const uint16_t solid = laby::At(3, x, y);
            const uint16_t item = laby::At(4, x, y);
            RGBColor c = solid == 0 ? empty : solid == 17558 ? tunnel : solid == 3 ? grey : black;
            // A marked item overrides the colour chosen from layer 3.
            if (item == 1304 || item == 1305 || item == 1560 || item == 1561)
                c = marked;
            const Rect r = {short(y * size), short(x * size), short(y * size + size),
                            short(x * size + size)};
            Fill(r, c);
        }
    }
    const RGBColor frame = TableColour(4);
    RGBForeColor(&frame);
    // Frames come after all cells, which would otherwise paint over them. At size 4, room h 1, v 0
    // is framed from left 84 to right 168 and from top 0 to bottom 56.
    for (int h = 0; h < labySizeH; ++h) {
        for (int v = 0; v < labySizeV; ++v) {
            // Rooms are stored column by column. Only rooms not flagged as accessible get a frame;
            // without the table, each room gets one.
            if (labyAccess && labyAccess[h * labySizeV + v])
                continue;
            Frame2(Rect{short(v * 14 * size), short(h * 21 * size), short((v + 1) * 14 * size),
                        short((h + 1) * 21 * size)});
        }
    }
    PopPort();
    ShowAndWaitForClick();
}

void ViewHedgeMaze() {
    PushPort();
    SetPort_(buildPMAP, nullptr);
    Fill(mainRECT, RGBColor{0, 0, 0});
    const RGBColor closed = TableColour(grayINDEX[8]);
    const RGBColor open = TableColour(0);
    for (int y = 0; y <= 2 * maze.slices; ++y) {
        for (int x = 0; x <= 19 * maze.columns; ++x) {
            // A row is 19 * columns entries long, so the closing entry at x = 19 * columns is also
            // the first entry of the next row. With 4 columns, (76, 1) and (0, 2) are both entry
            // 152.
            const int64_t i = x + int64_t(y) * maze.columns * 19;
            if (i >= int64_t(maze.data.Size()))
                continue;
            const char e = maze.data[uint32_t(i)];
            // The generator stores just 0 and 1; red and blue make any other value stand out.
            const RGBColor c = e == 1   ? closed
                               : e == 0 ? open
                               : e == 2 ? RGBColor{0xFFFF, 0, 0}
                                        : RGBColor{0, 0, 0xFFFF};
            // Each entry is a 6-pixel square, so a column is 114 pixels wide and a slice, being
            // two entries deep, 12 high.
            Fill(Rect{short(6 * y), short(6 * x), short(6 * y + 6), short(6 * x + 6)}, c);
        }
    }
    const RGBColor frame = TableColour(4);
    RGBForeColor(&frame);
    for (int c = 0; c < maze.columns; ++c) {
        for (int s = 0; s < maze.slices; ++s) {
            const uint32_t i = uint32_t(c * maze.slices + s);
            // Unreachable rooms are framed, and so is a room with no entry in the access array.
            if (i < maze.access.Size() && maze.access[i])
                continue;
            Frame2(Rect{short(12 * s), short(114 * c), short(12 * s + 12), short(114 * c + 114)});
        }
    }
    PopPort();
    ShowAndWaitForClick();
}
