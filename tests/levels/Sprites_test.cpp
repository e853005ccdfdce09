/*
 * Checks the global sprite list and the SpriteClass operations that work on one sprite or walk the
 * list. A sprite joins the end of the list when constructed and leaves it when destroyed, so the
 * scopes in these tests are part of what they check. EmptySpriteList sets the global list aside
 * for a test, and ScopedMainLevel supplies the scroll position and rectangles that drawing and
 * bounds checks read from APPL.mainLevel. Both put the old state back in their destructors and so
 * have to outlive the sprites that depend on them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/QN_ApplInfo.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_Sprites.h"
#include "tests/levels/FramesTable.h"
#include "tests/levels/RectChecks.h"
#include "tests/support/Pascal.h"

namespace {

// Statics of one file, built in the order of their definitions.
SpriteClass testHERO;
// The elements of an array are constructed by rising index, so they join the list in that order
// too.
SpriteClass test_ITEM[3];
SpriteClass testDOOR;

// The sprites of the list from `from` on, in list order.
std::vector<SpriteClass*> ListFrom(SpriteClass* from) {
    // Follows `next` until null, so it returns only if the links form no loop.
    std::vector<SpriteClass*> order;
    for (SpriteClass* s = from; s; s = s->next)
        order.push_back(s);
    return order;
}

// An empty sprite list for the test's own sprites; the list as it was is put
// back at the end (the test's sprites must be gone by then).
class EmptySpriteList {
public:
    // Declare this before the test's sprites: locals are destroyed in reverse order, so the
    // sprites then unlink themselves from the test's list before the saved one returns. The
    // earlier sprites stay linked to one another meanwhile and are just out of reach.
    EmptySpriteList()
        : first_(firstSPRITE), last_(lastSPRITE), count_(numSPRITES), cursor_(curSPRITE) {
        firstSPRITE = lastSPRITE = curSPRITE = nullptr;
        numSPRITES = 0;
    }
    ~EmptySpriteList() {
        firstSPRITE = first_;
        lastSPRITE = last_;
        numSPRITES = count_;
        curSPRITE = cursor_;
    }

private:
    SpriteClass* first_;
    SpriteClass* last_;
    int16_t count_;
    SpriteClass* cursor_;
};

// A main level scrolled to (h, v) with the destination rectangle dest.
class ScopedMainLevel {
public:
    // APPL.mainLevel points at the member `level`, so this object must stay where it was built.
    // The destructor restores the old pointer before `level` is destroyed, which leaves no
    // dangling pointer behind.
    ScopedMainLevel(short h, short v, Rect dest, Rect levelRect) : saved_(APPL.mainLevel) {
        level.levelX = h;
        level.levelY = v;
        level.destRect = dest;
        level.levelRect = levelRect;
        APPL.mainLevel = &level;
    }
    ~ScopedMainLevel() { APPL.mainLevel = saved_; }

    Level level;

private:
    Level* saved_;
};

} // namespace

TEST(Sprites, StaticSpritesJoinInDefinitionOrder) {
    const std::vector<SpriteClass*> expected = {&testHERO, &test_ITEM[0], &test_ITEM[1],
                                                &test_ITEM[2], &testDOOR};
    std::vector<SpriteClass*> order = ListFrom(&testHERO);
    // Other sprites may follow testDOOR in the list, so only the first five are compared. The
    // smaller size is taken because resize would otherwise pad a short list with null pointers.
    order.resize(std::min(order.size(), expected.size()));
    EXPECT_EQ(order, expected);
    EXPECT_EQ(test_ITEM[1].prev, &test_ITEM[0]);
    EXPECT_GE(numSPRITES, 5);
}

TEST(Sprites, ConstructionAppendsAndDestructionUnlinks) {
    EmptySpriteList empty;
    {
        SpriteClass first;
        EXPECT_EQ(firstSPRITE, &first);
        EXPECT_EQ(lastSPRITE, &first);
        EXPECT_EQ(first.next, nullptr);
        EXPECT_EQ(first.prev, nullptr);
        {
            SpriteClass second;
            EXPECT_EQ(numSPRITES, 2);
            EXPECT_EQ(first.next, &second);
            EXPECT_EQ(second.prev, &first);
            EXPECT_EQ(lastSPRITE, &second);
            // Construction also leaves curSPRITE at the newest sprite.
            EXPECT_EQ(curSPRITE, &second);
            // The next sprite lives only inside its own braces, so the tail must go back to
            // `third` and its `next` be cleared. At the end of this block `third` is destroyed
            // first, then `second`.
            SpriteClass third;
            { SpriteClass fourth; }
            EXPECT_EQ(lastSPRITE, &third);
            EXPECT_EQ(third.next, nullptr);
        }
        // The middle and the end left; the walk finds the one left.
        EXPECT_EQ(numSPRITES, 1);
        EXPECT_EQ(ListFrom(firstSPRITE), std::vector<SpriteClass*>{&first});
        EXPECT_EQ(lastSPRITE, &first);
    }
    EXPECT_EQ(firstSPRITE, nullptr);
    EXPECT_EQ(numSPRITES, 0);
}

TEST(Sprites, ResetValues) {
    EmptySpriteList empty;
    SpriteClass s;
    // The values right after construction. Several are not zero, so clearing the memory would be
    // no substitute for Reset.
    EXPECT_EQ(s.type, -1);
    EXPECT_EQ(s.fadeLevel, 24);
    EXPECT_EQ(s.animDir, 1);
    EXPECT_EQ(s.sizeScale, 65536);
    EXPECT_EQ(s.generator, -1);
    EXPECT_EQ(s.tint.r, 32);
    EXPECT_EQ(s.tint.a, 32);
    EXPECT_EQ(s.parts.Size(), 4u);
    EXPECT_EQ(PascalText(s.parts.Name()), "part");

    // Gives the fields values that differ from their reset values, so one that Reset misses would
    // keep its mark. The parts are dirtied as well, since Reset has to reach them.
    s.rect = Rect{1, 2, 3, 4};
    s.saveRect = s.oldRect = s.area = s.realRect = s.rect;
    s.fadeLevel = 3;
    s.kind = 7;
    s.mode = 5;
    s.homeV = 9;
    s.stateLong17 = 4;
    s.sizeScale = 2;
    s.nextAction = 12;
    s.generator = 3;
    s.stateWord10 = 77;
    s.type = 8;
    s.on = s.copyOn = 1;
    // Any pointer that isn't null will do here, as the test only looks for it to be cleared.
    s.colorTable = &s;
    s.tint.r = 1;
    s.parts[2].on = 1;
    s.parts[2].partFlag = 1;
    s.Reset();
    EXPECT_TRUE(SameRect(s.rect, 0, 0, 0, 0));
    EXPECT_TRUE(SameRect(s.saveRect, 0, 0, 0, 0));
    EXPECT_TRUE(SameRect(s.area, 0, 0, 0, 0));
    EXPECT_EQ(s.fadeLevel, 24);
    EXPECT_EQ(s.kind, 0);
    EXPECT_EQ(s.mode, 0);
    EXPECT_EQ(s.homeV, 0);
    EXPECT_EQ(s.stateLong17, 0);
    EXPECT_EQ(s.sizeScale, 65536);
    EXPECT_EQ(s.nextAction, 0);
    EXPECT_EQ(s.generator, -1);
    EXPECT_EQ(s.on, 0);
    EXPECT_EQ(s.copyOn, 0);
    EXPECT_EQ(s.colorTable, nullptr);
    EXPECT_EQ(s.tint.r, 32);
    EXPECT_EQ(s.parts[2].on, 0);
    EXPECT_EQ(s.parts[2].partFlag, 0);
    // Left alone by Reset.
    EXPECT_EQ(s.stateWord10, 77);
    EXPECT_EQ(s.type, 8);
}

TEST(Sprites, FramesAndArrays) {
    EmptySpriteList empty;
    ScopedFrameTable table(2);
    Frame walk[4];
    // Registering gives the array its name and its size of 4, which SetFrame and GetFrame rely on
    // below.
    RegisterFrameArray(walk, "walkFRAME"_p);
    SpriteClass s;
    const PixMapHandle sheet = reinterpret_cast<PixMapHandle>(&table); // never dereferenced
    s.pixMap = sheet;
    // A null array is accepted and simply leaves frameSet null.
    s.SetFrame(nullptr);
    EXPECT_EQ(s.frameSet, nullptr);
    s.SetFrame(walk);
    EXPECT_EQ(s.frameSet, walk);
    EXPECT_EQ(s.frameArray.frames, walk);
    EXPECT_EQ(s.frameArray.size, 4);
    EXPECT_EQ(s.pixMap, sheet); // the head has no sheet
    EXPECT_EQ(&s.frameArray[2], &walk[2]);
    EXPECT_EQ(s.GetFrame(3), &walk[3]);
    // Valid indexes run from 0 to 3. One past the end and a negative index both give null instead
    // of a pointer outside the array.
    EXPECT_EQ(s.GetFrame(4), nullptr);
    EXPECT_EQ(s.GetFrame(-1), nullptr);
    Str31 name;
    s.ActionString(name);
    EXPECT_EQ(PascalText(name), "walkFRAME");
}

TEST(Sprites, SetDrawRectMovesIntoTheDestination) {
    EmptySpriteList empty;
    ScopedMainLevel main(100, 40, Rect{0, 0, 440, 640}, Rect{0, 0, 960, 1280});
    SpriteClass s;
    // The scroll position is subtracted: left 120 - 100 = 20 and top 50 - 40 = 10. The sizes stay
    // the same.
    s.rect = Rect{50, 120, 80, 150};
    // Moved by the scroll this becomes (-40, -100, 1960, 1900), larger than the destination on all
    // sides, so drawClip ends up as the destination itself.
    s.clip = Rect{0, 0, 2000, 2000};
    s.parts[1].on = 1;
    s.parts[1].rect = Rect{60, 130, 70, 140};
    s.parts[2].rect = Rect{1, 1, 2, 2};
    s.SetDrawRect(); // off: nothing
    EXPECT_TRUE(SameRect(s.drawRect, 0, 0, 0, 0));
    // Turns the sprite on and sets oldRect, copyOn and the drawing rectangles in one go, with no
    // separate call to SetDrawRect. Part 2 is off, so its drawRect stays empty.
    s.Activate();
    EXPECT_TRUE(SameRect(s.drawRect, 10, 20, 40, 50));
    EXPECT_TRUE(SameRect(s.drawClip, 0, 0, 440, 640));
    EXPECT_TRUE(SameRect(s.parts[1].drawRect, 20, 30, 30, 40));
    EXPECT_TRUE(SameRect(s.parts[2].drawRect, 0, 0, 0, 0));
    EXPECT_TRUE(SameRect(s.oldRect, 50, 120, 80, 150));
    EXPECT_EQ(s.copyOn, 1);

    // A clip that misses the destination is cut to nothing.
    s.clip = Rect{-500, -500, -400, -400};
    s.SetDrawRect();
    EXPECT_TRUE(SameRect(s.drawClip, 0, 0, 0, 0));
}

TEST(Sprites, InBoundsExcludesTheLevelsEnds) {
    EmptySpriteList empty;
    // The level is 640 wide and 320 high. The rects below are given as top, left, bottom, right.
    ScopedMainLevel main(0, 0, Rect{0, 0, 440, 640}, Rect{0, 0, 320, 640});
    SpriteClass s;
    struct Case {
        Rect rect;
        uint8_t in;
    } cases[] = {
        {{10, -20, 30, 0}, 0},    // ends at the left edge
        {{10, -20, 30, 1}, 1},    // one pixel in
        {{10, 640, 30, 700}, 0},  // starts at the right edge
        {{-50, 100, 0, 120}, 0},  // ends at the top
        {{319, 100, 400, 120}, 1} // starts on the last row
    };
    for (const Case& c : cases) {
        s.rect = c.rect;
        // Right and bottom edges lie just outside a rect, so one that merely touches the level's
        // edge is out: a right edge of 0 gives 0, a right edge of 1 gives 1.
        s.CheckInBounds();
        EXPECT_EQ(s.inBounds, c.in) << c.rect.left << "," << c.rect.top;
    }
}

TEST(Sprites, SmallOperations) {
    EmptySpriteList empty;
    SpriteClass s;
    s.facing = -1;
    EXPECT_EQ(s.CalcFlipH(), 1);
    s.facing = 1;
    EXPECT_EQ(s.CalcFlipH(), 0);
    EXPECT_EQ(s.flipH, 0);

    s.rect = Rect{10, 20, 30, 40};
    s.oldRect = Rect{5, 25, 25, 50};
    // The area is the union of the old and the new rect: top is the smaller of 10 and 5, left of
    // 20 and 25, bottom the larger of 30 and 25, right of 40 and 50.
    s.MakeArea();
    EXPECT_TRUE(SameRect(s.GetArea(), 5, 20, 30, 50));

    // A null clip means an empty rectangle, not an unlimited one.
    s.SetClip(nullptr);
    EXPECT_TRUE(SameRect(s.clip, 0, 0, 0, 0));
    const Rect clip{1, 2, 3, 4};
    s.SetClip(&clip);
    EXPECT_TRUE(SameRect(s.clip, 1, 2, 3, 4));

    s.on = 1;
    s.copyOn = 1;
    // Has no effect while the sprite is on. Copying stops only once `on` is 0.
    s.TurnOffCopy();
    EXPECT_EQ(s.CopyOn(), 1);
    s.on = 0;
    s.TurnOffCopy();
    EXPECT_EQ(s.CopyOn(), 0);

    for (int i = 0; i < 4; ++i)
        s.parts[uint32_t(i)].on = 1;
    s.DisableParts();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s.parts[uint32_t(i)].on, 0);
    s.SetType(42);
    EXPECT_EQ(s.type, 42);
    EXPECT_EQ(s.ClassSize(), sizeof(SpriteClass));
}

TEST(Sprites, SetToCopiesEverythingButTheLinks) {
    EmptySpriteList empty;
    SpriteClass a;
    SpriteClass b;
    SpriteClass c;
    SpriteClass d;
    // Fields of several kinds, from rects and counters to a pointer and a part, so one left out of
    // the copy shows up.
    d.rect = Rect{1, 2, 3, 4};
    d.fadeLevel = 9;
    d.linkIndex = 5;
    d.timer3 = -4;
    d.stateLong18 = 123456;
    d.hSpeed = -7;
    d.rideSprite = &c;
    d.tint.g = 50;
    // stateWord10 and type are copied here, though Reset leaves both alone.
    d.stateWord10 = 11;
    d.type = 3;
    d.parts[3].rect = Rect{5, 6, 7, 8};
    d.parts[3].partFlag = 1;

    a.SetTo(d);
    EXPECT_TRUE(SameRect(a.rect, 1, 2, 3, 4));
    EXPECT_EQ(a.fadeLevel, 9);
    EXPECT_EQ(a.linkIndex, 5);
    EXPECT_EQ(a.timer3, -4);
    EXPECT_EQ(a.stateLong18, 123456);
    EXPECT_EQ(a.hSpeed, -7);
    // The pointer is copied as it stands, so both sprites now refer to the same one.
    EXPECT_EQ(a.rideSprite, &c);
    EXPECT_EQ(a.tint.g, 50);
    EXPECT_EQ(a.stateWord10, 11);
    EXPECT_EQ(a.type, 3);
    EXPECT_TRUE(SameRect(a.parts[3].rect, 5, 6, 7, 8));
    EXPECT_EQ(a.parts[3].partFlag, 1);
    // d is last in the list, so copied links would give a a null `next` and cut off the rest.
    EXPECT_EQ(a.prev, nullptr);
    EXPECT_EQ(a.next, &b);

    // Copies from a predecessor, by SetTo and by assignment, and onto itself:
    // every walk still visits the four once, in order, and ends.
    b.SetTo(a);
    c = a;
    c.SetTo(c);
    EXPECT_EQ(c.fadeLevel, 9);
    EXPECT_EQ(ListFrom(firstSPRITE), (std::vector<SpriteClass*>{&a, &b, &c, &d}));
    EXPECT_EQ(d.prev, &c);
    EXPECT_EQ(lastSPRITE, &d);
}

TEST(Sprites, ListWalksTouchActiveSpritesOnly) {
    EmptySpriteList empty;
    ScopedMainLevel main(10, 20, Rect{0, 0, 440, 640}, Rect{0, 0, 960, 1280});
    SpriteClass on;
    SpriteClass off;
    // Set directly instead of through Activate, which would already fill oldRect and drawRect and
    // leave the walks nothing to show.
    on.on = 1;
    on.rect = off.rect = Rect{100, 100, 110, 110};
    SetSpriteOldRects();
    SetSpriteDrawRects();
    EXPECT_TRUE(SameRect(on.oldRect, 100, 100, 110, 110));
    // Scrolled by 10 across and 20 down: top 100 - 20 = 80, left 100 - 10 = 90.
    EXPECT_TRUE(SameRect(on.drawRect, 80, 90, 90, 100));
    EXPECT_TRUE(SameRect(off.oldRect, 0, 0, 0, 0));
    EXPECT_TRUE(SameRect(off.drawRect, 0, 0, 0, 0));
    // The walks leave the global cursor null, so code that follows them can't count on a current
    // sprite.
    EXPECT_EQ(curSPRITE, nullptr);
}
