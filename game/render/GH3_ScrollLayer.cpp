/*
 * Turns a scroll position into the rectangle pairs needed to copy a wrapped band, and draws
 * nothing itself. Each change of position runs WrapPosition and then CalcPieces, which rely on
 * source, dest and the width set by Init.
 */
#include "game/render/GH3_ScrollLayer.h"

ScrollLayer foreSCROLL;
ScrollLayer backSCROLL;

namespace {

// Positions are reduced by the screen's width, whatever the source's.
constexpr int32_t kWrapWidth = 640;

} // namespace

void ScrollLayer::Init(int16_t newPosition) {
    width = int16_t(dest.right - dest.left);
    position = newPosition;
    Scroll(0, 0);
}

void ScrollLayer::Scroll(int16_t dh, uint8_t absolute) {
    if (absolute) {
        int32_t x = dh;
        while (x >= kWrapWidth)
            x -= kWrapWidth;
        position = int16_t(x);
    } else {
        // A relative step runs backwards: dh = 5 takes position 100 to 95.
        position = int16_t(position - dh);
    }
    WrapPosition();
    CalcPieces();
}

void ScrollLayer::ScrollTo(int32_t x) {
    while (x > kWrapWidth - 1)
        x -= kWrapWidth;
    position = int16_t(x);
    WrapPosition();
    CalcPieces();
}

// One correction each way, no loop: a position further out stays out.
void ScrollLayer::WrapPosition() {
    const int16_t sourceWidth = int16_t(source.right - source.left);
    if (position > source.right)
        position = int16_t(position - sourceWidth);
    if (position < source.left)
        position = int16_t(position + sourceWidth);
}

void ScrollLayer::CalcPieces() {
    sourceA = {source.top, position, source.bottom, int16_t(position + width)};
    // B's width is A's overrun, so it is taken before A is trimmed. With source and dest both 0 to
    // 640 and position 160, A becomes 160 to 640 shown at 0 to 480, and B 0 to 160 shown at 480 to
    // 640.
    sourceB = {source.top, source.left, source.bottom,
               int16_t(source.left + (sourceA.right - source.right))};
    if (sourceA.right > source.right)
        sourceA.right = source.right;
    destA = {dest.top, dest.left, dest.bottom,
             int16_t(dest.left + (sourceA.right - sourceA.left))};
    destB = {dest.top, int16_t(dest.right - (sourceB.right - sourceB.left)), dest.bottom,
             dest.right};
}
