/*
 * Places sprites and parts by the align points of their frames and compares the resulting
 * rectangles with figures worked out by hand. Shape gives a frame its rectangle and a point in the
 * coordinates of the sheet, and Show puts a sprite or part on that frame at a given place. The
 * function under test then moves, resizes or switches the sprite so that the chosen points meet,
 * under flips, quarter turns and scaling. Rect and SameRect take top, left, bottom, right, while
 * setFrame and Shape take left, top, right, bottom.
 */
#include <gtest/gtest.h>

#include "engine/levels/QN_SpriteAlign.h"
#include "engine/platform/QN_GameWindowState.h"
#include "tests/levels/FramesTable.h"
#include "tests/levels/RectChecks.h"
#include "tests/support/ErrorCapture.h"

namespace {

// A frame with the rectangle (left, top, right, bottom) and align point i at (h, v).
void Shape(Frame& f, short left, short top, short right, short bottom, int8_t i = 0, short h = 0,
           short v = 0) {
    // A point at (0, 0) counts as undefined, so the defaults leave the frame without one. Points
    // are given on the sheet, not from the frame's corner: h 45 in a frame starting at 30 lies 15
    // from its left edge.
    f.setFrame(left, top, right, bottom);
    if (h || v)
        f.SetAlignPoint(i, h, v);
}

// A sprite showing frame `index` of `frames`, its rect placed at (left, top)
// with the frame's size.
void Show(SpriteBase& s, Frame* frames, int8_t index, short left, short top) {
    // Sets the frame and the rect directly, without any alignment. Flips and angle stay as they
    // were, so tests can set them before or after.
    s.SetFrame(frames);
    s.frameIndex = index;
    const Rect& f = frames[index].frameRect;
    s.rect = Rect{top, left, short(top + f.bottom - f.top), short(left + f.right - f.left)};
}

} // namespace

TEST(SpriteAlign, StepKeepsTheAlignPointStill) {
    Frame frames[2];
    Shape(frames[0], 0, 0, 30, 20, 2, 10, 5);
    Shape(frames[1], 30, 0, 62, 20, 2, 45, 5);
    frames[0].SetArraySize(2);
    struct Case {
        int16_t flipH;
        int8_t next;
        int left, right;
    } cases[] = {{0, -1, 95, 127}, {0, 1, 95, 127}, {1, -1, 103, 135}};
    // Unflipped, the point stands at 100 + 10 = 110 and lies 15 into the new frame, so left is 95.
    // Flipped, it stands at 100 + 30 - 10 = 120 and lies 32 - 15 = 17 in, so left is 103. Both
    // values of `next` lead from frame 0 to frame 1.
    for (const Case& c : cases) {
        SpriteClass s;
        Show(s, frames, 0, 100, 50);
        s.flipH = c.flipH;
        s.animCount = 3;
        AlignNextStep(&s, 2, c.next);
        EXPECT_EQ(s.frameIndex, 1);
        EXPECT_TRUE(SameRect(s.rect, 50, c.left, 70, c.right)) << c.flipH << " " << int(c.next);
        // A step within the same action leaves the count running, unlike AlignNextAction, which
        // sets it to 0.
        EXPECT_EQ(s.animCount, 3);
        EXPECT_EQ(GetAlignPoint(&s, 2).h, c.flipH ? 120 : 110);
    }
}

TEST(SpriteAlign, StepWithoutDirectionIsFatal) {
    Frame frames[2];
    frames[0].SetArraySize(2);
    SpriteClass s;
    Show(s, frames, 0, 0, 0);
    // A direction of 0 is refused even though the last argument is 1, and before frameIndex
    // changes.
    s.animDir = 0;
    ErrorCapture capture;
    EXPECT_THROW(AlignNextStep(&s, 0, 1), FatalReportRaised);
    EXPECT_EQ(capture.OnlyText(), "Error:  The sprite has an animation direction value of 0.");
    EXPECT_EQ(capture.Reports()[0].context, "AlignNextStep()");
    EXPECT_EQ(s.frameIndex, 0);
}

TEST(SpriteAlign, NextActionSwitchesArraysAndParts) {
    ScopedFrameTable table(2);
    Frame stand[2];
    Frame run[3];
    // The order of registration gives the action numbers: stand is action 0 and run is action 1.
    RegisterFrameArray(stand, "standFRAME"_p);
    RegisterFrameArray(run, "runFRAME"_p);
    Shape(stand[1], 0, 0, 20, 40, 4, 8, 36);
    Shape(run[2], 100, 50, 130, 90, 4, 110, 80);
    run[2].SetAlignPoint(6, 125, 60);

    SpriteClass s;
    Show(s, stand, 1, 200, 300);
    s.action = 0;
    s.animCount = 5;
    s.parts[1].on = 1;
    // A last argument of -1 means that point 4 is used in the new frame as well as in the old one.
    AlignNextAction(&s, 1, 2, 4, -1);
    EXPECT_EQ(s.action, 1);
    EXPECT_EQ(s.prevAction, 0);
    EXPECT_EQ(s.frameIndex, 2);
    EXPECT_EQ(s.animCount, 0);
    EXPECT_EQ(s.frameSet, run);
    EXPECT_EQ(s.frameArray.size, 3);
    EXPECT_EQ(s.parts[1].on, 0);
    // Point 4 was at (208, 336); in the new frame it lies 10 right of the
    // left edge and 30 below the top.
    EXPECT_TRUE(SameRect(s.rect, 306, 198, 346, 228));
    EXPECT_EQ(GetAlignPoint(&s, 4).h, 208);

    // An explicit j takes the other point of the new frame.
    Show(s, stand, 1, 200, 300);
    // Point 6 lies 25 right and 10 down in the new frame, so left is 208 - 25 = 183 and top is 336
    // - 10 = 326.
    AlignNextAction(&s, 1, 2, 4, 6);
    EXPECT_TRUE(SameRect(s.rect, 326, 183, 366, 213));
}

TEST(SpriteAlign, ResizeByAnchors) {
    Frame seven;
    seven.setFrame(0, 0, 7, 5);
    struct Case {
        int8_t anchor;
        // Anchor 1 keeps the left and top edges, -1 the right and bottom ones, and 0 the centre.
        // For the centre each size is halved by itself: 55 - 7 / 2 = 52, where halving the
        // difference would give 50 + 3 / 2 = 51.
        int left, right, top, bottom;
    } cases[] = {{0, 52, 59, 3, 8}, {-1, 53, 60, 5, 10}, {1, 50, 57, 0, 5}};
    for (const Case& c : cases) {
        SpriteClass s;
        s.rect = Rect{0, 50, 10, 60};
        // Cleared each time, so that the checks below see what this call wrote to these globals.
        rectW = rectH = 0;
        SetRectToFrame2(s, seven, c.anchor, c.anchor);
        EXPECT_TRUE(SameRect(s.rect, c.top, c.left, c.bottom, c.right)) << int(c.anchor);
        EXPECT_EQ(rectW, 7);
        EXPECT_EQ(rectH, 5);
    }

    Frame wide;
    wide.setFrame(0, 0, 40, 30);
    SpriteClass turned;
    // A quarter turn swaps the sizes: the 40 by 30 frame becomes 30 wide and 40 high.
    turned.angle = 1;
    SetRectToFrame2(turned, wide, 1, 1);
    EXPECT_TRUE(SameRect(turned.rect, 0, 0, 40, 30));
    Rect r{0, 0, 0, 0};
    SetRectToFrame_Angle(&r, wide, 1, 1);
    EXPECT_TRUE(SameRect(r, 0, 0, 40, 30));
}

TEST(SpriteAlign, FrameGeometryPlacedOnTheSprite) {
    Frame frames[1];
    Shape(frames[0], 0, 0, 30, 40, 3, 10, 5);
    frames[0].hotItems(1, 1);
    frames[0].setHotRect(0, 4, 2, 10, 38);
    frames[0].setHotPoint(0, 6, 7);
    SpriteClass s;
    Show(s, frames, 0, 100, 0);

    EXPECT_TRUE(IsValidAlignPoint(&s, 3));
    EXPECT_FALSE(IsValidAlignPoint(&s, 1));
    EXPECT_EQ(GetAlignPoint(&s, 3).h, 110);
    EXPECT_EQ(GetAlignPoint(&s, 3).v, 5);
    Rect hot = GetHotRect(&s, 0);
    EXPECT_TRUE(SameRect(hot, 2, 104, 38, 110));
    Point p;
    GetHotPoint(&s, 0, &p);
    EXPECT_EQ(p.h, 106);
    EXPECT_EQ(p.v, 7);
    // An index past the frame's single hot rectangle gives an empty rectangle.
    EXPECT_TRUE(SameRect(GetHotRect(&s, 1), 0, 0, 0, 0));

    s.flipH = 1;
    // Mirrored in a width of 30, the edges 4 and 10 become 26 and 20. They also change places, so
    // left stays less than right.
    EXPECT_TRUE(SameRect(GetHotRect(&s, 0), 2, 120, 38, 126));
    EXPECT_EQ(GetAlignPoint(&s, 3).h, 120);
    EXPECT_EQ(GetAlignPoint(&s, 1).h, 0); // undefined stays (0, 0) flipped
    EXPECT_EQ(GetAlignPoint(&s, 1).v, 0);
    GetHotPoint(&s, 0, &p);
    EXPECT_EQ(p.h, 124);

    // A sprite twice the frame's size scales what it places.
    s.flipH = 0;
    // 60 by 80 against a frame of 30 by 40, so offsets double: 4 and 10 across become 8 and 20.
    s.rect = Rect{0, 100, 80, 160};
    EXPECT_TRUE(SameRect(GetHotRect(&s, 0), 4, 108, 76, 120));

    SetSpriteReal(&s, 1);
    EXPECT_TRUE(SameRect(s.realRect, 4, 108, 76, 120));
    // With the hot rectangles gone, the second argument decides what realRect becomes: 0 leaves it
    // empty, 1 falls back to the sprite's whole rect.
    frames[0].InitHotRects(0);
    SetSpriteReal(&s, 0);
    EXPECT_TRUE(SameRect(s.realRect, 0, 0, 0, 0));
    SetSpriteReal(&s, 1);
    EXPECT_TRUE(SameRect(s.realRect, 0, 100, 80, 160));
}

TEST(SpriteAlign, AlignedPointsMeetWhateverTheFlips) {
    Frame small[1];
    Frame big[1];
    Shape(small[0], 0, 0, 10, 20, 0, 2, 15);
    Shape(big[0], 0, 0, 40, 30, 1, 30, 10);
    for (int16_t sFlip = 0; sFlip < 2; ++sFlip)
        for (int16_t tFlip = 0; tFlip < 2; ++tFlip) {
            SpriteClass s;
            SpriteClass t;
            // Starts far away, so the points can't meet unless the sprite is really moved.
            Show(s, small, 0, -500, -500);
            Show(t, big, 0, 100, 200);
            s.flipH = sFlip;
            t.flipH = tFlip;
            AlignSprite(&s, 0, &t, 1);
            // Both sides come from GetAlignPoint, so an error shared with it would go unseen here.
            // The fixed rectangles further down pin the real positions.
            EXPECT_EQ(GetAlignPoint(&s, 0).h, GetAlignPoint(&t, 1).h) << sFlip << tFlip;
            EXPECT_EQ(GetAlignPoint(&s, 0).v, GetAlignPoint(&t, 1).v);
            EXPECT_EQ(s.rect.right - s.rect.left, 10);
            EXPECT_EQ(s.rect.bottom - s.rect.top, 20);
        }

    // Upside down, the offset runs from the bottom.
    SpriteClass s;
    SpriteClass t;
    Show(s, small, 0, 0, 0);
    Show(t, big, 0, 100, 200);
    s.flipV = 1;
    AlignSprite(&s, 0, &t, 1);
    EXPECT_TRUE(SameRect(s.rect, 205, 128, 225, 138));
    // With either sprite null the call does nothing, and the rect stays as it was.
    AlignSprite(nullptr, 0, &t, 1);
    AlignSprite(&s, 0, nullptr, 1);
    EXPECT_TRUE(SameRect(s.rect, 205, 128, 225, 138));
}

TEST(SpriteAlign, QuarterTurnsSwapTheSize) {
    Frame small[1];
    Frame big[1];
    Shape(small[0], 0, 0, 10, 20, 0, 5, 15);
    Shape(big[0], 0, 0, 40, 30, 1, 30, 10);
    SpriteClass s;
    Show(s, small, 0, 0, 0);
    s.angle = 1;
    // Turned, point (5, 15) lies 5 from the left and 5 from the top.
    AlignSpriteToCoord(&s, 0, 100, 200);
    // The 10 by 20 frame now covers 20 by 10, and its corner is (100 - 5, 200 - 5).
    EXPECT_TRUE(SameRect(s.rect, 195, 95, 205, 115));

    SpriteClass t;
    Show(t, big, 0, 100, 200);
    AlignSprite(&s, 0, &t, 1);
    EXPECT_TRUE(SameRect(s.rect, 205, 125, 215, 145));
    // Flipping the target mirrors its point from 130 to 100 + 40 - 30 = 110, which moves the
    // sprite 20 to the left.
    t.flipH = 1;
    AlignSprite(&s, 0, &t, 1);
    EXPECT_TRUE(SameRect(s.rect, 205, 85, 215, 105));

    s.angle = 2; // a half turn keeps the size and turns the point about the centre
    AlignSpriteToCoord(&s, 0, 100, 200);
    // The point (5, 15) turns to (10 - 5, 20 - 15) = (5, 5), and the rect is back to 10 by 20.
    EXPECT_TRUE(SameRect(s.rect, 195, 95, 215, 105));
}

TEST(SpriteAlign, CoordAndPartAlignment) {
    Frame small[1];
    Frame arm[1];
    Shape(small[0], 0, 0, 10, 20, 0, 2, 15);
    Shape(arm[0], 50, 50, 56, 62, 2, 51, 60);
    arm[0].SetAlignPoint(3, 55, 52);

    SpriteClass s;
    Show(s, small, 0, 0, 0);
    for (int16_t flip = 0; flip < 2; ++flip) {
        s.flipH = flip;
        AlignSpriteToCoord(&s, 0, 300, 400);
        EXPECT_EQ(GetAlignPoint(&s, 0).h, 300);
        EXPECT_EQ(GetAlignPoint(&s, 0).v, 400);
    }
    AlignSpriteToCoord(nullptr, 0, 1, 1);

    // The part takes the owner's flips and angle, then meets its point.
    SpriteClass owner;
    Show(owner, small, 0, 100, 100);
    owner.flipH = 1;
    owner.flipV = 1;
    Part& part = owner.parts[0];
    Show(part, arm, 0, 0, 0);
    AlignPart(&part, 2, &owner, 0);
    EXPECT_EQ(part.flipH, 1);
    EXPECT_EQ(part.flipV, 1);
    // Owner's point 0: h 100 + 10 - 2 = 108, v 100 + 20 - 15 = 105 (flipped);
    // the part's point 2 lies 5 from its right edge and 2 from its bottom.
    EXPECT_TRUE(SameRect(part.rect, 103, 103, 115, 109));

    // Another sprite onto that part, and onto part 0 by the owner's flips.
    SpriteClass hand;
    Show(hand, arm, 0, 0, 0);
    // The hand keeps its own flips. Its point 3 lies 5 right and 2 down unflipped, the same offset
    // as the part's flipped point 2, so both end in the same rectangle.
    AlignSpriteToPart(&hand, 3, &owner, 0, 2);
    EXPECT_TRUE(SameRect(hand.rect, 103, 103, 115, 109));
    // Moved away again, so AlignSprite2 has to find the place by itself.
    hand.rect = Rect{0, 0, 12, 6};
    AlignSprite2(&hand, 3, &owner, 2);
    EXPECT_TRUE(SameRect(hand.rect, 103, 103, 115, 109));
}

TEST(SpriteAlign, PartOntoAnotherSprite) {
    Frame body[1];
    Frame arm[1];
    Frame post[1];
    Shape(body[0], 0, 0, 10, 20);
    Shape(arm[0], 50, 50, 56, 62, 2, 51, 60);
    Shape(post[0], 0, 0, 4, 4, 1, 2, 3);
    SpriteClass s;
    Show(s, body, 0, 0, 0);
    s.rect = Rect{0, 0, 40, 40}; // resized to its frame about the centre
    Show(s.parts[1], arm, 0, 0, 0);
    SpriteClass t;
    Show(t, post, 0, 300, 400);
    // The part meets the post. The sprite itself isn't moved there: it takes its frame's 10 by 20
    // about the old centre (20, 20).
    AlignSprite2to1(&s, 2, &t, 1, 1);
    EXPECT_TRUE(SameRect(s.rect, 10, 15, 30, 25));
    // Post point (302, 403); the arm's point 2 lies 1 right and 10 down.
    EXPECT_TRUE(SameRect(s.parts[1].rect, 393, 301, 405, 307));
}
