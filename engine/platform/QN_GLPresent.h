// The game window's picture through OpenGL: one texture takes the presented
// pixels and is drawn on one quad, scaled into the window's drawable with
// black around it, faded by a brightness factor while a fade runs.
//
// SDL: the window's OpenGL context (a compatibility context, immediate
// mode). Headless: there is no OpenGL; presenting only counts the frame
// (PlatformPresentedFrames), and nothing can be read back.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

// The pixels of one frame, in native byte order: 16 bits are 1-5-5-5 (bit
// 15 ignored), 32 bits 0x00RRGGBB. Other depths are not presented.
struct PresentedPicture {
    const void* pixels; // the first pixel of the first row
    int32_t rowPixels;  // pixels from one row's start to the next (>= width)
    int32_t width;
    int32_t height;
    int16_t depth; // 16 or 32
};

// Where the picture lands in the drawable: drawable pixels from its
// top-left corner, y downward; the edges may fall between pixels.
struct PictureQuad {
    float left;
    float top;
    float right;
    float bottom;
};

// Makes the window's context current, makes the picture's texture when
// the context has none yet, and fits the viewport to the drawable (again
// after the window changed size). False without an open window or when
// OpenGL fails; true headless.
bool PlatformAttachPicture();
// Deletes the texture (nothing without one).
void PlatformDetachPicture();

// Uploads the picture, draws it on the quad faded toward the fade colour by
// brightness (0 the fade colour, 1 unchanged), the rest of the drawable
// black, and swaps buffers. The fade colour is three floats from 0 to 1
// (red, green, blue); null is black, where the fade multiplies every
// channel by brightness. With a gamma table (768 floats from 0 to 1: the
// red, green and blue outputs for the input levels 0 to 255), each channel
// of the picture goes through it first. Needs PlatformAttachPicture first.
void PlatformPresentPicture(const PresentedPicture& picture, const PictureQuad& quad,
                            float brightness, const float* gamma = nullptr,
                            const float* fadeColor = nullptr);

// While on, each presented frame is read back from the drawable before the
// swap, for checks of what the window shows (a cost per frame: off unless
// a test asks).
void PlatformKeepPresentedFrames(bool keep);
// The last kept frame: its size and its pixels as 0x00RRGGBB, rows from the
// top. False when no frame was kept.
bool PlatformKeptFrame(int* width, int* height, std::vector<uint32_t>* pixels);
