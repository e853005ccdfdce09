/*
 * Places the front strip from the level's scroll position on each call. ScrollTo turns that
 * position into up to two pairs of rectangles, and CopyPiece copies each non-empty one into
 * buildPMAP.
 */
#include "game/render/GH3_ScrollForeground.h"

#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_GameWindowState.h"
#include "game/model/GH3_Resources.h"
#include "game/render/GH3_DrawTrace.h"
#include "game/render/GH3_ScrollLayer.h"
#include "game/render/GH3_SpriteDraw.h"
#include "game/world/GH3_LevelExtra.h"

extern Level mainLEVEL;

namespace {

// A piece past the picture's edge has a width of 0 or less: nothing to draw.
void CopyPiece(const Rect& source, const Rect& dest) {
    if (source.right <= source.left)
        return;
    spriteBLITS->copySprite(scrollPMAP, buildPMAP, nullptr, &source, &dest, &mainRECT, 1, -1,
                            nullptr, nullptr, 0, 0, 0, nullptr);
}

} // namespace

void DrawScrollingForeground() {
    TraceDraw("DrawScrollingForeground");
    if (!levelEXTRA.forestFore)
        return;
    short x = 0, y = 0;
    mainLEVEL.GetXY(&x, &y);
    // Multiplying before dividing keeps the precision: x = 300 gives 400. x = 600 gives 800, which
    // ScrollTo brings down to 160.
    foreSCROLL.ScrollTo(int32_t(x) * 4 / 3);
    CopyPiece(foreSCROLL.sourceA, foreSCROLL.destA);
    CopyPiece(foreSCROLL.sourceB, foreSCROLL.destB);
}
