#include "game/render/GH3_ScrollLayer.h"

ScrollLayer foreSCROLL;
ScrollLayer backSCROLL;

void ScrollLayer::Init(int16_t newPosition) {
    width = int16_t(dest.right - dest.left);
    position = newPosition;
}
