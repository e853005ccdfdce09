/*
 * Sets the brightness held in glFADER, which darkens the frames presented afterwards. The fades
 * block their caller: each round moves the brightness, presents a frame and waits out the tick,
 * until the end value is reached.
 */
#include "engine/graphics/QN_GLFader.h"

#include <algorithm>

#include "engine/core/QN_Time.h"
#include "engine/graphics/QN_Present.h"

GLFader glFADER;

namespace {

// Brightness plus delta, computed in 16 bits and clamped to 0..255.
void MoveBrightness(int delta) {
    // Clamping makes the fade loops land exactly on their end value: from 55, a step down of 100
    // gives -45, stored as 0.
    const int moved = int16_t(glFADER.Bright() + delta);
    glFADER.SetBright(int16_t(std::clamp(moved, 0, 255)));
}

uint8_t AtLeastOne(uint8_t step) {
    return step == 0 ? 1 : step;
}

} // namespace

void MinBright_GL() {
    glFADER.SetBright(0);
}

void NormBright_GL() {
    glFADER.SetBright(255);
}

void MaxBright_GL() {
    glFADER.SetBright(255);
}

int16_t Brightness_GL() {
    return glFADER.Bright();
}

void Brighter_GL(uint8_t step) {
    MoveBrightness(step);
}

void Darker_GL(uint8_t step) {
    MoveBrightness(-int(step));
}

void FadeOut_GL(uint8_t step) {
    step = AtLeastOne(step);
    while (glFADER.Bright() > 0) {
        StartTicks();
        Darker_GL(step);
        FlushToScreen();
        WaitTicks(1);
    }
}

void FadeIn_GL(uint8_t step) {
    step = AtLeastOne(step);
    while (glFADER.Bright() < 255) {
        StartTicks();
        Brighter_GL(step);
        FlushToScreen();
        WaitTicks(1);
    }
}
