// The whole frame as the game makes it, on the sample data: the nine layers
// of a room scrolling 4 pixels a frame, 200 sprites cut from the sample
// piece sheet (100 keyed copies of which 20 flipped, 30 darker, 20 through
// an alpha map, 20 keyed scales to 1.5 times, 10 darker scales, 10 at half
// opacity and 10 colour-mapped), the video table's full-frame pass, and the
// present to the window. Each part is timed on its own ("layers_ms",
// "sprites_ms", "video_ms", "present_ms") beside the CPU part's sum
// ("cpu_ms") and the whole ("frame_ms"), in milliseconds per frame.
//
// The present needs an X display with OpenGL (under Xvfb too); without one
// the second benchmark is skipped and the first measures the CPU part alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/PresentSupport.h"
#include "bench/SampleRoom.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_Startup.h"
#include "engine/blit/QN_GraphicUtils.h"
#include "engine/graphics/QN_Present.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_Window.h"

namespace {

using bench::SampleRoom;
constexpr int kSprite = 64;
constexpr int kScaled = 96;
constexpr short kLastLayer = 8;
constexpr int kScrollStep = 4;

// How one sprite is drawn.
enum class Kind { Key, Flipped, Darker, AlphaMapped, Scaled, DarkerScaled, HalfOpacity, Mapped };

struct Sprite {
    Kind kind;
    Rect src;
    int16_t h;
    int16_t v;
};

RGBAColor Tint(uint16_t r, uint16_t g, uint16_t b, uint16_t a) {
    RGBAColor t;
    t.r = r, t.g = g, t.b = b, t.a = a;
    return t;
}

// The 200 sprites at fixed random places, some of them partly outside the
// picture; each shows a 64 x 64 block of the sheet.
std::vector<Sprite> PlaceSprites(const Rect& sheet) {
    const int columns = (sheet.right - sheet.left) / kSprite;
    const int rows = (sheet.bottom - sheet.top) / kSprite;
    const std::pair<Kind, int> counts[] = {{Kind::Key, 80},         {Kind::Flipped, 20},
                                           {Kind::Darker, 30},      {Kind::AlphaMapped, 20},
                                           {Kind::Scaled, 20},      {Kind::DarkerScaled, 10},
                                           {Kind::HalfOpacity, 10}, {Kind::Mapped, 10}};
    std::mt19937 rng(39);
    std::vector<Sprite> sprites;
    for (const auto& [kind, count] : counts)
        for (int i = 0; i < count; ++i) {
            const int block = int(rng() % unsigned(std::max(columns * rows, 1)));
            const int16_t left = int16_t(sheet.left + block % columns * kSprite);
            const int16_t top = int16_t(sheet.top + block / columns * kSprite);
            sprites.push_back({kind,
                               Rect{top, left, int16_t(top + kSprite), int16_t(left + kSprite)},
                               int16_t(int(rng() % (640 + kSprite)) - kSprite / 2),
                               int16_t(int(rng() % (480 + kSprite)) - kSprite / 2)});
        }
    return sprites;
}

// An 8-bit alpha map over the whole sheet: each 64 x 64 block opaque in the
// middle, fading toward its rim.
PixMapHandle MakeAlphaMap(const Rect& sheet) {
    Rect bounds = sheet;
    PixMapHandle alpha = nullptr;
    CreatePixMap(8, &alpha, &bounds, 0, 1, 0);
    if (!alpha)
        return nullptr;
    for (int v = 0; v < sheet.bottom - sheet.top; ++v)
        for (int h = 0; h < sheet.right - sheet.left; ++h) {
            const double dx = h % kSprite - kSprite / 2 + 0.5, dy = v % kSprite - kSprite / 2 + 0.5;
            const double rim = kSprite / 2 - std::sqrt(dx * dx + dy * dy);
            SetPixelValue(*alpha, h, v, uint32_t(std::clamp(rim * 2, 0.0, 32.0)));
        }
    return alpha;
}

// The game window with the presentation attached, showing buildPMAP.
class PresentWindow {
public:
    explicit PresentWindow(PixMapHandle picture) {
        PlatformSelectBackend(PlatformBackend::SDL);
        if (!PlatformOpenWindow(Rect{0, 0, 480, 640}, "QN frame benchmark"_p))
            return;
        static char token;
        mainWIND = reinterpret_cast<WindowRef>(&token);
        mainRECT = Rect{0, 0, 480, 640};
        APPL.gameWidth = 640;
        APPL.gameHeight = 480;
        buildPMAP = picture;
        buildWORLD = GetPixMapGWorld(buildPMAP);
        DisableVBLSync();
        gameWindowLocked = 1;
        open = QN_BuildGLForWindow(mainWIND) != 0;
    }
    ~PresentWindow() {
        gameWindowLocked = 0;
        if (mainWIND)
            QN_DisposeGLForWindow(mainWIND);
        PlatformCloseWindow();
        mainWIND = nullptr;
        buildPMAP = nullptr;
        buildWORLD = nullptr;
        PlatformSelectBackend(PlatformBackend::Headless);
    }
    bool open = false;
};

class Frame {
public:
    explicit Frame(SampleRoom& room) : room(room), level(room.level) {
        PieceSet* set = level.pset.Size() ? level.pset[0] : nullptr;
        if (!set || !set->pict)
            return;
        sheet = set->pict;
        const Rect bounds = (**sheet).bounds;
        sprites = PlaceSprites(bounds);
        alpha = MakeAlphaMap(bounds);
        Rect picture = {0, 0, 480, 640};
        CreatePixMap(16, &video, &picture, 0, 1, 0);
        ready = alpha && video;
    }
    ~Frame() {
        if (alpha)
            DestroyPixMap(&alpha);
        if (video)
            DestroyPixMap(&video);
    }

    // Back and forth across the room, 4 pixels a frame.
    void Layers() {
        const int last = (bench::kColumns * 32 - bench::kWidth);
        if (x + step < 0 || x + step > last)
            step = -step;
        x += step;
        level.SetXY(short(x), 40);
        for (short layer = 0; layer <= kLastLayer; ++layer)
            level.Draw(layer);
    }

    void Sprites() {
        const Rect clip = {0, 0, 480, 640};
        const RGBAColor darker = Tint(16, 16, 16, 32), plain = Tint(32, 32, 32, 32),
                        half = Tint(32, 32, 32, 16), mapped = Tint(31, 24, 12, 32);
        for (const Sprite& s : sprites) {
            const bool scaled = s.kind == Kind::Scaled || s.kind == Kind::DarkerScaled;
            const int16_t size = int16_t(scaled ? kScaled : kSprite);
            const Rect at = {s.v, s.h, int16_t(s.v + size), int16_t(s.h + size)};
            PixMapHandle dst = room.picture;
            switch (s.kind) {
            case Kind::Key:
            case Kind::Flipped:
                CopySprite(sheet, dst, nullptr, &s.src, &at, &clip, 1, -1, nullptr, nullptr,
                           s.kind == Kind::Flipped, 0, 0, nullptr);
                break;
            case Kind::Scaled:
                ScaleSprite(sheet, dst, nullptr, &s.src, &at, &clip, 1, -1, nullptr, nullptr, 0, 0,
                            0, nullptr);
                break;
            case Kind::DarkerScaled:
                ScaleSpriteRGB(sheet, dst, nullptr, &s.src, &at, &clip, 1, -1, nullptr, &darker, 0,
                               0, 0, nullptr, nullptr, nullptr);
                break;
            default: {
                const RGBAColor* tint = s.kind == Kind::Darker        ? &darker
                                        : s.kind == Kind::HalfOpacity ? &half
                                        : s.kind == Kind::Mapped      ? &mapped
                                                                      : &plain;
                PixMapHandle map = s.kind == Kind::AlphaMapped ? alpha : nullptr;
                CopySpriteRGB(sheet, dst, nullptr, &s.src, &at, &clip, 1, -1, nullptr, tint, 0, 0,
                              0, nullptr, map, nullptr);
            }
            }
        }
    }

    void Video() {
        const Rect all = {0, 0, 480, 640};
        VideoTablePass(room.picture, video, &all, grey.data());
    }

    bool ready = false;

private:
    SampleRoom& room;
    Level& level;
    PixMapHandle sheet = nullptr;
    PixMapHandle alpha = nullptr;
    PixMapHandle video = nullptr;
    std::vector<Sprite> sprites;
    std::vector<unsigned short> grey = bench::GreyTable();
    int x = 0;
    int step = kScrollStep;
};

// Argument: 1 presents each frame to the window.
void BM_Frame(benchmark::State& state) {
    SampleRoom& room = SampleRoom::Get();
    if (!room.ready) {
        state.SkipWithError("the sample data set is missing");
        return;
    }
    const bool present = state.range(0) != 0;
    if (present) {
        if (const std::string reason = bench::WhyNoWindow(); !reason.empty()) {
            state.SkipWithError(reason.c_str());
            return;
        }
    }
    InitScaleTable();
    // The video table's pass reaches the blitter through the engine's links.
    InstallEngineLinks();
    Frame frame(room);
    if (!frame.ready) {
        state.SkipWithError("the sample piece sheet is missing");
        return;
    }
    std::unique_ptr<PresentWindow> window;
    if (present) {
        window = std::make_unique<PresentWindow>(room.picture);
        if (!window->open) {
            window.reset();
            state.SkipWithError("the window or its OpenGL context could not be made");
            return;
        }
    }
    room.level.PrepareTempPmap(1);
    using Clock = std::chrono::steady_clock;
    double parts[4] = {};
    auto add = [](double& part, Clock::time_point from, Clock::time_point to) {
        const double seconds = std::chrono::duration<double>(to - from).count();
        part += seconds;
        return seconds;
    };
    for (auto _ : state) {
        const auto t0 = Clock::now();
        frame.Layers();
        const auto t1 = Clock::now();
        frame.Sprites();
        const auto t2 = Clock::now();
        frame.Video();
        const auto t3 = Clock::now();
        if (present)
            FlushToScreen();
        const auto t4 = Clock::now();
        state.SetIterationTime(add(parts[0], t0, t1) + add(parts[1], t1, t2) +
                               add(parts[2], t2, t3) + add(parts[3], t3, t4));
    }
    const double frames = double(state.iterations());
    auto perFrame = [&](double seconds) { return seconds * 1e3 / frames; };
    state.counters["layers_ms"] = perFrame(parts[0]);
    state.counters["sprites_ms"] = perFrame(parts[1]);
    state.counters["video_ms"] = perFrame(parts[2]);
    state.counters["cpu_ms"] = perFrame(parts[0] + parts[1] + parts[2]);
    if (present) {
        state.counters["present_ms"] = perFrame(parts[3]);
        state.counters["frame_ms"] = perFrame(parts[0] + parts[1] + parts[2] + parts[3]);
    }
}
BENCHMARK(BM_Frame)->ArgName("present")->Arg(0)->Arg(1)->UseManualTime()->Unit(
    benchmark::kMillisecond);

} // namespace
