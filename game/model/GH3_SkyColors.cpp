/*
 * Turns the game clock into a sky. CalcSkyColors looks up the hour's two pictures and time span,
 * then UpdateSkyColors works out how far the clock is into that span and blends the pictures into
 * scenePMAP, either whole or by the few dissolve steps due. The span variables, skyFade,
 * lastSkyFADE and drawnSteps carry the state from call to call. CalcSkyColors must therefore run
 * before UpdateSkyColors when the hour enters a new span.
 */
#include "game/model/GH3_SkyColors.h"

#include <algorithm>

#include "engine/graphics/QN_Ports.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_GameWindowState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/ObjectModel.h"

extern Level mainLEVEL;

int8_t prevSkyNum = 2;
int8_t nextSkyNum = 2;
Time prevSkyTIME;
Time nextSkyTIME;
Time spanSkyTIME;
uint8_t skyFade = 0;
int32_t lastSkyFADE = 0;
Rect skyPICT = {0, 0, 480, 640};
Rect skyRECT = {0, 0, 480, 640};
GradientRGB skyGRAD;
const Time starShowTIME = {18, 10, 0};
const Time starHideTIME = {5, 0, 0};

namespace {

// By the hour: the pictures blended and the span's start and end hours.
struct SkySpan {
    int8_t from, to, start, end;
};
// Where a row's span ends, the next span starts from the picture it ended on (2 to 3, 3 to 0, 0 to
// 1, 1 to 2), so the sky does not jump at the change.
constexpr SkySpan kSpans[24] = {
    {2, 2, 0, 5},   {2, 2, 0, 5},   {2, 2, 0, 5},   {2, 2, 0, 5},   {2, 2, 0, 5},   {2, 3, 5, 6},
    {3, 0, 6, 7},   {0, 0, 7, 16},  {0, 0, 7, 16},  {0, 0, 7, 16},  {0, 0, 7, 16},  {0, 0, 7, 16},
    {0, 0, 7, 16},  {0, 0, 7, 16},  {0, 0, 7, 16},  {0, 0, 7, 16},  {0, 1, 16, 18}, {0, 1, 16, 18},
    {1, 2, 18, 19}, {2, 2, 19, 24}, {2, 2, 19, 24}, {2, 2, 19, 24}, {2, 2, 19, 24}, {2, 2, 19, 24},
};

// Where each of the eight phases starts: column, row.
constexpr int8_t kPhaseStart[8][2] = {{0, 0}, {2, 0}, {1, 1}, {3, 1},
                                      {1, 0}, {3, 0}, {2, 1}, {0, 1}};

// Moving green to the high half leaves five spare bits above each colour field, so one
// multiplication by w (0 to 32) blends all three. Blue going from 0 to 31 at w 16 gives 15; w 32
// gives b exactly. The mask also clears bit 15 of the result.
uint16_t Blend16(uint16_t a, uint16_t b, uint32_t w) {
    const uint32_t a2 = (uint32_t(a & 0x3E0) << 16) | (a & 0xFC1F);
    const uint32_t b2 = (uint32_t(b & 0x3E0) << 16) | (b & 0xFC1F);
    const uint32_t r = (a2 + (((b2 - a2) * w) >> 5)) & 0x03E07C1Fu;
    return uint16_t((r >> 16) | r);
}

// When b is below a the difference wraps, but the cast to 8 bits brings it back: 200 towards 100
// at w 8 gives 175.
uint8_t Blend8(uint8_t a, uint8_t b, uint32_t w) {
    return uint8_t(a + (((uint32_t(b) - uint32_t(a)) * w) >> 5));
}

// The areas of one blend, in each map's pixel coordinates; false when
// nothing is drawn.
struct BlendAreas {
    int32_t aLeft, aTop, bLeft, bTop, dLeft, dTop, width, height;
};

bool FindAreas(PixMapHandle a, PixMapHandle b, PixMapHandle dst, const Rect* rectA,
               const Rect* rectB, const Rect* rectDst, const Rect* clip, BlendAreas* out) {
    if (!a || !b || !dst || !rectA || !rectB || !rectDst || !clip || !(**a).baseAddr ||
        !(**b).baseAddr || !(**dst).baseAddr)
        return false;
    const Rect& ab = (**a).bounds;
    const Rect& bb = (**b).bounds;
    const Rect& db = (**dst).bounds;
    // rectA relative to both sources' origins, rectDst to the destination's.
    int32_t aTop = rectA->top - ab.top - bb.top, aLeft = rectA->left - ab.left - bb.left;
    int32_t aBottom = rectA->bottom - ab.top - bb.top, aRight = rectA->right - ab.left - bb.left;
    int32_t dTop = rectDst->top - db.top, dLeft = rectDst->left - db.left;
    int32_t dBottom = rectDst->bottom - db.top, dRight = rectDst->right - db.left;
    // The blend does not scale, so both rectangles must be the same size.
    if (aBottom - aTop != dBottom - dTop || aRight - aLeft != dRight - dLeft)
        return false;
    const int32_t dw = db.right - db.left, dh = db.bottom - db.top;
    const int32_t cTop = std::max<int32_t>(clip->top - db.top, 0);
    const int32_t cLeft = std::max<int32_t>(clip->left - db.left, 0);
    const int32_t cBottom = std::min<int32_t>(clip->bottom - db.top, dh);
    const int32_t cRight = std::min<int32_t>(clip->right - db.left, dw);
    if (dTop >= cBottom || dBottom <= cTop || dLeft >= cRight || dRight <= cLeft)
        return false;
    // Each edge clipped off the destination is taken off a's area by the same amount, so that a's
    // pixels stay in register with dst.
    if (dTop < cTop)
        aTop += cTop - dTop, dTop = cTop;
    if (dLeft < cLeft)
        aLeft += cLeft - dLeft, dLeft = cLeft;
    if (dBottom > cBottom)
        aBottom -= dBottom - cBottom, dBottom = cBottom;
    if (dRight > cRight)
        aRight -= dRight - cRight, dRight = cRight;
    const int32_t width = dRight - dLeft, height = dBottom - dTop;
    // b is read from the area of that size that ends where rectB ends.
    const int32_t bBottom = rectB->bottom - bb.top, bRight = rectB->right - bb.left;
    const int32_t bTop = bBottom - height, bLeft = bRight - width;
    const int32_t aw = ab.right - ab.left, ah = ab.bottom - ab.top;
    const int32_t bw = bb.right - bb.left, bh = bb.bottom - bb.top;
    // Both sources must hold their areas: nothing is read outside a map.
    if (width <= 0 || height <= 0 || aTop < 0 || aLeft < 0 || aTop + height > ah ||
        aLeft + width > aw || bTop < 0 || bLeft < 0 || bBottom > bh || bRight > bw)
        return false;
    *out = {aLeft, aTop, bLeft, bTop, dLeft, dTop, width, height};
    return true;
}

template <typename Pixel, typename BlendFn>
void BlendSteps(PixMapHandle a, PixMapHandle b, PixMapHandle dst, const BlendAreas& r, int step,
                uint8_t all, BlendFn blend) {
    // Steps run from 1 to 256, and a negative step counts back from the end, so -1 is 256.
    int k = step % 257;
    if (k < 0)
        k += 257;
    if (!all && k == 0)
        return;
    const int last = k - 1;
    const int32_t aRow = PixMapRowBytes(*a), bRow = PixMapRowBytes(*b), dRow = PixMapRowBytes(*dst);
    uint8_t* aBase = PixMapBaseOf(a);
    uint8_t* bBase = PixMapBaseOf(b);
    uint8_t* dBase = PixMapBaseOf(dst);
    // With all, the eight passes cover the eight phases once each. Step 0 then runs s from -8 to
    // -1, all at weight 0, which copies a; step 256 runs at weight 32, which gives b.
    for (int s = all ? last - 7 : last; s <= last; ++s) {
        // s can be negative here, and adding 256 keeps the phase within 0 to 7. Step 129 is s 128:
        // phase 0 at weight 17.
        const int phase = ((s + 256) % 256) % 8;
        const uint32_t w = uint32_t((s + 8) / 8);
        int x = kPhaseStart[phase][0];
        // A phase takes every second row and every fourth pixel, moving two columns over from one
        // of its rows to the next. Phase 0 starts at column 0 in row 0, column 2 in row 2 and
        // column 0 again in row 4. The eight phases together touch each pixel once.
        for (int32_t y = kPhaseStart[phase][1]; y < r.height; y += 2, x = (x + 2) % 4) {
            const Pixel* ap = reinterpret_cast<const Pixel*>(aBase + (r.aTop + y) * aRow) + r.aLeft;
            const Pixel* bp = reinterpret_cast<const Pixel*>(bBase + (r.bTop + y) * bRow) + r.bLeft;
            Pixel* dp = reinterpret_cast<Pixel*>(dBase + (r.dTop + y) * dRow) + r.dLeft;
            for (int32_t h = x; h < r.width; h += 4)
                dp[h] = blend(ap[h], bp[h], w);
        }
    }
}

// The dissolve step k draws: its phase and weight; false when it draws
// nothing (k is 0 modulo 257).
bool StepOf(int k, int* phase, uint32_t* weight) {
    // This arithmetic must match BlendSteps, or StepDrawn would record a different phase or weight
    // from the one drawn.
    k %= 257;
    if (k < 0)
        k += 257;
    if (k == 0)
        return false;
    const int s = k - 1;
    *phase = (s % 256) % 8;
    *weight = uint32_t((s + 8) / 8);
    return true;
}

// What the last stepwise blend drew into each phase of the sky picture: a
// step that would draw the same pixels again is left out, so that a tick
// whose fade has not moved blends nothing.
struct DrawnStep {
    PixMapHandle from = nullptr;
    PixMapHandle to = nullptr;
    PixMapHandle dst = nullptr;
    uint32_t weight = 0;
};
// One record per phase is enough, because a later step of the same phase overwrites exactly the
// same pixels.
DrawnStep drawnSteps[8];

// True when step k of from and to into dst is drawn already; else records
// it as drawn.
bool StepDrawn(PixMapHandle from, PixMapHandle to, PixMapHandle dst, int k) {
    int phase = 0;
    uint32_t weight = 0;
    // A step that draws nothing counts as drawn, so the caller skips it.
    if (!StepOf(k, &phase, &weight))
        return true;
    // A picture blended with itself is the picture, whatever the weight.
    if (from == to)
        weight = 0;
    DrawnStep& drawn = drawnSteps[phase];
    // A cleared record has a null dst and never matches. At night, when both pictures are number
    // 2, each phase is drawn once and then left out.
    if (drawn.dst && drawn.dst == dst && drawn.from == from && drawn.to == to &&
        drawn.weight == weight)
        return true;
    // The step is recorded before it is drawn, so a caller that gets false must draw it.
    drawn = {from, to, dst, weight};
    return false;
}

} // namespace

void ForgetSkySteps() {
    for (DrawnStep& drawn : drawnSteps)
        drawn = DrawnStep{};
}

void BlendSprite(PixMapHandle a, PixMapHandle b, PixMapHandle dst, const Rect* rectA,
                 const Rect* rectB, const Rect* rectDst, const Rect* clip, int step, uint8_t all) {
    BlendAreas r;
    // FindAreas comes first because it rejects null maps before their pixel sizes are read.
    if (!FindAreas(a, b, dst, rectA, rectB, rectDst, clip, &r) || (**a).pixelSize != 16 ||
        (**b).pixelSize != 16 || (**dst).pixelSize != 16)
        return;
    BlendSteps<uint16_t>(a, b, dst, r, step, all, Blend16);
}

void BlendSprite_8(PixMapHandle a, PixMapHandle b, PixMapHandle dst, const Rect* rectA,
                   const Rect* rectB, const Rect* rectDst, const Rect* clip, int step,
                   uint8_t all) {
    BlendAreas r;
    if (!FindAreas(a, b, dst, rectA, rectB, rectDst, clip, &r) || (**a).pixelSize != 8 ||
        (**b).pixelSize != 8 || (**dst).pixelSize != 8)
        return;
    BlendSteps<uint8_t>(a, b, dst, r, step, all, Blend8);
}

void CalcSkyColors() {
    Time now = gameTIME;
    WrapTime(&now);
    // The table has 24 rows, so the hour must be within 0 to 23 by now.
    const SkySpan& span = kSpans[now.hour];
    prevSkyNum = span.from;
    nextSkyNum = span.to;
    // At 17:00 the row {0, 1, 16, 18} gives a span from 16:00 to 18:00, two hours long.
    Time::Set(&prevSkyTIME, span.start, 0, 0);
    Time::Set(&nextSkyTIME, span.end, 0, 0);
    Time::Set(&spanSkyTIME, int8_t(span.end - span.start), 0, 0);
}

void UpdateSkyColors(uint8_t atOnce) {
    Time now = gameTIME;
    WrapTime(&now);
    const Time& end = nextSkyTIME;
    const Time& span = spanSkyTIME;
    // Elapsed time is the span less what is left of it. At 16:30 in the span from 16 to 18 that is
    // 1800 of 7200 seconds, a fade of 64. A span that has already ended would reach 256 at its
    // end, which wraps to 0 in skyFade.
    const uint32_t elapsed =
        (uint32_t(span.second) - (uint32_t(end.second) - uint32_t(now.second))) +
        (uint32_t(span.minute) - (uint32_t(end.minute) - uint32_t(now.minute))) * 60u +
        (uint32_t(span.hour) - (uint32_t(end.hour) - uint32_t(now.hour))) * 3600u;
    const uint32_t length =
        uint32_t(span.hour) * 3600u + uint32_t(span.minute) * 60u + uint32_t(span.second);
    if (length)
        skyFade = uint8_t(elapsed * 256u / length);

    SkyMap& sky = mainLEVEL.skyMap;
    if (atOnce)
        ForgetSkySteps();
    // A sky without four layers does not follow the clock: its one picture is copied when atOnce
    // is set, and other calls do no work.
    if (!sky.fourLayers) {
        if (atOnce && sky.skyPmap[0] && scenePMAP)
            CopyBits(sky.skyPmap[0], scenePMAP, &mainRECT, &mainRECT, srcCopy, nullptr);
        return;
    }
    PixMapHandle from = sky.skyPmap[prevSkyNum & 3];
    PixMapHandle to = sky.skyPmap[nextSkyNum & 3];
    if (atOnce) {
        // This rebuilds the whole picture whatever scenePMAP held; a fade of 0 gives the plain
        // from picture.
        BlendSprite(from, to, scenePMAP, &skyPICT, &skyPICT, &skyRECT, &mainRECT, skyFade, 1);
        if (sky.hasAlpha[0])
            BlendSprite_8(sky.skyAlphaPmap[prevSkyNum & 3], sky.skyAlphaPmap[nextSkyNum & 3],
                          sky.sceneAlpha, &skyPICT, &skyPICT, &skyRECT, &mainRECT, skyFade, 1);
        ShowHideStars();
        return;
    }
    // At most the last eight steps are drawn, one for each phase, since older ones would be
    // painted over: from 100 to 120 the loop runs 113 to 120. When a new span drops the fade from
    // 255 to 0, the loop runs no step and lastSkyFADE restarts at 0.
    lastSkyFADE = std::max<int32_t>(lastSkyFADE, int32_t(skyFade) - 7);
    for (int32_t k = lastSkyFADE; k <= skyFade; ++k)
        if (!StepDrawn(from, to, scenePMAP, int(k)))
            BlendSprite(from, to, scenePMAP, &skyPICT, &skyPICT, &skyRECT, &mainRECT, int(k), 0);
    lastSkyFADE = skyFade;
}

bool StarsOut(const Time& t) {
    // The two tests are joined by "or" because the night crosses midnight: 23:00 passes the second
    // and 04:00 the first.
    return t < starHideTIME || t >= starShowTIME;
}

void ShowStars() {
    for (SpriteGH& star : _STAR) {
        star.on = 1;
        star.tint.a = 32;
        star.animDir = 1;
    }
}

void HideStars() {
    for (SpriteGH& star : _STAR) {
        star.on = 0;
        star.tint.a = 0;
        star.animDir = -1;
    }
}

void ShowHideStars() {
    if (StarsOut(gameTIME)) {
        ShowStars();
        timeINFO.starsShown = 1;
    } else {
        HideStars();
        timeINFO.starsShown = 0;
    }
}
