// Clipping free rectangles and scan-converting them: which pixels a quad
// covers, which texels it shows, the key colour, the shadow, the clip
// cache, and a comparison with a per-pixel reference over random quads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/QN_ApplInfo.h"
#include "game/model/GH3_FreeRect.h"

namespace {

constexpr uint16_t kBlank = 0x1111;

// A 16-bit picture of w by h pixels, every pixel kBlank.
struct Picture {
    Picture(int width, int height) : w(width), h(height), pixels(size_t(width) * height, kBlank) {}
    uint16_t at(int x, int y) const { return pixels[size_t(y) * w + x]; }
    void* base() { return pixels.data(); }
    uint32_t rowBytes() const { return uint32_t(w * 2); }
    int w, h;
    std::vector<uint16_t> pixels;
};

// A texture whose texel (x, y) holds x + 64 * y (never the key colour).
struct Texture : Picture {
    Texture(int width, int height) : Picture(width, height) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[size_t(y) * width + x] = uint16_t(x + 64 * y);
    }
    void bind(FreeRect* r) {
        r->textureBase = base();
        r->textureRowBytes = rowBytes();
        r->textureWidth = int16_t(w);
        r->textureHeight = int16_t(h);
    }
};

class FreeRectRaster : public ::testing::Test {
protected:
    void SetUp() override {
        savedDepth = APPL.gameDepth;
        APPL.gameDepth = 16;
    }
    void TearDown() override { APPL.gameDepth = savedDepth; }

    // The rectangle that holds every pixel that is not kBlank (empty: all 0).
    static Rect Drawn(const Picture& p) {
        Rect b = {32767, 32767, -32768, -32768};
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
                if (p.at(x, y) != kBlank) {
                    b.top = std::min<int16_t>(b.top, int16_t(y));
                    b.left = std::min<int16_t>(b.left, int16_t(x));
                    b.bottom = std::max<int16_t>(b.bottom, int16_t(y + 1));
                    b.right = std::max<int16_t>(b.right, int16_t(x + 1));
                }
        return b.top > b.bottom ? Rect{0, 0, 0, 0} : b;
    }
    static int Count(const Picture& p) {
        int n = 0;
        for (uint16_t v : p.pixels)
            n += v != kBlank;
        return n;
    }

    int8_t savedDepth = 0;
};

void ExpectRect(const Rect& r, int top, int left, int bottom, int right) {
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.bottom, bottom);
    EXPECT_EQ(r.right, right);
}

} // namespace

TEST(FreeRectSetup, CentredCornersAndTexturesAndBounds) {
    FreeRect r;
    CenterFreeRect(&r, 0, 0, 5, 5);
    ExpectRect(r.GetBounds(), -2, -2, 3, 3);
    CenterFreeRect(&r, 0, 0, -5, 5); // the half is truncated toward zero
    EXPECT_EQ(r.GetBounds().left, 2);
    SetFreeRect(&r, 10, 20, 30, 40);
    ExpectRect(r.GetDrawVertexBounds(), 20, 10, 40, 30);
    SetFreeRectCorn(&r, 2, 50, 60);
    EXPECT_EQ(r.cornerH[2], 50 * 256);
    EXPECT_EQ(r.vertices[2].v, 60);
    SetFreeRectCorn(&r, 4, 0, 0); // no such corner: nothing changes
    EXPECT_EQ(r.vertices[2].h, 50);
    StartFreeRect(&r, 7, 9);
    EXPECT_EQ(r.pivotH, 7 * 256);
    EXPECT_EQ(r.pivotV, 9 * 256);
    SetTextureRect2(&r, 19, 0, -1, 10); // mirrored
    EXPECT_EQ(r.vertices[0].textureH, 19);
    EXPECT_EQ(r.vertices[1].textureH, -1);
    EXPECT_EQ(r.vertices[2].textureV, 10);
}

TEST(FreeRectSetup, WholeDegreeRotation) {
    FreeRect r;
    r.scale = 65536;
    SetFreeRect(&r, 0, 0, 20, 10);
    StartFreeRect(&r, 10, 5);
    RotateFreeRect(&r, short(90));
    ExpectRect(r.GetDrawVertexBounds(), -5, 5, 15, 15);
    // Corner 0 (top-left) turns clockwise to the top right.
    EXPECT_EQ(r.vertices[0].h, 15);
    EXPECT_EQ(r.vertices[0].v, -5);
    EXPECT_FLOAT_EQ(r.angle, 90.0f);
    // Angles outside 0-359 wrap before the tables are read.
    for (short a : {short(-270), short(450), short(32767)}) {
        FreeRect w = r;
        RotateFreeRect(&w, a);
        const int expected = ((a % 360) + 360) % 360;
        FreeRect ref = r;
        RotateFreeRect(&ref, short(expected));
        EXPECT_EQ(w.vertices[0].h, ref.vertices[0].h) << a;
        EXPECT_EQ(w.vertices[0].v, ref.vertices[0].v) << a;
    }
    // The constructed scale 65535 at 0 degrees: 20 right of the pivot lands at 19.
    FreeRect s;
    SetFreeRect(&s, 80, 0, 120, 10);
    StartFreeRect(&s, 100, 0);
    RotateFreeRect(&s, short(0));
    EXPECT_EQ(s.vertices[0].h, 80);
    EXPECT_EQ(s.vertices[1].h, 119);
}

TEST_F(FreeRectRaster, AxisAlignedQuadCoversExactlyItsPixels) {
    struct Case {
        Rect clip;
        int vertices;
        Rect drawn;
    } cases[] = {
        {{0, 0, 440, 640}, 4, {20, 10, 40, 30}},
        {{0, 0, 30, 25}, 4, {20, 10, 30, 25}}, // bounds inclusive: h 25 and v 30 kept
    };
    for (const Case& c : cases) {
        Picture dst(64, 64);
        Texture tex(20, 20);
        FreeRect r;
        SetFreeRect(&r, 10, 20, 30, 40);
        SetTextureRect(&r, Rect{0, 0, 20, 20});
        tex.bind(&r);
        TextureFreeRect(dst.base(), dst.rowBytes(), &r, &c.clip, 0, nullptr);
        EXPECT_EQ(r.clippedCount, c.vertices);
        const Rect d = Drawn(dst);
        ExpectRect(d, c.drawn.top, c.drawn.left, c.drawn.bottom, c.drawn.right);
        EXPECT_EQ(Count(dst), (d.bottom - d.top) * (d.right - d.left));
    }
}

TEST_F(FreeRectRaster, TextureStepsFollowTheTextureRectangle) {
    struct Case {
        const char* name;
        Rect texture;        // (top, left, bottom, right) of the texture
        int textureW;        // the texture picture's width
        int (*texel)(int k); // the texel column shown at pixel 10 + k
        int (*row)(int r);   // the texel row shown at row 20 + r
    } cases[] = {
        {"same size, step 256",
         {0, 0, 20, 20},
         20,
         [](int k) { return k; },
         [](int r) { return r; }},
        {"twice the size, step 128",
         {0, 0, 10, 10},
         10,
         [](int k) { return k / 2; },
         [](int r) { return r / 2; }},
        {"mirrored, step -1",
         {0, 20, 20, 0},
         21,
         [](int k) { return 20 - k; },
         [](int r) { return r; }},
    };
    for (const Case& c : cases) {
        Picture dst(64, 64);
        Texture tex(c.textureW, 20);
        FreeRect r;
        SetFreeRect(&r, 10, 20, 30, 40);
        SetTextureRect2(&r, c.texture.left, c.texture.top, c.texture.right, c.texture.bottom);
        tex.bind(&r);
        const Rect clip = {0, 0, 64, 64};
        TextureFreeRect(dst.base(), dst.rowBytes(), &r, &clip, 0, nullptr);
        for (int row = 0; row < 20; ++row)
            for (int k = 0; k < 20; ++k)
                ASSERT_EQ(dst.at(10 + k, 20 + row), c.texel(k) + 64 * c.row(row))
                    << c.name << " at " << k << ", " << row;
    }
}

TEST_F(FreeRectRaster, KeyColourAndShadow) {
    Picture tex(4, 4);
    for (uint16_t& t : tex.pixels)
        t = 0x7FFF;
    tex.pixels[0] = 0x1234; // texel (0, 0) only is not the key
    const Rect clip = {0, 0, 16, 16};
    auto quad = [&](FreeRect* r) {
        SetFreeRect(r, 0, 0, 4, 4);
        SetTextureRect(r, Rect{0, 0, 4, 4});
        r->textureBase = tex.base();
        r->textureRowBytes = tex.rowBytes();
    };
    for (uint8_t mode : {uint8_t(0), uint8_t(1), uint8_t(2)}) {
        Picture dst(16, 16);
        FreeRect r;
        quad(&r);
        TextureFreeRect(dst.base(), dst.rowBytes(), &r, &clip, mode, nullptr);
        const int expected[] = {16, 1, 0};
        EXPECT_EQ(Count(dst), expected[mode]) << int(mode);
    }
    Picture dst(16, 16);
    for (uint16_t& p : dst.pixels)
        p = 0x7FFF;
    FreeRect r;
    quad(&r);
    ShadowFreeRect(dst.base(), dst.rowBytes(), &r, &clip, 1, nullptr);
    EXPECT_EQ(dst.at(0, 0), 0x3DEF);
    EXPECT_EQ(dst.at(1, 0), 0x7FFF); // under a key texel
    ShadowFreeRect(dst.base(), dst.rowBytes(), &r, &clip, 0, nullptr);
    EXPECT_EQ(dst.at(0, 0), 0x3DEF); // mode 0 draws nothing
}

TEST_F(FreeRectRaster, ClippingAddsVerticesAndOrientationMatters) {
    FreeRect r;
    r.scale = 65536;
    SetFreeRect(&r, 0, 10, 40, 30); // turned, one corner lies left of the clip
    StartFreeRect(&r, 20, 20);
    RotateFreeRect(&r, 20.0f);
    const Rect clip = {0, 0, 100, 100};
    ClipFreeRect(&r, &clip);
    EXPECT_EQ(r.clippedCount, 5);
    EXPECT_EQ(r.clipIdentity, &clip);

    FreeRect d;
    d.scale = 65536;
    SetFreeRect(&d, 0, 0, 40, 40);
    StartFreeRect(&d, 20, 20);
    RotateFreeRect(&d, 45.0f);
    const Rect small = {5, 5, 35, 35};
    ClipFreeRect(&d, &small);
    EXPECT_EQ(d.clippedCount, 8);

    // Corners 1 and 3 exchanged: the vertices run counter-clockwise.
    Picture dst(64, 64);
    Texture tex(20, 20);
    FreeRect ccw;
    SetFreeRect(&ccw, 10, 20, 30, 40);
    std::swap(ccw.vertices[1], ccw.vertices[3]);
    tex.bind(&ccw);
    const Rect all = {0, 0, 64, 64};
    TextureFreeRect(dst.base(), dst.rowBytes(), &ccw, &all, 0, nullptr);
    EXPECT_EQ(Count(dst), 0);

    // A null clip keeps the polygon as it was.
    ClipFreeRect(&d, nullptr);
    EXPECT_EQ(d.clippedCount, 8);
    EXPECT_EQ(d.clipIdentity, &small);
}

TEST_F(FreeRectRaster, ThePolygonIsCachedByTheClipAddress) {
    Texture tex(20, 20);
    FreeRect r;
    SetFreeRect(&r, 10, 20, 30, 40);
    SetTextureRect(&r, Rect{0, 0, 20, 20});
    tex.bind(&r);
    Rect clip = {0, 0, 64, 64};
    Picture first(64, 64);
    TextureFreeRect(first.base(), first.rowBytes(), &r, &clip, 0, nullptr);
    clip = Rect{0, 0, 30, 20}; // changed in place: the cache does not see it
    Picture second(64, 64);
    TextureFreeRect(second.base(), second.rowBytes(), &r, &clip, 0, nullptr);
    EXPECT_EQ(Drawn(second).right, 30);
    OffsetFreeRect(&r, 0, 0); // any geometry change clips again
    Picture third(64, 64);
    TextureFreeRect(third.base(), third.rowBytes(), &r, &clip, 0, nullptr);
    EXPECT_EQ(Drawn(third).right, 20);
    EXPECT_EQ(Drawn(third).bottom, 30);
}

TEST_F(FreeRectRaster, EightBitFillsStayInTheClip) {
    std::vector<uint8_t> dst(64 * 64, 0);
    FreeRect r;
    r.scale = 65536;
    SetFreeRect(&r, 10, 10, 50, 40);
    StartFreeRect(&r, 30, 25);
    RotateFreeRect(&r, short(30));
    const Rect clip = {12, 12, 40, 45};
    FillPolygon(dst.data(), 64, &r, &clip, 7);
    int filled = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (dst[size_t(y) * 64 + x]) {
                ++filled;
                ASSERT_TRUE(x >= clip.left && x <= clip.right && y >= clip.top && y < clip.bottom)
                    << x << ", " << y;
            }
    EXPECT_GT(filled, 400);
    std::vector<uint8_t> fill(64 * 64, 0);
    FillFreeRect(fill.data(), 64, &r, 9); // the polygon as last clipped
    int same = 0;
    for (size_t i = 0; i < fill.size(); ++i)
        same += fill[i] && dst[i];
    EXPECT_GT(same, filled * 9 / 10);
}

// The reference: a pixel whose centre lies more than 2.5 pixels inside the
// quad (and inside the clip) must be drawn, one further than 1.5 pixels
// outside must not (spans leave out their right end, and a clipped vertex
// is truncated to a whole pixel), and each drawn pixel shows a texel within 3.5 of the
// one the quad's affine map puts under its centre (the walk starts each
// span at a whole pixel, and clipped vertices are whole pixels).
TEST_F(FreeRectRaster, RandomQuadsMatchAPerPixelReference) {
    std::mt19937 random(1234);
    auto uniform = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    for (int trial = 0; trial < 200; ++trial) {
        const int w = uniform(4, 40), h = uniform(4, 40);
        Texture tex(w, h);
        FreeRect r;
        r.scale = 65536;
        const int left = uniform(0, 60), top = uniform(0, 60);
        SetFreeRect(&r, short(left), short(top), short(left + w), short(top + h));
        SetTextureRect(&r, Rect{0, 0, int16_t(h), int16_t(w)});
        StartFreeRect(&r, short(left + uniform(0, w)), short(top + uniform(0, h)));
        RotateFreeRect(&r, short(uniform(0, 359)));
        tex.bind(&r);
        const Rect clip = {int16_t(uniform(0, 30)), int16_t(uniform(0, 30)),
                           int16_t(uniform(60, 100)), int16_t(uniform(60, 100))};
        Picture dst(110, 110);
        TextureFreeRect(dst.base(), dst.rowBytes(), &r, &clip, 0, nullptr);

        const FreeVertex* q = r.vertices;
        // Signed distance of (x, y) inside the edge a-b (positive inside for clockwise quads).
        auto inside = [&](double x, double y) {
            double d = 1e9;
            for (int i = 0; i < 4; ++i) {
                const FreeVertex &a = q[i], &b = q[(i + 1) % 4];
                const double ex = b.h - a.h, ey = b.v - a.v, len = std::hypot(ex, ey);
                if (len == 0)
                    continue;
                d = std::min(d, (ex * (y - a.v) - ey * (x - a.h)) / len);
            }
            return d;
        };
        // Texture coordinates under (x, y) from corners 0, 1 and 3.
        const double ax = q[1].h - q[0].h, ay = q[1].v - q[0].v;
        const double bx = q[3].h - q[0].h, by = q[3].v - q[0].v;
        const double det = ax * by - ay * bx;
        for (int y = 0; y < dst.h; ++y)
            for (int x = 0; x < dst.w; ++x) {
                const double cx = x + 0.5, cy = y + 0.5;
                const bool inClip =
                    x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                const double d = inside(cx, cy);
                const bool drawn = dst.at(x, y) != kBlank;
                if (drawn) {
                    ASSERT_TRUE(inClip) << trial << " at " << x << ", " << y;
                }
                const bool deepInClip =
                    x > clip.left && x < clip.right - 2 && y > clip.top && y < clip.bottom - 2;
                if (d > 2.5 && deepInClip) {
                    ASSERT_TRUE(drawn)
                        << trial << " at " << x << ", " << y << " q " << q[0].h << "," << q[0].v
                        << " " << q[1].h << "," << q[1].v << " " << q[2].h << "," << q[2].v << " "
                        << q[3].h << "," << q[3].v << " clip " << clip.top << "," << clip.left
                        << "," << clip.bottom << "," << clip.right;
                }
                if (d < -1.5) {
                    ASSERT_FALSE(drawn) << trial << " at " << x << ", " << y;
                }
                if (drawn && det != 0) {
                    const double px = cx - q[0].h, py = cy - q[0].v;
                    const double u = (px * by - py * bx) / det, v = (ax * py - ay * px) / det;
                    const int texel = dst.at(x, y);
                    EXPECT_NEAR(texel % 64, u * w, 3.5) << trial << " at " << x << ", " << y;
                    EXPECT_NEAR(texel / 64, v * h, 3.5) << trial << " at " << x << ", " << y;
                }
            }
    }
}
