// Presenting a frame: the upload and draw of the 640 x 480 16-bit build
// picture into the game window's OpenGL context (ms per frame, buffer
// swaps not waiting for the display), with and without the full-frame
// video-table pass of the grey and sepia modes, and that pass alone.
//
// The presentation needs an X display with OpenGL (a hidden window serves,
// under Xvfb too); without one it is skipped.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/PresentSupport.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Present.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_Window.h"

namespace {

constexpr Rect kPicture = {0, 0, 480, 640};

// Something other than one flat colour, so the upload moves real pixels.
void PaintPattern(PixMapHandle map) {
    for (int v = 0; v < 480; ++v)
        for (int h = 0; h < 640; ++h)
            SetPixelValue(*map, h, v, uint32_t((h * 37 + v * 11) & 0x7FFF));
}

// Argument: 1 presents through the video table, as the grey mode does.
void BM_PresentFrame16(benchmark::State& state) {
    if (const std::string reason = bench::WhyNoWindow(); !reason.empty()) {
        state.SkipWithError(reason.c_str());
        return;
    }
    InstallEngineLinks();
    PlatformSelectBackend(PlatformBackend::SDL);
    if (!PlatformOpenWindow(Rect{0, 0, 480, 640}, "QN presentation benchmark"_p)) {
        PlatformSelectBackend(PlatformBackend::Headless);
        state.SkipWithError("the window or its OpenGL context could not be made");
        return;
    }
    static char token;
    mainWIND = reinterpret_cast<WindowRef>(&token);
    mainRECT = kPicture;
    APPL.gameWidth = 640;
    APPL.gameHeight = 480;
    Rect picture = kPicture;
    CreatePixMap(16, &buildPMAP, &picture, 0, 1, 0);
    buildWORLD = GetPixMapGWorld(buildPMAP);
    PaintPattern(buildPMAP);
    std::vector<unsigned short> grey = bench::GreyTable();
    if (state.range(0)) {
        CreatePixMap(16, &videoPMAP, &picture, 0, 1, 0);
        videoWORLD = GetPixMapGWorld(videoPMAP);
        videoTABLE = grey.data();
    }
    DisableVBLSync();
    gameWindowLocked = 1;
    if (QN_BuildGLForWindow(mainWIND)) {
        for (auto _ : state)
            FlushToScreen();
    } else {
        state.SkipWithError("OpenGL could not be attached to the window");
    }
    gameWindowLocked = 0;
    QN_DisposeGLForWindow(mainWIND);
    PlatformCloseWindow();
    mainWIND = nullptr;
    DestroyPixMap(&buildPMAP);
    buildWORLD = nullptr;
    videoTABLE = nullptr;
    if (videoPMAP)
        DestroyPixMap(&videoPMAP);
    videoWORLD = nullptr;
    PlatformSelectBackend(PlatformBackend::Headless);
}
BENCHMARK(BM_PresentFrame16)->ArgName("videoTable")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The full-frame pass alone, through the colour-effect copy.
void BM_VideoTablePass(benchmark::State& state) {
    // The pass reaches the blitter through the engine's links.
    InstallEngineLinks();
    std::vector<unsigned short> grey = bench::GreyTable();
    Rect picture = kPicture;
    PixMapHandle src = nullptr;
    PixMapHandle dst = nullptr;
    CreatePixMap(16, &src, &picture, 0, 1, 0);
    CreatePixMap(16, &dst, &picture, 0, 1, 0);
    PaintPattern(src);
    for (auto _ : state) {
        VideoTablePass(src, dst, &kPicture, grey.data());
        benchmark::ClobberMemory();
    }
    DestroyPixMap(&src);
    DestroyPixMap(&dst);
}
BENCHMARK(BM_VideoTablePass)->Unit(benchmark::kMicrosecond);

} // namespace
