// The fader of the presented picture: while it is below full brightness,
// every presented frame is darkened by it (QN_Present.h), without touching
// the display or the pixels of the build pixel map. Screens fade in and out
// by stepping it once per frame; the menu bar shows only at full
// brightness. Main thread only.
#pragma once

#include <cstdint>

// A fade colour (r, g, b) and its opacity a, each 0 to 255; the brightness
// is 255 - a. The colour is black unless a screen sets another (the title's
// white flash); Reset makes it black again. A black fade darkens the
// picture to brightness / 255 of itself.
class GLFader {
public:
    int16_t Bright() const { return int16_t(255 - a); }
    // No clamping: the callers keep brightness within 0 to 255.
    void SetBright(int16_t brightness) { a = int16_t(255 - brightness); }
    void Reset() { r = g = b = a = 0; }

    int16_t r;
    int16_t g;
    int16_t b;
    int16_t a;
};

// The one fader; zero-filled at start: black, brightness 255.
extern GLFader glFADER;

// Brightness 0.
void MinBright_GL();
// Brightness 255; MaxBright_GL is the same.
void NormBright_GL();
void MaxBright_GL();
int16_t Brightness_GL();
// Brightness moved by the step, kept within 0 to 255.
void Brighter_GL(uint8_t step);
void Darker_GL(uint8_t step);
// Fades to brightness 0 (FadeIn_GL: 255), one step per presented frame,
// each frame lasting at least one tick (1/60 s): ceil(distance / step)
// frames. A step of 0 moves as a step of 1, so the fade always ends.
void FadeOut_GL(uint8_t step);
void FadeIn_GL(uint8_t step);
