// Sprite blit speed in destination pixels per second: the engine's copy and
// scale loops, plain and with colour effects (an alpha map, a brightness, a
// colour mapping), each run by turns with a peer doing the same drawing
// (SDL2's own blits of the same sprites, or memcpy of the same rows as the
// ceiling of a plain copy). Every blit draws 128 x 128 pixels into a
// 640 x 480 picture; "speed" is the engine's rate over the peer's.
#include <benchmark/benchmark.h>

#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "bench/Interleaved.h"
#include "engine/blit/QN_GraphicUtils.h"
#include "engine/platform/QN_Offscreen.h"

namespace {

constexpr int kDrawn = 128;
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
    Map(const Map&) = delete;
    PixMapHandle Handle() { return &pointer; }
    std::vector<uint8_t> pixels;
    PixMap map{};
    PixMap* pointer = nullptr;
};

// A round sprite on the key colour: about a fifth of its pixels are left out.
bool Inside(int x, int y, int size) {
    const double dx = x - size / 2 + 0.5, dy = y - size / 2 + 0.5;
    return std::sqrt(dx * dx + dy * dy) < size / 2;
}

// The round sprite, size x size, made once per size.
Map& Sprite16(int size) {
    static std::map<int, Map> sprites;
    auto found = sprites.find(size);
    if (found != sprites.end())
        return found->second;
    Map& m = sprites.try_emplace(size, 16, size, size).first->second;
    auto* p = reinterpret_cast<uint16_t*>(m.pixels.data());
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            p[y * size + x] = Inside(x, y, size) ? uint16_t((x * 977 + y * 131) & 0x7FFE) : kKey16;
    return m;
}

Map& Sprite8() {
    static Map sprite(8, kDrawn, kDrawn);
    static const bool drawn = [] {
        for (int y = 0; y < kDrawn; ++y)
            for (int x = 0; x < kDrawn; ++x)
                sprite.pixels[y * kDrawn + x] =
                    Inside(x, y, kDrawn) ? uint8_t(1 + (x * 7 + y) % 254) : 0;
        return true;
    }();
    (void)drawn;
    return sprite;
}

// The sprite's alpha map: opaque in the middle, fading toward the rim.
Map& Alpha(int size) {
    static std::map<int, Map> maps;
    auto found = maps.find(size);
    if (found != maps.end())
        return found->second;
    Map& m = maps.try_emplace(size, 8, size, size).first->second;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = x - size / 2 + 0.5, dy = y - size / 2 + 0.5;
            const double rim = size / 2 - std::sqrt(dx * dx + dy * dy);
            m.pixels[y * size + x] = uint8_t(std::clamp(rim * 2, 0.0, 32.0));
        }
    return m;
}

// Destinations cycle through a grid of places so caches see a game's
// scattered sprites rather than one hot spot.
Rect Place(int64_t i) {
    constexpr int columns = (kDstWidth - kDrawn) / 37 + 1;
    constexpr int rows = (kDstHeight - kDrawn) / 29 + 1;
    const int x = int(i % columns) * 37, y = int((i / columns) % rows) * 29;
    return Rect{int16_t(y), int16_t(x), int16_t(y + kDrawn), int16_t(x + kDrawn)};
}

SDL_Rect SdlPlace(int64_t i) {
    const Rect r = Place(i);
    return SDL_Rect{r.left, r.top, kDrawn, kDrawn};
}

RGBAColor Tint(uint16_t r, uint16_t g, uint16_t b, uint16_t a) {
    RGBAColor t;
    t.r = r, t.g = g, t.b = b, t.a = a;
    return t;
}

// SDL surfaces over the same pixels: RGB555 with the same colour key.
struct SdlPair {
    explicit SdlPair(int size, bool keyed) {
        src = SDL_CreateRGBSurfaceWithFormatFrom(Sprite16(size).pixels.data(), size, size, 16,
                                                 size * 2, SDL_PIXELFORMAT_RGB555);
        dst = SDL_CreateRGBSurfaceWithFormat(0, kDstWidth, kDstHeight, 16, SDL_PIXELFORMAT_RGB555);
        if (keyed)
            SDL_SetColorKey(src, SDL_TRUE, kKey16);
    }
    ~SdlPair() {
        SDL_FreeSurface(src);
        SDL_FreeSurface(dst);
    }
    SDL_Surface* src = nullptr;
    SDL_Surface* dst = nullptr;
};

const bench::Interleaving kBlits = {16, double(kDrawn) * kDrawn, "pixels"};

// The engine's copy (mode 1 keyed, 0 not) of the 128 x 128 sprite.
auto EngineCopy(Map& dst, int mode) {
    InitScaleTable();
    return [&dst, mode](int64_t i) {
        const Rect src{0, 0, kDrawn, kDrawn};
        const Rect at = Place(i);
        CopySprite(Sprite16(kDrawn).Handle(), dst.Handle(), nullptr, &src, &at, nullptr, mode, -1,
                   nullptr, nullptr, 0, 0, 0, nullptr);
    };
}

// The engine's scale of a size x size sprite to 128 x 128.
auto EngineScale(Map& dst, int size, int mode) {
    InitScaleTable();
    return [&dst, size, mode](int64_t i) {
        const Rect src{0, 0, int16_t(size), int16_t(size)};
        const Rect at = Place(i);
        ScaleSprite(Sprite16(size).Handle(), dst.Handle(), nullptr, &src, &at, nullptr, mode, -1,
                    nullptr, nullptr, 0, 0, 0, nullptr);
    };
}

auto SdlBlit(SdlPair& sdl, bool scaled) {
    return [&sdl, scaled](int64_t i) {
        SDL_Rect at = SdlPlace(i);
        if (scaled)
            SDL_BlitScaled(sdl.src, nullptr, sdl.dst, &at);
        else
            SDL_BlitSurface(sdl.src, nullptr, sdl.dst, &at);
    };
}

// Argument: whether both sides use the colour key.
void BM_CopyVsSdlBlitSurface(benchmark::State& state) {
    const bool keyed = state.range(0) != 0;
    Map dst(16, kDstWidth, kDstHeight);
    SdlPair sdl(kDrawn, keyed);
    bench::Interleave(state, kBlits, EngineCopy(dst, keyed ? 1 : 0), SdlBlit(sdl, false));
}
BENCHMARK(BM_CopyVsSdlBlitSurface)->ArgName("key")->Arg(1)->Arg(0)->UseManualTime();

void BM_KeyCopyVsMemcpy(benchmark::State& state) {
    Map dst(16, kDstWidth, kDstHeight);
    Map peer(16, kDstWidth, kDstHeight);
    const uint8_t* src = Sprite16(kDrawn).pixels.data();
    bench::Interleave(state, kBlits, EngineCopy(dst, 1), [&](int64_t i) {
        const Rect at = Place(i);
        for (int y = 0; y < kDrawn; ++y)
            std::memcpy(peer.pixels.data() + ((at.top + y) * kDstWidth + at.left) * 2,
                        src + y * kDrawn * 2, kDrawn * 2);
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_KeyCopyVsMemcpy)->UseManualTime();

// Arguments: the source size (64: twice as large, 85: about 1.5 times),
// whether the engine keys (mode 1) and whether SDL does.
void BM_ScaleVsSdlBlitScaled(benchmark::State& state) {
    const int size = int(state.range(0));
    Map dst(16, kDstWidth, kDstHeight);
    SdlPair sdl(size, state.range(2) != 0);
    bench::Interleave(state, kBlits, EngineScale(dst, size, state.range(1) ? 1 : 0),
                      SdlBlit(sdl, true));
}
BENCHMARK(BM_ScaleVsSdlBlitScaled)
    ->ArgNames({"src", "key", "sdlKey"})
    ->Args({64, 1, 1})
    ->Args({85, 1, 1})
    ->Args({64, 1, 0})
    ->Args({85, 1, 0})
    ->Args({64, 0, 0})
    ->UseManualTime();

// Colour-effect copies of the keyed sprite, mode 1, beside SDL's keyed blit
// with a colour modulation (its nearest counterpart of a tint). Arguments:
// the tint's r, g, b and a, and whether the alpha map is used.
void BM_CopyRGBVsSdlColorMod(benchmark::State& state) {
    Map dst(16, kDstWidth, kDstHeight);
    const RGBAColor tint = Tint(uint16_t(state.range(0)), uint16_t(state.range(1)),
                                uint16_t(state.range(2)), uint16_t(state.range(3)));
    PixMapHandle alpha = state.range(4) ? Alpha(kDrawn).Handle() : nullptr;
    SdlPair sdl(kDrawn, true);
    SDL_SetSurfaceColorMod(sdl.src, 128, 128, 128);
    bench::Interleave(
        state, kBlits,
        [&](int64_t i) {
            const Rect src{0, 0, kDrawn, kDrawn};
            const Rect at = Place(i);
            CopySpriteRGB(Sprite16(kDrawn).Handle(), dst.Handle(), nullptr, &src, &at, nullptr, 1,
                          -1, nullptr, &tint, 0, 0, 0, nullptr, alpha, nullptr);
        },
        SdlBlit(sdl, false));
}
BENCHMARK(BM_CopyRGBVsSdlColorMod)
    ->ArgNames({"r", "g", "b", "a", "alpha"})
    ->Args({32, 32, 32, 32, 1}) // the alpha map
    ->Args({16, 16, 16, 32, 0}) // darker
    ->Args({48, 48, 48, 32, 0}) // brighter, with the add term
    ->Args({31, 24, 12, 32, 0}) // a colour mapping
    ->Args({32, 32, 32, 16, 0}) // half opacity
    // The time measured is the engine's, and SDL's side takes 10 to 30
    // times as long: a short minimum keeps a run within seconds.
    ->MinTime(0.02)
    ->UseManualTime();

// The alpha-map copy beside SDL's per-pixel alpha: an ARGB8888 sprite
// whose alpha channel holds the same opacities, blended onto RGB555.
void BM_AlphaCopyVsSdlPerPixelAlpha(benchmark::State& state) {
    Map dst(16, kDstWidth, kDstHeight);
    const RGBAColor tint = Tint(32, 32, 32, 32);
    SdlPair sdl(kDrawn, false);
    SDL_Surface* argb =
        SDL_CreateRGBSurfaceWithFormat(0, kDrawn, kDrawn, 32, SDL_PIXELFORMAT_ARGB8888);
    const auto* from = reinterpret_cast<const uint16_t*>(Sprite16(kDrawn).pixels.data());
    auto* to = static_cast<uint32_t*>(argb->pixels);
    for (int y = 0; y < kDrawn; ++y)
        for (int x = 0; x < kDrawn; ++x) {
            const uint16_t p = from[y * kDrawn + x];
            const uint32_t a = p == kKey16 ? 0 : Alpha(kDrawn).pixels[y * kDrawn + x] * 255u / 32u;
            const uint32_t r = (p >> 10 & 31) * 255 / 31, g = (p >> 5 & 31) * 255 / 31,
                           b = (p & 31) * 255 / 31;
            to[y * (argb->pitch / 4) + x] = a << 24 | r << 16 | g << 8 | b;
        }
    SDL_SetSurfaceBlendMode(argb, SDL_BLENDMODE_BLEND);
    bench::Interleave(
        state, kBlits,
        [&](int64_t i) {
            const Rect src{0, 0, kDrawn, kDrawn};
            const Rect at = Place(i);
            CopySpriteRGB(Sprite16(kDrawn).Handle(), dst.Handle(), nullptr, &src, &at, nullptr, 1,
                          -1, nullptr, &tint, 0, 0, 0, nullptr, Alpha(kDrawn).Handle(), nullptr);
        },
        [&](int64_t i) {
            SDL_Rect at = SdlPlace(i);
            SDL_BlitSurface(argb, nullptr, sdl.dst, &at);
        });
    SDL_FreeSurface(argb);
}
BENCHMARK(BM_AlphaCopyVsSdlPerPixelAlpha)->UseManualTime();

// Colour-effect scales of the keyed sprite to 128 x 128 beside SDL's
// unkeyed stretch, its fastest. Arguments: the source size, the tint's
// r, g, b and a, and whether the alpha map is used.
void BM_ScaleRGBVsSdlBlitScaled(benchmark::State& state) {
    const int size = int(state.range(0));
    Map dst(16, kDstWidth, kDstHeight);
    const RGBAColor tint = Tint(uint16_t(state.range(1)), uint16_t(state.range(2)),
                                uint16_t(state.range(3)), uint16_t(state.range(4)));
    PixMapHandle alpha = state.range(5) ? Alpha(size).Handle() : nullptr;
    SdlPair sdl(size, false);
    InitScaleTable();
    bench::Interleave(
        state, kBlits,
        [&](int64_t i) {
            const Rect src{0, 0, int16_t(size), int16_t(size)};
            const Rect at = Place(i);
            ScaleSpriteRGB(Sprite16(size).Handle(), dst.Handle(), nullptr, &src, &at, nullptr, 1,
                           -1, nullptr, &tint, 0, 0, 0, nullptr, alpha, nullptr);
        },
        SdlBlit(sdl, true));
}
BENCHMARK(BM_ScaleRGBVsSdlBlitScaled)
    ->ArgNames({"src", "r", "g", "b", "a", "alpha"})
    ->Args({64, 16, 16, 16, 32, 0}) // darker
    ->Args({85, 16, 16, 16, 32, 0})
    ->Args({64, 16, 16, 16, 32, 1}) // darker through the alpha map
    ->Args({85, 16, 16, 16, 32, 1})
    ->Args({85, 32, 32, 32, 16, 0}) // half opacity
    ->Args({64, 32, 32, 32, 16, 0})
    ->Args({64, 31, 24, 12, 32, 0}) // a colour mapping
    ->Args({85, 31, 24, 12, 32, 0})
    ->Args({64, 48, 48, 48, 32, 0}) // brighter, with the add term
    ->UseManualTime();

// Loops with no SDL counterpart, timed alone: a colour lookup and an 8-bit
// translucent copy.
void BM_Copy16Lookup(benchmark::State& state) {
    Map dst(16, kDstWidth, kDstHeight);
    std::vector<uint16_t> table(32768);
    for (size_t v = 0; v < table.size(); ++v)
        table[v] = uint16_t((v * 7) & 0x7FFE);
    const Rect src{0, 0, kDrawn, kDrawn};
    int64_t i = 0;
    for (auto _ : state) {
        const Rect at = Place(i++);
        CopySprite(Sprite16(kDrawn).Handle(), dst.Handle(), nullptr, &src, &at, nullptr, 1, -1,
                   table.data(), nullptr, 0, 0, 0, nullptr);
    }
    state.counters["pixels"] =
        benchmark::Counter(double(kDrawn) * kDrawn * double(i), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Copy16Lookup);

void BM_Copy8Trans(benchmark::State& state) {
    Map dst(8, kDstWidth, kDstHeight);
    std::vector<uint8_t> trans(65536);
    for (size_t v = 0; v < trans.size(); ++v)
        trans[v] = uint8_t(((v >> 8) + (v & 0xFF)) / 2);
    const Rect src{0, 0, kDrawn, kDrawn};
    int64_t i = 0;
    for (auto _ : state) {
        const Rect at = Place(i++);
        CopySprite(Sprite8().Handle(), dst.Handle(), nullptr, &src, &at, nullptr, 1, -1, nullptr,
                   trans.data(), 0, 0, 0, nullptr);
    }
    state.counters["pixels"] =
        benchmark::Counter(double(kDrawn) * kDrawn * double(i), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Copy8Trans);

} // namespace
