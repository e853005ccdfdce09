/*
 * Checks how a Frame keeps its rectangle, align points and hot items, what copying and mirroring
 * do to them, and how frame arrays enter the frame table and are found again. The setters take
 * horizontal before vertical, while Rect and SamePoint put vertical first, so expected values look
 * swapped. The table is reached through the global application record, so a test that registers
 * frames first sets up a ScopedFrameTable with a slot for each number it uses.
 */
#include <gtest/gtest.h>

#include "engine/levels/QN_Frames.h"
#include "engine/platform/QN_GameWindowState.h"
#include "tests/levels/FramesTable.h"
#include "tests/levels/RectChecks.h"
#include "tests/support/Pascal.h"

namespace {

bool SamePoint(Point p, int v, int h) {
    return p.v == v && p.h == h;
}

} // namespace

TEST(Frames, NewFrameHasOneZeroHotItemAndEightUndefinedAlignPoints) {
    Frame frame;
    EXPECT_TRUE(SameRect(frame.frameRect, 0, 0, 0, 0));
    EXPECT_EQ(frame.HotRectCount(), 1);
    EXPECT_EQ(frame.HotPointCount(), 1);
    EXPECT_EQ(frame.alignPoint.Size(), 8u);
    for (int8_t i = 0; i < 8; ++i)
        EXPECT_TRUE(SamePoint(frame.AlignPoint(i), 0, 0));
    EXPECT_EQ(frame.pixMap, nullptr);
    EXPECT_EQ(frame.alphaMap, nullptr);
    EXPECT_EQ(PascalText(frame.hotRect.Name()), "hotRect");
    EXPECT_EQ(PascalText(frame.alignPoint.Name()), "alignPoint");
}

TEST(Frames, IndexesOutsideTheEntriesReadAsZero) {
    Frame frame;
    // Index 7 is the last of the eight align points. The call gives h 11 and v 22, so the point
    // reads back as v 22, h 11.
    frame.SetAlignPoint(7, 11, 22);
    frame.SetAlignPoint(8, 33, 44); // ignored
    EXPECT_TRUE(SamePoint(frame.AlignPoint(7), 22, 11));
    EXPECT_TRUE(SamePoint(frame.AlignPoint(8), 0, 0));
    EXPECT_TRUE(SamePoint(frame.AlignPoint(-1), 0, 0));
    EXPECT_TRUE(SamePoint(AlignPointOf(nullptr, 0), 0, 0));
    EXPECT_TRUE(SamePoint(AlignPointOf(&frame, 7), 22, 11));

    // No hot rectangles and two hot points: rectangle 0 is already out of range, point 1 is the
    // last valid one and point 2 is past the end.
    frame.hotItems(0, 2);
    EXPECT_EQ(frame.HotRectCount(), 0);
    EXPECT_TRUE(SameRect(frame.HotRect(0), 0, 0, 0, 0));
    frame.setHotPoint(1, 5, 6);
    EXPECT_TRUE(SamePoint(frame.HotPoint(1), 6, 5));
    EXPECT_TRUE(SamePoint(frame.HotPoint(2), 0, 0));
    // A negative count gives an empty array.
    frame.InitHotRects(-3);
    EXPECT_EQ(frame.HotRectCount(), 0);
}

TEST(Frames, SettersTakeLeftTopRightBottom) {
    Frame frame;
    frame.setFrame(1, 2, 3, 4);
    EXPECT_TRUE(SameRect(frame.frameRect, 2, 1, 4, 3));
    frame.setHotRect(0, 5, 6, 7, 8);
    EXPECT_TRUE(SameRect(frame.HotRect(0), 6, 5, 8, 7));
}

TEST(Frames, CopiesOwnTheirArrays) {
    Frame frame;
    frame.hotItems(2, 1);
    frame.setHotRect(1, 1, 2, 3, 4);
    frame.SetAlignPoint(3, 9, 9);
    frame.SetArrayName("walkFRAME"_p);
    Frame copy(frame);
    frame.setHotRect(1, 0, 0, 0, 0);
    frame.SetAlignPoint(3, 1, 1);
    EXPECT_EQ(copy.HotRectCount(), 2);
    EXPECT_TRUE(SameRect(copy.HotRect(1), 2, 1, 4, 3));
    EXPECT_TRUE(SamePoint(copy.AlignPoint(3), 9, 9));
    EXPECT_EQ(PascalText(copy.arrayName), "walkFRAME");
    EXPECT_EQ(PascalText(copy.hotRect.Name()), "hotRect");
}

TEST(Frames, MirrorAddsTheMirroredHotRectangles) {
    Frame frame;
    frame.frameRect = Rect{0, 0, 10, 20};
    frame.hotRect[0] = Rect{2, 3, 8, 5};
    // The width doubles from 20 to 40 and each hot rectangle is reflected in the new width: left 3
    // and right 5 become 40 - 5 = 35 and 40 - 3 = 37. The original stays at index 0.
    frame.Mirror(1, 0);
    EXPECT_TRUE(SameRect(frame.frameRect, 0, 0, 10, 40));
    ASSERT_EQ(frame.HotRectCount(), 2);
    EXPECT_TRUE(SameRect(frame.HotRect(0), 2, 3, 8, 5));
    EXPECT_TRUE(SameRect(frame.HotRect(1), 2, 35, 8, 37));
    EXPECT_EQ(PascalText(frame.hotRect.Name()), "this->hotRect");

    // Both flags: the vertical pass mirrors the rectangles the horizontal one made.
    Frame both;
    both.frameRect = Rect{0, 0, 10, 20};
    both.hotRect[0] = Rect{2, 3, 8, 5};
    // The height then doubles from 10 to 20, so top 2 and bottom 8 become 20 - 8 = 12 and 20 - 2 =
    // 18 for both rectangles.
    both.Mirror(1, 1);
    EXPECT_TRUE(SameRect(both.frameRect, 0, 0, 20, 40));
    ASSERT_EQ(both.HotRectCount(), 4);
    EXPECT_TRUE(SameRect(both.HotRect(2), 12, 3, 18, 5));
    EXPECT_TRUE(SameRect(both.HotRect(3), 12, 35, 18, 37));
}

TEST(Frames, CenterRectToFramePutsTheOddPixelRightAndBelow) {
    Frame frame;
    frame.setFrame(100, 50, 107, 55); // 7 x 5
    Rect r;
    // The centre is h 10, v 20. Half of 7 rounds down to 3, giving 7 to 14 across; half of 5
    // rounds down to 2, giving 18 to 23 down. The size is also left in the globals rectW and
    // rectH.
    CenterRectToFrame(&r, 10, 20, frame);
    EXPECT_TRUE(SameRect(r, 18, 7, 23, 14));
    EXPECT_EQ(rectW, 7);
    EXPECT_EQ(rectH, 5);
}

TEST(Frames, RegistrationFillsTheTableInOrder) {
    ScopedFrameTable table(4);
    Frame stand[1];
    Frame walk[8];
    Frame broom[3][4];
    // Each call returns the number of the slot it filled. The 3 x 4 array counts as one set of 12
    // frames.
    EXPECT_EQ(RegisterFrameArray(stand, "standFRAME"_p), 0);
    EXPECT_EQ(RegisterFrameArray(walk, "walkFRAME"_p), 1);
    EXPECT_EQ(RegisterFrameArray(broom, "broomFRAME"_p), 2);
    EXPECT_EQ(FrameSetCount(), 3);
    EXPECT_EQ(FrameSetHead(1), &walk[0]);
    EXPECT_EQ(FrameSetHead(3), nullptr);
    EXPECT_EQ(FrameSetHead(-1), nullptr);
    EXPECT_EQ(walk[0].ArraySize(), 8);
    EXPECT_EQ(broom[0][0].ArraySize(), 12);
    EXPECT_EQ(broom[0][0].frameCount, 12);
    Str31 name;
    walk[0].GetArrayName(name);
    EXPECT_EQ(PascalText(name), "walkFRAME");

    // List stores the head under a given number and leaves the count alone.
    short id = 3;
    Frame extra;
    extra.List(&id, 5);
    EXPECT_EQ(table.slots[3], &extra);
    EXPECT_EQ(extra.ArraySize(), 5);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(FrameSetCount(), 3);
}

TEST(Frames, GetArrayFrameIndexesRowsAndPlanes) {
    ScopedFrameTable table(2);
    Frame flat[8];
    Frame cube[24];
    RegisterFrameArray(flat, "flatFRAME"_p);
    RegisterFrameArray(cube, "cubeFRAME"_p);
    // The row length is arraySize and the rows per plane are arrayDims[0]. So (2, 1, 0) is 2 + 1 *
    // 3 = 5, and (1, 2, 1) in the cube is 1 + 2 * 3 + 1 * 4 * 3 = 19.
    flat[0].arraySize = 3;
    cube[0].arraySize = 3;
    cube[0].arrayDims[0] = 4;
    EXPECT_EQ(GetArrayFrame(0, 2, 1, 0), &flat[5]);
    EXPECT_EQ(GetArrayFrame(0, 2, 0, 0), &flat[2]);
    EXPECT_EQ(GetArrayFrame(1, 1, 2, 1), &cube[19]);
}
