// A game window for the presentation tests, made without the shell's
// start-up: the platform's window at a chosen size standing as mainWIND,
// a 640 x 480 build pixel map and a video pixel map of one depth, the game
// window locked and the presentation attached. Works on either back end.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/QN_ApplInfo.h"
#include "engine/graphics/QN_GLFader.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Present.h"
#include "engine/platform/QN_GLPresent.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_Window.h"
#include "tests/support/SdlWindowTests.h"

class PresentWindow {
public:
    // False when the window or the pixel maps cannot be made.
    bool Open(int16_t width, int16_t height, int16_t depth = 16) {
        APPL.gameWidth = 640;
        APPL.gameHeight = 480;
        mainRECT = Rect{0, 0, 480, 640};
        if (!PlatformOpenWindow(Rect{40, 60, int16_t(40 + height), int16_t(60 + width)},
                                "QN presentation test"_p))
            return false;
        PlatformShowWindow();
        mainWIND = reinterpret_cast<WindowRef>(&token_);
        Rect picture = mainRECT;
        CreatePixMap(int8_t(depth), &buildPMAP, &picture, 0, 1, 1);
        CreatePixMap(int8_t(depth), &videoPMAP, &picture, 0, 1, 1);
        if (!buildPMAP || !videoPMAP)
            return false;
        buildWORLD = GetPixMapGWorld(buildPMAP);
        videoWORLD = GetPixMapGWorld(videoPMAP);
        gameWindowLocked = 1;
        glFADER.Reset();
        return QN_BuildGLForWindow(mainWIND) == 1;
    }

    void Close() {
        QN_DisposeGLForWindow(mainWIND);
        PlatformCloseWindow();
        mainWIND = nullptr;
        gameWindowLocked = 0;
        DestroyPixMap(&buildPMAP);
        DestroyPixMap(&videoPMAP);
        buildWORLD = nullptr;
        videoWORLD = nullptr;
        videoTABLE = nullptr;
        glFADER.Reset();
        APPL = ApplInfo();
    }

private:
    char token_ = 0;
};

// Channels of two 0x00RRGGBB colours within 4 of each other.
inline bool Near(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16}) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d < -4 || d > 4)
            return false;
    }
    return true;
}

// Window tests on the SDL back end: skipped where no display is available;
// each keeps the frames it presents so they can be read back.
class PresentedWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string reason = SelectSdlBackendForTest(); !reason.empty())
            GTEST_SKIP() << reason;
        selected_ = true;
        PlatformKeepPresentedFrames(true);
    }

    void TearDown() override {
        if (!selected_)
            return;
        PlatformKeepPresentedFrames(false);
        window.Close();
        // SDL stays up, as in the game: shutting it down unloads the OpenGL
        // driver, whose compiled shaders then show as leaks.
        SelectHeadlessBackendAfterTest();
    }

    // The window's content as last presented.
    struct Frame {
        int width = 0;
        int height = 0;
        std::vector<uint32_t> pixels;
        uint32_t At(int h, int v) const { return pixels[size_t(v) * size_t(width) + size_t(h)]; }
    };
    static Frame Presented() {
        Frame frame;
        EXPECT_TRUE(PlatformKeptFrame(&frame.width, &frame.height, &frame.pixels));
        return frame;
    }

    PresentWindow window;
    bool selected_ = false;
};
