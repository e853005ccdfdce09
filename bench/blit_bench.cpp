// Sprite blit speed in destination pixels per second: the engine's copy and
// scale loops, plain and with colour effects (an alpha map, a brightness, a
// colour mapping), beside SDL2's own blits of the same sprites, and memcpy
// of the same bytes as the ceiling of a plain copy.
#include <benchmark/benchmark.h>

#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/blit/QN_GraphicUtils.h"
#include "engine/platform/QN_Offscreen.h"

namespace {

constexpr int kSprite = 64;
constexpr int kDstWidth = 640;
constexpr int kDstHeight = 480;
constexpr uint16_t kKey16 = 0x7FFF;

// A pixel map over caller-owned pixels.
struct Map {
    Map(int depth, int width, int height)
        : pixels(static_cast<size_t>(width) * height * (depth / 8)) {
        map.baseAddr = reinterpret_cast<Ptr>(pixels.data());
        map.rowBytes = static_cast<uint16_t>(0x8000 | (width * (depth / 8)));
        map.bounds = Rect{0, 0, int16_t(height), int16_t(width)};
        map.pixelSize = int16_t(depth);
        pointer = &map;
    }
    PixMapHandle Handle() { return &pointer; }
    std::vector<uint8_t> pixels;
    PixMap map{};
    PixMap* pointer = nullptr;
};

// A round sprite on the key colour: about a fifth of its pixels are left out.
bool Inside(int x, int y) {
    const double dx = x - kSprite / 2 + 0.5, dy = y - kSprite / 2 + 0.5;
    return std::sqrt(dx * dx + dy * dy) < kSprite / 2;
}

Map& Sprite16() {
    static Map sprite = [] {
        Map m(16, kSprite, kSprite);
        auto* p = reinterpret_cast<uint16_t*>(m.pixels.data());
        for (int y = 0; y < kSprite; ++y)
            for (int x = 0; x < kSprite; ++x)
                p[y * kSprite + x] = Inside(x, y) ? uint16_t((x * 977 + y * 131) & 0x7FFE) : kKey16;
        return m;
    }();
    return sprite;
}

Map& Sprite8() {
    static Map sprite = [] {
        Map m(8, kSprite, kSprite);
        for (int y = 0; y < kSprite; ++y)
            for (int x = 0; x < kSprite; ++x)
                m.pixels[y * kSprite + x] = Inside(x, y) ? uint8_t(1 + (x * 7 + y) % 254) : 0;
        return m;
    }();
    return sprite;
}

// Destinations cycle through a grid of places so caches see a game's
// scattered sprites rather than one hot spot.
Rect Place(int i, int width, int height) {
    const int columns = (kDstWidth - width) / 37 + 1;
    const int rows = (kDstHeight - height) / 29 + 1;
    const int x = (i % columns) * 37, y = ((i / columns) % rows) * 29;
    return Rect{int16_t(y), int16_t(x), int16_t(y + height), int16_t(x + width)};
}

// Draws width x height pixels at the next place each iteration and reports
// the pixels drawn.
template <class Draw> void DrawEach(benchmark::State& state, int width, int height, Draw draw) {
    int i = 0;
    for (auto _ : state)
        draw(Place(i++, width, height));
    state.counters["pixels"] =
        benchmark::Counter(static_cast<double>(int64_t(width) * height) * state.iterations(),
                           benchmark::Counter::kIsRate);
}

void BM_Copy16Key(benchmark::State& state) {
    InitScaleTable();
    Map dst(16, kDstWidth, kDstHeight);
    const PixMapHandle sprite = Sprite16().Handle();
    const Rect src{0, 0, kSprite, kSprite};
    DrawEach(state, kSprite, kSprite, [&](const Rect& at) {
        CopySprite(sprite, dst.Handle(), nullptr, &src, &at, nullptr, 1, -1, nullptr, nullptr, 0, 0,
                   0, nullptr);
    });
    benchmark::DoNotOptimize(dst.pixels.data());
}
BENCHMARK(BM_Copy16Key);

void BM_Copy16Lookup(benchmark::State& state) {
    Map dst(16, kDstWidth, kDstHeight);
    std::vector<uint16_t> table(32768);
    for (size_t v = 0; v < table.size(); ++v)
        table[v] = uint16_t((v * 7) & 0x7FFE);
    const PixMapHandle sprite = Sprite16().Handle();
    const Rect src{0, 0, kSprite, kSprite};
    DrawEach(state, kSprite, kSprite, [&](const Rect& at) {
        CopySprite(sprite, dst.Handle(), nullptr, &src, &at, nullptr, 1, -1, table.data(), nullptr,
                   0, 0, 0, nullptr);
    });
    benchmark::DoNotOptimize(dst.pixels.data());
}
BENCHMARK(BM_Copy16Lookup);

void BM_Scale16(benchmark::State& state) {
    InitScaleTable();
    const int size = static_cast<int>(state.range(0));
    Map dst(16, kDstWidth, kDstHeight);
    const PixMapHandle sprite = Sprite16().Handle();
    const Rect src{0, 0, kSprite, kSprite};
    DrawEach(state, size, size, [&](const Rect& at) {
        ScaleSprite(sprite, dst.Handle(), nullptr, &src, &at, nullptr, 1, -1, nullptr, nullptr, 0,
                    0, 0, nullptr);
    });
    benchmark::DoNotOptimize(dst.pixels.data());
}
BENCHMARK(BM_Scale16)->Arg(kSprite * 2)->Arg(kSprite / 2);

void BM_Copy8Trans(benchmark::State& state) {
    Map dst(8, kDstWidth, kDstHeight);
    std::vector<uint8_t> trans(65536);
    for (size_t v = 0; v < trans.size(); ++v)
        trans[v] = uint8_t(((v >> 8) + (v & 0xFF)) / 2);
    const PixMapHandle sprite = Sprite8().Handle();
    const Rect src{0, 0, kSprite, kSprite};
    DrawEach(state, kSprite, kSprite, [&](const Rect& at) {
        CopySprite(sprite, dst.Handle(), nullptr, &src, &at, nullptr, 1, -1, nullptr, trans.data(),
                   0, 0, 0, nullptr);
    });
    benchmark::DoNotOptimize(dst.pixels.data());
}
BENCHMARK(BM_Copy8Trans);

// The sprite's alpha map: opaque in the middle, fading toward the rim.
Map& Alpha() {
    static Map alpha = [] {
        Map m(8, kSprite, kSprite);
        for (int y = 0; y < kSprite; ++y)
            for (int x = 0; x < kSprite; ++x) {
                const double dx = x - kSprite / 2 + 0.5, dy = y - kSprite / 2 + 0.5;
                const double rim = kSprite / 2 - std::sqrt(dx * dx + dy * dy);
                m.pixels[y * kSprite + x] = uint8_t(std::clamp(rim * 2, 0.0, 32.0));
            }
        return m;
    }();
    return alpha;
}

RGBAColor Tint(uint16_t r, uint16_t g, uint16_t b, uint16_t a) {
    RGBAColor t;
    t.r = r, t.g = g, t.b = b, t.a = a;
    return t;
}

// Colour-effect copies of the keyed sprite, mode 1. Arguments: the tint's
// r, g, b and a, and whether the alpha map is used.
void BM_CopyRGB16(benchmark::State& state) {
    Map dst(16, kDstWidth, kDstHeight);
    const RGBAColor tint = Tint(uint16_t(state.range(0)), uint16_t(state.range(1)),
                                uint16_t(state.range(2)), uint16_t(state.range(3)));
    PixMapHandle alpha = state.range(4) ? Alpha().Handle() : nullptr;
    const PixMapHandle sprite = Sprite16().Handle();
    const Rect src{0, 0, kSprite, kSprite};
    DrawEach(state, kSprite, kSprite, [&](const Rect& at) {
        CopySpriteRGB(sprite, dst.Handle(), nullptr, &src, &at, nullptr, 1, -1, nullptr, &tint, 0,
                      0, 0, nullptr, alpha, nullptr);
    });
    benchmark::DoNotOptimize(dst.pixels.data());
}
BENCHMARK(BM_CopyRGB16)
    ->ArgNames({"r", "g", "b", "a", "alpha"})
    ->Args({32, 32, 32, 32, 0})  // no effect: the plain slot
    ->Args({32, 32, 32, 32, 1})  // the alpha map
    ->Args({16, 16, 16, 32, 0})  // darker
    ->Args({48, 48, 48, 32, 0})  // brighter, with the add term
    ->Args({16, 16, 16, 32, 1})  // darker through the alpha map
    ->Args({31, 24, 12, 32, 0})  // a colour mapping
    ->Args({32, 32, 32, 16, 0}); // half opacity

// Scaled twice as large, darker, with and without the alpha map.
void BM_ScaleRGB16(benchmark::State& state) {
    InitScaleTable();
    Map dst(16, kDstWidth, kDstHeight);
    const RGBAColor tint = Tint(16, 16, 16, 32);
    PixMapHandle alpha = state.range(0) ? Alpha().Handle() : nullptr;
    const PixMapHandle sprite = Sprite16().Handle();
    const Rect src{0, 0, kSprite, kSprite};
    DrawEach(state, kSprite * 2, kSprite * 2, [&](const Rect& at) {
        ScaleSpriteRGB(sprite, dst.Handle(), nullptr, &src, &at, nullptr, 1, -1, nullptr, &tint, 0,
                       0, 0, nullptr, alpha, nullptr);
    });
    benchmark::DoNotOptimize(dst.pixels.data());
}
BENCHMARK(BM_ScaleRGB16)->ArgName("alpha")->Arg(0)->Arg(1);

// SDL surfaces over the same pixels: RGB555 with the same colour key.
struct SdlPair {
    SdlPair() {
        src = SDL_CreateRGBSurfaceWithFormatFrom(Sprite16().pixels.data(), kSprite, kSprite, 16,
                                                 kSprite * 2, SDL_PIXELFORMAT_RGB555);
        dst = SDL_CreateRGBSurfaceWithFormat(0, kDstWidth, kDstHeight, 16, SDL_PIXELFORMAT_RGB555);
    }
    ~SdlPair() {
        SDL_FreeSurface(src);
        SDL_FreeSurface(dst);
    }
    SDL_Surface* src = nullptr;
    SDL_Surface* dst = nullptr;
};

// SDL_BlitSurface (or, with scaled, SDL_BlitScaled) of src onto dst at the
// next place each iteration, drawn size x size.
void SdlBlitEach(benchmark::State& state, SDL_Surface* src, SDL_Surface* dst, int size,
                 bool scaled) {
    DrawEach(state, size, size, [&](const Rect& r) {
        SDL_Rect at{r.left, r.top, r.right - r.left, r.bottom - r.top};
        if (scaled)
            SDL_BlitScaled(src, nullptr, dst, &at);
        else
            SDL_BlitSurface(src, nullptr, dst, &at);
    });
    benchmark::DoNotOptimize(dst->pixels);
}

void BM_SdlBlitSurfaceKey(benchmark::State& state) {
    SdlPair sdl;
    SDL_SetColorKey(sdl.src, SDL_TRUE, kKey16);
    SdlBlitEach(state, sdl.src, sdl.dst, kSprite, false);
}
BENCHMARK(BM_SdlBlitSurfaceKey);

// SDL's nearest counterpart of the darker copy: the keyed sprite with its
// colour modulated by one half.
void BM_SdlBlitSurfaceKeyColorMod(benchmark::State& state) {
    SdlPair sdl;
    SDL_SetColorKey(sdl.src, SDL_TRUE, kKey16);
    SDL_SetSurfaceColorMod(sdl.src, 128, 128, 128);
    SdlBlitEach(state, sdl.src, sdl.dst, kSprite, false);
}
BENCHMARK(BM_SdlBlitSurfaceKeyColorMod);

// SDL's counterpart of the alpha-map copy: an ARGB8888 sprite whose alpha
// channel holds the same opacities, blended onto RGB555.
void BM_SdlBlitPerPixelAlpha(benchmark::State& state) {
    SdlPair sdl;
    SDL_Surface* argb =
        SDL_CreateRGBSurfaceWithFormat(0, kSprite, kSprite, 32, SDL_PIXELFORMAT_ARGB8888);
    const auto* from = reinterpret_cast<const uint16_t*>(Sprite16().pixels.data());
    auto* to = static_cast<uint32_t*>(argb->pixels);
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x) {
            const uint16_t p = from[y * kSprite + x];
            const uint32_t a = p == kKey16 ? 0 : Alpha().pixels[y * kSprite + x] * 255u / 32u;
            const uint32_t r = (p >> 10 & 31) * 255 / 31, g = (p >> 5 & 31) * 255 / 31,
                           b = (p & 31) * 255 / 31;
            to[y * (argb->pitch / 4) + x] = a << 24 | r << 16 | g << 8 | b;
        }
    SDL_SetSurfaceBlendMode(argb, SDL_BLENDMODE_BLEND);
    SdlBlitEach(state, argb, sdl.dst, kSprite, false);
    SDL_FreeSurface(argb);
}
BENCHMARK(BM_SdlBlitPerPixelAlpha);

// With the key (the same work as the engine's mode 1) and without it, SDL's
// fastest stretch.
void BM_SdlBlitScaled(benchmark::State& state) {
    SdlPair sdl;
    const int size = static_cast<int>(state.range(0));
    if (state.range(1))
        SDL_SetColorKey(sdl.src, SDL_TRUE, kKey16);
    SdlBlitEach(state, sdl.src, sdl.dst, size, true);
}
BENCHMARK(BM_SdlBlitScaled)
    ->ArgNames({"size", "key"})
    ->Args({kSprite * 2, 1})
    ->Args({kSprite / 2, 1})
    ->Args({kSprite * 2, 0})
    ->Args({kSprite / 2, 0});

void BM_Memcpy(benchmark::State& state) {
    Map dst(16, kDstWidth, kDstHeight);
    const uint8_t* src = Sprite16().pixels.data();
    DrawEach(state, kSprite, kSprite, [&](const Rect& at) {
        for (int y = 0; y < kSprite; ++y)
            std::memcpy(dst.pixels.data() + ((at.top + y) * kDstWidth + at.left) * 2,
                        src + y * kSprite * 2, kSprite * 2);
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_Memcpy);

} // namespace
