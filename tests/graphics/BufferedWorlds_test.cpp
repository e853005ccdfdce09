// Buffered window worlds without window buffers to share: the world stays
// its own registered world at every depth, the other operations answer 0,
// and destroying it leaves no registry entry.
#include "engine/graphics/QN_BufferedWorlds.h"

#include <gtest/gtest.h>

#include "engine/graphics/QN_PixMaps.h"
#include "tests/support/ErrorCapture.h"

TEST(BufferedWorlds, StayTheirOwnRegisteredWorlds) {
    WindowRef window = nullptr;
    // Both depths run the same checks, because a null window gives neither of them a buffer to
    // share.
    for (signed char depth : {8, 16}) {
        SCOPED_TRACE(int(depth));
        GWorldPtr world = CreateBufferedGWorld(window, depth, 64, 48);
        ASSERT_NE(world, nullptr);
        const PixMapHandle pixMap = GetGWorldPixMap(world);
        PixMapInfo* info = FindPixMapInfo(pixMap);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->world, world);
        EXPECT_EQ((**pixMap).pixelSize, depth);
        EXPECT_EQ((**pixMap).bounds.right, 64);
        EXPECT_EQ((**pixMap).bounds.bottom, 48);

        // Realigning and destroying take the address of the pointer and may change it, so they get
        // a copy and world keeps the original for comparison.
        GWorldPtr variable = world;
        EXPECT_EQ(RealignBufferedGWorld(&variable, window), 0);
        EXPECT_EQ(variable, world);
        EXPECT_EQ(SaveBufferedGWorld(world, window), 0);
        EXPECT_EQ(RestoreBufferedGWorld(world, window), 0);
        EXPECT_EQ(info->sharesWindow, 0);
        EXPECT_EQ(info->savedWorld, nullptr);

        DestroyBufferedGWorld(&variable);
        EXPECT_EQ(variable, nullptr);
        // The handle serves only as a search key here; its pixmap must not be read after the world
        // is destroyed.
        EXPECT_EQ(FindPixMapInfo(pixMap), nullptr);
    }
}

TEST(BufferedWorlds, ADeepWorldThatIsNotRegisteredIsFatal) {
    for (int16_t depth : {8, 16}) {
        SCOPED_TRACE(depth);
        GWorldPtr world = nullptr;
        Rect bounds = {0, 0, 8, 8};
        // Made directly rather than through CreateBufferedGWorld, so that no registry entry exists
        // for it.
        ASSERT_EQ(NewGWorld(&world, depth, &bounds, nullptr, nullptr, 0), noErr);
        ErrorCapture capture;
        try {
            EXPECT_EQ(SaveBufferedGWorld(world, nullptr), 0);
        } catch (const FatalReportRaised&) {
        }
        if (depth > 8) {
            ASSERT_EQ(capture.Reports().size(), 1u);
            EXPECT_EQ(capture.Reports()[0].text, "Error:  Could not find the pixmap!");
            EXPECT_TRUE(capture.Reports()[0].fatal);
        } else {
            EXPECT_TRUE(capture.Reports().empty()); // shallow worlds are not looked up
        }
        // An unregistered world is released with the plain call that matches NewGWorld, not
        // through the buffered one.
        DisposeGWorld(world);
    }
}
