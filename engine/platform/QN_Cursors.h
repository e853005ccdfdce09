// The pointer's image: the system arrow, black-and-white cursors ('CURS'
// resources) and colour cursors ('crsr' resources), each 16 x 16 pixels
// with a hot spot.
//
// SDL: the pointer of the window system takes the image. Headless: the
// image is only recorded, and each change is logged with its tick
// (QN_HeadlessCursors.h). Whether the pointer shows at all is the window
// service's business (PlatformShowCursor, QN_Window.h).
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

// A black-and-white cursor as a 'CURS' resource holds it (68 bytes, big-
// endian): 16 rows of image bits, 16 rows of mask bits (the leftmost pixel
// in each row's top bit), then the hot spot (v, h). Image 1 and mask 1 is
// black, image 0 and mask 1 white, image 0 and mask 0 transparent, image 1
// and mask 0 inverts what lies beneath where the window system can.
struct Cursor {
    uint16_t data[16];
    uint16_t mask[16];
    Point hotSpot;
};
using CursPtr = Cursor*;
using CursHandle = Cursor**;

// A colour cursor: its pixels as 0xAARRGGBB (alpha 0 transparent, 255
// opaque) and the black-and-white form the resource carries beside them.
struct CCrsr {
    Cursor blackAndWhite;
    uint32_t pixels[16][16]; // [v][h]
};
using CCrsrPtr = CCrsr*;
using CCrsrHandle = CCrsr**;

// Reads a 'CURS' resource's bytes; false when they are fewer than 68.
bool ReadCursorResource(const uint8_t* bytes, size_t size, Cursor* cursor);
// Reads a 'crsr' resource's bytes (the classic layout: a 96-byte header
// with the black-and-white form, offsets to a pixel-map record, its pixels
// and its colour table). False when the header is short or an offset, a
// size or a depth (1, 2, 4 or 8 bits, 16 x 16 pixels) does not fit; a
// resource whose type word says it has no colour pixels (0x8000) takes its
// colours from the black-and-white form.
bool ReadColorCursorResource(const uint8_t* bytes, size_t size, CCrsr* cursor);

// The cursor of the ID from the current resource file or any opened before
// it; null when it is missing or damaged, or memory runs out. The caller
// disposes of it.
CursHandle GetCursor(int16_t id);
void DisposeCursor(CursHandle cursor);
CCrsrHandle GetCCursor(int16_t id);
void DisposeCCursor(CCrsrHandle cursor);

// The pointer takes the image (nothing for null).
void SetCursor(const Cursor* cursor);
void SetCCursor(CCrsrHandle cursor);
// The system's arrow.
void SetArrowCursor();
// The arrow, shown.
void InitCursor();

enum class CursorShape : uint8_t { Arrow, BlackAndWhite, Color };
// What the pointer shows now (the arrow at first).
CursorShape PlatformCursorShape();
