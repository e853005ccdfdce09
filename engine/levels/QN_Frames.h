// Sprite frames and frame arrays. A Frame is one animation frame: where its
// picture lies on a sprite sheet, the hot rectangles and hot points that game
// logic asks about, eight align points that glue sprites together and keep a
// figure steady while its frames change, and the sheet itself. The game
// defines its frame arrays as global arrays of Frames (one per animation)
// and registers the first frame of each in the application's frame table
// (APPL.frameList, APPL.curFrame); an array's place in that table is its
// frame-set number. Layout files fill the geometry afterwards
// (QN_Layouts.h).
//
// Coordinates are signed 16-bit pixels of the sprite sheet; a Rect is top,
// left, bottom, right with the right and bottom edges excluded. Sums wrap at
// 16 bits and halves truncate toward zero (7 -> 3, -7 -> -3), as stored
// layouts expect. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/QN_Array.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

// The number of align points of every frame; (0, 0) marks one as undefined.
constexpr int kAlignPoints = 8;

struct Frame {
    Frame();
    Frame(const Frame& other);
    Frame& operator=(const Frame& other);

    // Sets frameRect; the arguments run left, top, right, bottom.
    void setFrame(short left, short top, short right, short bottom);
    // Hot rectangle or point i; i must lie below the count.
    void setHotRect(int8_t i, short left, short top, short right, short bottom);
    void SetHotRect(int8_t i, const Rect* rect);
    void setHotPoint(int8_t i, short h, short v);
    void SetHotPoint(int8_t i, const Point* point);
    // Align point i, 0 to 7; other indexes change nothing.
    void SetAlignPoint(int8_t i, short h, short v);
    void SetAlignPoint(int8_t i, const Point* point);

    // Replace the hot rectangles (points) by n zero ones; a negative n makes none.
    void InitHotRects(int8_t n);
    void InitHotPoints(int8_t n);
    void hotItems(int8_t nRects, int8_t nPoints);
    int8_t HotRectCount() const;
    int8_t HotPointCount() const;
    // By value; all zero when i lies outside the entries.
    Rect HotRect(int8_t i) const;
    Point HotPoint(int8_t i) const;
    // (0, 0) for an index outside 0 to 7. AlignPointOf also takes a null frame.
    Point AlignPoint(int8_t i) const;

    // The head frame's array information. SetArraySize also records the
    // number of frames the array holds, which the layout reader never writes
    // past; arrays are registered through it (List, RegisterFrameArray).
    short ArraySize() const { return arraySize; }
    void SetArraySize(short n);
    void SetArrayName(ConstStringPtr newName);
    void GetArrayName(StringPtr out) const;

    // Makes this frame the head of array *id: frameList[*id] = this, then
    // SetArraySize(size). *id is not advanced, nor the table's count.
    void List(short* id, short size);
    // The same with an array size of 0; the second argument is ignored.
    void ListArray(short* id, Frame** unused);

    // For a sheet where a mirrored copy of the picture is drawn beside (or
    // below) it: adds the hot rectangles of that copy and grows frameRect to
    // cover both pictures. Hot and align points are left as they are.
    void Mirror(unsigned char horizontal, unsigned char vertical);

    Rect frameRect = {0, 0, 0, 0}; // the picture on the sheet
    Array<Rect> hotRect;
    Array<Point> hotPoint;
    Str31 arrayName = {0}; // head frame: the array's registered name
    Array<Point> alignPoint;
    Str63 name = {0};             // the frame's name in its layout
    int8_t arraySize = 0;         // head frame: frames of the first dimension
    int8_t arrayDims[2] = {0, 0}; // head frame: further dimensions, 0 unused
    PixMapHandle pixMap = nullptr;
    PixMapHandle alphaMap = nullptr;
    // Head frame: how many Frame records the array really holds, as
    // registered. arraySize may be rewritten by a layout; this never is.
    int16_t frameCount = 0;
};

// A view of one frame array: its size as the head frame gave it and the head.
struct FrameArray {
    void Set(Frame* head, short newSize) {
        frames = head;
        size = newSize;
    }
    // Unchecked: callers keep i below the array's size.
    Frame& operator[](unsigned long i) const { return frames[i]; }
    void GetName(StringPtr out) const;

    int32_t size = 0;
    Frame* frames = nullptr;
    Str31 name = {0}; // Set leaves it
};

// Align point i of the frame; (0, 0) for a null frame or an index outside 0 to 7.
Point AlignPointOf(const Frame* frame, int8_t i);

// ---- The frame table ------------------------------------------------------------------------

// The head frame registered under the frame-set number, or null when the
// number is not below APPL.curFrame or there is no table.
Frame* FrameSetHead(int16_t set);
// The number of registered arrays (0 without a table).
int16_t FrameSetCount();

// One step of the game's SetupFrames: the array that starts at head and
// holds count frames becomes frame set *APPL.curFrame, which is then
// advanced; the head takes the name and the count. Answers the array's
// frame-set number. The table must have room for it.
int16_t RegisterFrameArray(Frame* head, int16_t count, ConstStringPtr name);
template <size_t N> int16_t RegisterFrameArray(Frame (&frames)[N], ConstStringPtr name) {
    static_assert(N <= 32767, "a frame array holds at most 32767 frames");
    return RegisterFrameArray(frames, int16_t(N), name);
}
// A two-dimensional array registers with its total count.
template <size_t N, size_t M>
int16_t RegisterFrameArray(Frame (&frames)[N][M], ConstStringPtr name) {
    static_assert(N * M <= 32767, "a frame array holds at most 32767 frames");
    return RegisterFrameArray(&frames[0][0], int16_t(N * M), name);
}

// Frame (i, j, k) of frame set `set`: record i + j * arraySize + k *
// arraySize * arrayDims[0] of the run, in 16-bit arithmetic, the j and k
// terms skipped when 0. Neither the set nor the indexes are checked.
Frame* GetArrayFrame(short set, short i, short j, short k);

// Makes r the size of f's frameRect centred on (h, v) (an odd extra pixel
// goes right or down) and leaves the width and height in rectW and rectH.
void CenterRectToFrame(Rect* r, short h, short v, const Frame& f);
