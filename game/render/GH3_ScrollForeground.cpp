#include "game/render/GH3_ScrollForeground.h"

#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_GameWindowState.h"
#include "game/render/GH3_DrawTrace.h"
#include "game/render/GH3_ScrollLayer.h"
#include "game/render/GH3_SpriteDraw.h"
#include "game/shell/GH3_Resources.h"
#include "game/world/GH3_LevelExtra.h"

extern Level mainLEVEL;

namespace {

constexpr int32_t kStripPeriod = 640;

// Where the strip starts in its picture for a room position: within the
// picture's width, as ScrollLayer::ScrollTo leaves it.
int16_t StripPosition(const ScrollLayer& layer, int32_t x) {
    while (x > kStripPeriod - 1)
        x -= kStripPeriod;
    const int32_t width = layer.source.right - layer.source.left;
    if (x > layer.source.right)
        x -= width;
    if (x < layer.source.left)
        x += width;
    return int16_t(x);
}

void CopyPiece(const Rect& source, const Rect& dest) {
    if (source.right <= source.left)
        return;
    spriteBLITS->copySprite(scrollPMAP, buildPMAP, nullptr, &source, &dest, &mainRECT, 1, -1,
                            nullptr, nullptr, 0, 0, 0, nullptr);
}

} // namespace

StripPieces PiecesOf(const ScrollLayer& layer) {
    const Rect& s = layer.source;
    const Rect& d = layer.dest;
    StripPieces p;
    p.sourceA = Rect{s.top, layer.position, s.bottom, int16_t(layer.position + layer.width)};
    p.sourceB = Rect{s.top, s.left, s.bottom, int16_t(s.left + (p.sourceA.right - s.right))};
    if (p.sourceA.right > s.right)
        p.sourceA.right = s.right;
    p.destA = Rect{d.top, d.left, d.bottom, int16_t(d.left + (p.sourceA.right - p.sourceA.left))};
    p.destB = Rect{d.top, int16_t(d.right - (p.sourceB.right - p.sourceB.left)), d.bottom, d.right};
    return p;
}

void DrawScrollingForeground() {
    TraceDraw("DrawScrollingForeground");
    if (!levelEXTRA.forestFore)
        return;
    short x = 0, y = 0;
    mainLEVEL.GetXY(&x, &y);
    foreSCROLL.position = StripPosition(foreSCROLL, int32_t(x) * 4 / 3);
    const StripPieces p = PiecesOf(foreSCROLL);
    CopyPiece(p.sourceA, p.destA);
    CopyPiece(p.sourceB, p.destB);
}
