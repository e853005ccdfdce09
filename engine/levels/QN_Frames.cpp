/*
 * Holds the geometry of sprite frames and the table that finds a frame by set number. Registration
 * stores the head frame of an array in APPL.frameList at position *APPL.curFrame and advances that
 * count; FrameSetHead and GetArrayFrame later start from the same slot. The hot entry setters
 * write into arrays whose length comes from the constructor, InitHotRects, InitHotPoints or
 * Mirror, so sizing has to come before setting. Getters answer zeros for a bad index, whereas the
 * hot entry setters do no range check.
 */
#include "engine/levels/QN_Frames.h"

#include "engine/core/QN_ApplInfo.h"
#include "engine/levels/QN_SpriteRects.h"
#include "engine/platform/QN_GameWindowState.h"

using namespace qn_sprite_rects;

namespace {

bool Within(int8_t i, uint32_t count) {
    return i >= 0 && uint32_t(i) < count;
}

// The hot rectangles n .. 2n - 1 of a doubled array: rectangles 0 .. n - 1
// mirrored about the vertical line h = axis (horizontal) or the horizontal
// line v = axis.
void MirrorHotRects(Array<Rect>& rects, int16_t axis, bool horizontal) {
    // The old count is taken before Resize, because afterwards Size() answers 2n and the loop
    // would run over the new half as well.
    const uint32_t n = rects.Size();
    rects.Resize(2 * n);
    rects.SetName("this->hotRect"_p, -1);
    for (uint32_t i = 0; i < n; ++i) {
        // Starting from a copy keeps the two edges that this direction does not move.
        Rect mirrored = rects[i];
        if (horizontal) {
            // The edges swap roles so that left stays below right: about axis 50, a rectangle from
            // 20 to 30 becomes 100 - 30 = 70 to 100 - 20 = 80. The sum is formed in 32 bits and
            // wrapped only when stored.
            mirrored.left = Wrap16(2 * int32_t(axis) - rects[i].right);
            mirrored.right = Wrap16(2 * int32_t(axis) - rects[i].left);
        } else {
            mirrored.top = Wrap16(2 * int32_t(axis) - rects[i].bottom);
            mirrored.bottom = Wrap16(2 * int32_t(axis) - rects[i].top);
        }
        rects[n + i] = mirrored;
    }
}

} // namespace

// One hot rectangle and one hot point exist from the start, so index 0 can be set without a call
// to InitHotRects or InitHotPoints.
Frame::Frame()
    : hotRect(1, "hotRect"_p), hotPoint(1, "hotPoint"_p), alignPoint(kAlignPoints, "alignPoint"_p) {
}

// The arrays start empty because the assignment operator fills them, which leaves one place that
// lists the fields to copy. A new field has to be added there.
Frame::Frame(const Frame& other)
    : hotRect(0, "hotRect"_p), hotPoint(0, "hotPoint"_p), alignPoint(0, "alignPoint"_p) {
    *this = other;
}

Frame& Frame::operator=(const Frame& other) {
    if (this == &other)
        return *this;
    frameRect = other.frameRect;
    hotRect = other.hotRect;
    hotPoint = other.hotPoint;
    CopyString(other.arrayName, arrayName);
    alignPoint = other.alignPoint;
    CopyString(other.name, name);
    arraySize = other.arraySize;
    arrayDims[0] = other.arrayDims[0];
    arrayDims[1] = other.arrayDims[1];
    pixMap = other.pixMap;
    alphaMap = other.alphaMap;
    frameCount = other.frameCount;
    return *this;
}

void Frame::setFrame(short left, short top, short right, short bottom) {
    frameRect = Rect{top, left, bottom, right};
}

void Frame::setHotRect(int8_t i, short left, short top, short right, short bottom) {
    hotRect[uint32_t(i)] = Rect{top, left, bottom, right};
}

void Frame::SetHotRect(int8_t i, const Rect* rect) {
    hotRect[uint32_t(i)] = *rect;
}

void Frame::setHotPoint(int8_t i, short h, short v) {
    hotPoint[uint32_t(i)] = Point{v, h};
}

void Frame::SetHotPoint(int8_t i, const Point* point) {
    hotPoint[uint32_t(i)] = *point;
}

void Frame::SetAlignPoint(int8_t i, short h, short v) {
    if (Within(i, alignPoint.Size()))
        alignPoint[uint32_t(i)] = Point{v, h};
}

void Frame::SetAlignPoint(int8_t i, const Point* point) {
    if (Within(i, alignPoint.Size()))
        alignPoint[uint32_t(i)] = *point;
}

void Frame::InitHotRects(int8_t n) {
    // The sign is tested before the cast, since -1 as uint32_t would ask for 4294967295 entries.
    hotRect.ManualInit(n > 0 ? uint32_t(n) : 0);
    hotRect.SetName("hotRect"_p, -1);
}

void Frame::InitHotPoints(int8_t n) {
    hotPoint.ManualInit(n > 0 ? uint32_t(n) : 0);
    hotPoint.SetName("hotPoint"_p, -1);
}

void Frame::hotItems(int8_t nRects, int8_t nPoints) {
    InitHotRects(nRects);
    InitHotPoints(nPoints);
}

int8_t Frame::HotRectCount() const {
    return static_cast<int8_t>(hotRect.Size());
}

int8_t Frame::HotPointCount() const {
    return static_cast<int8_t>(hotPoint.Size());
}

Rect Frame::HotRect(int8_t i) const {
    return Within(i, hotRect.Size()) ? hotRect[uint32_t(i)] : Rect{0, 0, 0, 0};
}

Point Frame::HotPoint(int8_t i) const {
    return Within(i, hotPoint.Size()) ? hotPoint[uint32_t(i)] : Point{0, 0};
}

Point Frame::AlignPoint(int8_t i) const {
    return Within(i, alignPoint.Size()) ? alignPoint[uint32_t(i)] : Point{0, 0};
}

Point AlignPointOf(const Frame* frame, int8_t i) {
    return frame ? frame->AlignPoint(i) : Point{0, 0};
}

void Frame::SetArraySize(short n) {
    // Only the low 8 bits of n are kept here; the full 16-bit count goes into frameCount.
    arraySize = static_cast<int8_t>(n);
    frameCount = n;
}

void Frame::SetArrayName(ConstStringPtr newName) {
    CopyString(newName, arrayName);
}

void Frame::GetArrayName(StringPtr out) const {
    CopyString(arrayName, out);
}

void Frame::List(short* id, short size) {
    APPL.frameList[*id] = this;
    SetArraySize(size);
}

void Frame::ListArray(short* id, Frame**) {
    List(id, 0);
}

// With both flags set, the vertical pass works on the rectangles the horizontal pass has already
// doubled, so one hot rectangle ends as four, one for each picture.
void Frame::Mirror(unsigned char horizontal, unsigned char vertical) {
    if (horizontal) {
        // The axis is the old right edge, so the hot rectangles must be mirrored before frameRect
        // grows. A frame from 10 to 50 mirrors about 50 and then ends at 2 * 50 - 10 = 90.
        MirrorHotRects(hotRect, frameRect.right, true);
        frameRect.right = Wrap16(2 * int32_t(frameRect.right) - frameRect.left);
    }
    if (vertical) {
        MirrorHotRects(hotRect, frameRect.bottom, false);
        frameRect.bottom = Wrap16(2 * int32_t(frameRect.bottom) - frameRect.top);
    }
}

void FrameArray::GetName(StringPtr out) const {
    CopyString(name, out);
}

Frame* FrameSetHead(int16_t set) {
    // curFrame is a pointer to the count, so it is tested for null before the comparison reads
    // through it.
    if (!APPL.frameList || !APPL.curFrame || set < 0 || set >= *APPL.curFrame)
        return nullptr;
    return APPL.frameList[set];
}

int16_t FrameSetCount() {
    return APPL.curFrame ? *APPL.curFrame : 0;
}

int16_t RegisterFrameArray(Frame* head, int16_t count, ConstStringPtr name) {
    // The number is saved before the count moves on: with *APPL.curFrame at 5, the head goes into
    // slot 5, the count becomes 6 and the answer is 5.
    const int16_t set = *APPL.curFrame;
    APPL.frameList[set] = head;
    *APPL.curFrame = int16_t(set + 1);
    head->SetArrayName(name);
    head->SetArraySize(count);
    return set;
}

Frame* GetArrayFrame(short set, short i, short j, short k) {
    const Frame* head = APPL.frameList[set];
    int16_t index = i;
    // Example with arraySize 4 and arrayDims[0] 3: (1, 2, 1) gives 1 + 2 * 4 = 9, then 9 + 1 * 12
    // = 21. Since the head supplies the strides, changing its arraySize changes which record a
    // given j or k reaches.
    if (j)
        index = Wrap16(index + int32_t(j) * head->arraySize);
    if (k)
        index = Wrap16(index + int32_t(k) * Wrap16(int32_t(head->arraySize) * head->arrayDims[0]));
    return APPL.frameList[set] + index;
}

void CenterRectToFrame(Rect* r, short h, short v, const Frame& f) {
    rectW = RectWidth16(f.frameRect);
    rectH = RectHeight16(f.frameRect);
    // Right and bottom are built from left and top plus the full size, so halving loses no pixel:
    // width 7 centred on 100 gives left 97 and right 104.
    r->left = Wrap16(h - rectW / 2);
    r->top = Wrap16(v - rectH / 2);
    r->right = Wrap16(int32_t(r->left) + rectW);
    r->bottom = Wrap16(int32_t(r->top) + rectH);
}
