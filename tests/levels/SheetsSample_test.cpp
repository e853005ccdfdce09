// The sprite-sheet pictures of the sample data set's graphics file: their
// sizes and companions, the pictures at the fixed rectangles, the colours
// the game re-colours by, and the hero's frame geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "tests/levels/SampleSheets.h"

namespace {

int NonKeyPixels(const DecodedPicture& picture, const Rect& r) {
    int count = 0;
    for (int v = r.top; v < r.bottom; ++v)
        for (int h = r.left; h < r.right; ++h)
            count += Pixel555(picture, h, v) != kKey555;
    return count;
}

int Area(const Rect& r) {
    return (r.right - r.left) * (r.bottom - r.top);
}

// The arrays drawn through the hero's clothing table.
bool WearsHeroColours(int set) {
    auto in = [&](const char* first, const char* last) {
        return set >= FrameSetNumber(first) && set <= FrameSetNumber(last);
    };
    return in("chopgetFRAME", "armbombFRAME") || in("standFRAME", "runenterFRAME") ||
           in("shockFRAME", "burnFRAME");
}

// The hero's states, not the arm and leg parts nor the rock in his hand
// (the throwing arm, throwemptyFRAME, is part 0, never a state of his).
bool IsHeroState(int set) {
    static const std::set<std::string> parts = {
        "armaimFRAME",   "armstillFRAME",   "rockFRAME",      "throwrockFRAME",
        "legshangFRAME", "legsdangleFRAME", "throwemptyFRAME"};
    auto in = [&](const char* first, const char* last) {
        return set >= FrameSetNumber(first) && set <= FrameSetNumber(last);
    };
    return (in("chopgetFRAME", "chopdieFRAME") || in("standFRAME", "shielduseFRAME") ||
            in("shockFRAME", "teleportFRAME")) &&
           !parts.count(GameFrameArrays()[size_t(set)].name);
}

bool InHueWindow(uint16_t pixel) {
    int degrees, saturation;
    HueOf555(pixel, &degrees, &saturation);
    const bool shirt = degrees >= 67 && degrees <= 83;
    const bool pants = degrees >= 7 && degrees <= 23;
    const bool boots = degrees <= 8;
    const bool hair = degrees >= 40 && degrees <= 56;
    return saturation > 0 && (shirt || pants || boots || hair);
}

// How far a held figure (a weapon on its grip, align point 0) leans: the
// mean horizontal offset from the grip of its farthest pixels (the head),
// in pixels, positive toward the front (the frame's right).
double Lean(const DecodedPicture& picture, const Frame& frame) {
    const Rect& r = frame.frameRect;
    const Point grip = frame.AlignPoint(0);
    struct Pixel {
        double h, distance;
    };
    std::vector<Pixel> drawn;
    double farthest = 0;
    for (int v = r.top; v < r.bottom; ++v)
        for (int h = r.left; h < r.right; ++h)
            if (Pixel555(picture, h, v) != kKey555) {
                const double dh = h + 0.5 - grip.h, dv = v + 0.5 - grip.v;
                drawn.push_back({dh, std::sqrt(dh * dh + dv * dv)});
                farthest = std::max(farthest, drawn.back().distance);
            }
    double sum = 0;
    int count = 0;
    for (const Pixel& p : drawn)
        if (p.distance >= 0.9 * farthest) {
            sum += p.h;
            ++count;
        }
    return count ? sum / count : 0;
}

} // namespace

TEST(SampleSheets, EverySheetAndCompanionHasItsSize) {
    for (const SheetPicture& sheet : SheetPictures()) {
        SCOPED_TRACE(sheet.name);
        const DecodedPicture* picture = GraphicsPicture(sheet.name);
        ASSERT_NE(picture, nullptr);
        if (sheet.width) {
            EXPECT_EQ(int(picture->width), sheet.width);
            EXPECT_EQ(int(picture->height), sheet.height);
        }
        if (sheet.alpha) {
            const DecodedPicture* alpha = GraphicsPicture(std::string(sheet.name) + " (alpha)");
            ASSERT_NE(alpha, nullptr);
            EXPECT_EQ(alpha->width, picture->width);
            EXPECT_EQ(alpha->height, picture->height);
            ASSERT_EQ(alpha->channels, 1);
            // Opaque (32) where the sheet is drawn, and nothing above.
            EXPECT_EQ(*std::max_element(alpha->pixels.begin(), alpha->pixels.end()), 32);
        }
        if (sheet.overlay) {
            const DecodedPicture* overlay = GraphicsPicture(std::string(sheet.name) + " (overlay)");
            ASSERT_NE(overlay, nullptr);
            EXPECT_EQ(overlay->width, picture->width);
            EXPECT_EQ(overlay->height, picture->height);
        }
    }
}

TEST(SampleSheets, EveryFixedRectangleHoldsAPicture) {
    for (const FixedTable& fixed : FixedTables()) {
        const DecodedPicture* picture = GraphicsPicture(fixed.picture);
        ASSERT_NE(picture, nullptr) << fixed.picture;
        for (size_t i = 0; i < fixed.rects.size(); ++i) {
            const Rect& r = fixed.rects[i];
            ASSERT_TRUE(InsideSize(r, int(picture->width), int(picture->height)))
                << fixed.table << "[" << i << "]";
            EXPECT_GE(NonKeyPixels(*picture, r) * 20, Area(r)) << fixed.table << "[" << i << "]";
        }
    }
}

TEST(SampleSheets, HenchmenWearTheThreeClothShades) {
    for (const char* name : {"Rock Henchman", "Shovel Henchman", "Brewery Henchman"}) {
        const DecodedPicture* picture = GraphicsPicture(name);
        ASSERT_NE(picture, nullptr) << name;
        std::set<uint16_t> colours;
        for (int v = 0; v < int(picture->height); ++v)
            for (int h = 0; h < int(picture->width); ++h)
                colours.insert(Pixel555(*picture, h, v));
        for (uint16_t shade : {0x0006, 0x18CC, 0x3193})
            EXPECT_TRUE(colours.count(shade)) << name << " lacks " << std::hex << shade;
    }
}

TEST_F(SampleFrameTable, EveryFrameShowsAFigure) {
    for (int set = 1; set < int(GameFrameArrays().size()); ++set) {
        const DecodedPicture* picture = GraphicsPicture(LayoutOfSet(set)->name);
        ASSERT_NE(picture, nullptr);
        for (int i = 0; i < GameFrameArrays()[size_t(set)].count; ++i)
            EXPECT_GT(NonKeyPixels(*picture, FrameOf(set, i).frameRect), 0)
                << GameFrameArrays()[size_t(set)].name << "[" << i << "]";
    }
    // The shared henchman poses are drawn on "Brewery Henchman" as well.
    const DecodedPicture* brewery = GraphicsPicture("Brewery Henchman");
    ASSERT_NE(brewery, nullptr);
    for (int set = FrameSetNumber("henchstandFRAME"); set <= FrameSetNumber("henchthrowFRAME");
         ++set)
        for (int i = 0; i < GameFrameArrays()[size_t(set)].count; ++i)
            EXPECT_GT(NonKeyPixels(*brewery, FrameOf(set, i).frameRect), 0)
                << GameFrameArrays()[size_t(set)].name << "[" << i << "]";
}

TEST_F(SampleFrameTable, TheHerosFramesUseOnlyBlackAndClothingColours) {
    for (int set = 1; set < int(GameFrameArrays().size()); ++set) {
        if (!WearsHeroColours(set))
            continue;
        const DecodedPicture* picture = GraphicsPicture(LayoutOfSet(set)->name);
        ASSERT_NE(picture, nullptr);
        for (int i = 0; i < GameFrameArrays()[size_t(set)].count; ++i) {
            const Rect& r = FrameOf(set, i).frameRect;
            int wrong = 0;
            for (int v = r.top; v < r.bottom; ++v)
                for (int h = r.left; h < r.right; ++h) {
                    const uint16_t pixel = Pixel555(*picture, h, v);
                    wrong += pixel != kKey555 && pixel != 0 && !InHueWindow(pixel);
                }
            EXPECT_EQ(wrong, 0) << GameFrameArrays()[size_t(set)].name << "[" << i << "]";
        }
    }
}

TEST_F(SampleFrameTable, EveryHeroStateHasABodyAndFeet) {
    for (int set = 1; set < int(GameFrameArrays().size()); ++set) {
        if (!IsHeroState(set))
            continue;
        const DecodedPicture* picture = GraphicsPicture(LayoutOfSet(set)->name);
        ASSERT_NE(picture, nullptr);
        for (int i = 0; i < GameFrameArrays()[size_t(set)].count; ++i) {
            SCOPED_TRACE(std::string(GameFrameArrays()[size_t(set)].name) + "[" +
                         std::to_string(i) + "]");
            const Frame& frame = FrameOf(set, i);
            const Rect& box = frame.frameRect;
            ASSERT_GE(frame.HotRectCount(), 1);
            const Rect body = frame.HotRect(0);
            EXPECT_TRUE(body.left < body.right && body.top < body.bottom);
            EXPECT_TRUE(body.left >= box.left && body.right <= box.right && body.top >= box.top &&
                        body.bottom <= box.bottom);
            // The feet: the figure's centre on its bottom row.
            const Point feet = frame.AlignPoint(6);
            EXPECT_EQ(feet.v, box.bottom - 1);
            EXPECT_EQ(feet.h, box.left + (box.right - box.left) / 2);
            EXPECT_NE(Pixel555(*picture, feet.h, feet.v), kKey555);
        }
    }
}

TEST_F(SampleFrameTable, TheHerosSizesStayWithinTheirLimits) {
    auto size = [&](const char* array, int i) {
        const Rect& r = FrameOf(FrameSetNumber(array), i).frameRect;
        return std::pair<int, int>{r.right - r.left, r.bottom - r.top};
    };
    for (const char* standing : {"standFRAME", "weapstandFRAME", "shieldstandFRAME"}) {
        EXPECT_LE(size(standing, 0).first, 40) << standing;
        EXPECT_LE(size(standing, 0).second, 60) << standing;
    }
    for (const char* low : {"duckFRAME", "crawlFRAME", "crawlenterFRAME", "dturnforwFRAME",
                            "dturnbackFRAME", "weapduckFRAME", "duckpickupFRAME"})
        for (int i = 0; i < GameFrameArrays()[size_t(FrameSetNumber(low))].count; ++i)
            EXPECT_LE(size(low, i).second, 28) << low << "[" << i << "]";
    EXPECT_LT(size("duckFRAME", 2).second, size("duckFRAME", 0).second);
}

// A fighter knocked over but not out reels at the first frame of his fall
// until he gets up, and the hero's blows must still reach him there: that
// frame stands nearly as tall as his fighting poses, and the fall lowers
// him frame by frame until he lies flat from the landing frame on.
TEST_F(SampleFrameTable, AFightersFallStartsOnHisFeet) {
    auto frame = [&](const char* array, int i) -> const Frame& {
        return FrameOf(FrameSetNumber(array), i);
    };
    auto height = [](const Rect& r) { return r.bottom - r.top; };
    const std::pair<const char*, const char*> fighters[] = {
        {"s_henchswingFRAME", "s_henchfallFRAME"}, {"b_henchswingFRAME", "b_henchfallFRAME"}};
    for (const auto& [swing, fall] : fighters) {
        SCOPED_TRACE(fall);
        // The body's top above his feet.
        const int fighting = frame(swing, 0).frameRect.bottom - frame(swing, 0).HotRect(0).top;
        const int reeling = frame(fall, 0).frameRect.bottom - frame(fall, 0).HotRect(0).top;
        EXPECT_GE(reeling * 10, fighting * 8) << "reeling " << reeling << ", fighting " << fighting;
        for (int i = 1; i < 5; ++i)
            EXPECT_LE(height(frame(fall, i).frameRect), height(frame(fall, i - 1).frameRect)) << i;
        for (int i = 3; i < 5; ++i) {
            const Rect& lying = frame(fall, i).frameRect;
            EXPECT_GT(lying.right - lying.left, height(lying)) << "lying at " << i;
        }
    }
}

// The shovel man holds his shovel at the front of his body, where the hero
// holds his (on the edge of his body facing right), so in the training
// fight neither reaches the other from farther away.
TEST_F(SampleFrameTable, TheShovelManHoldsHisShovelAtHisBodysFront) {
    for (const char* array : {"s_henchgrabFRAME", "s_henchblockFRAME", "s_henchswingFRAME",
                              "s_henchhitFRAME", "s_henchhit2FRAME"}) {
        const int set = FrameSetNumber(array);
        for (int i = 0; i < GameFrameArrays()[size_t(set)].count; ++i) {
            const Frame& frame = FrameOf(set, i);
            EXPECT_EQ(frame.AlignPoint(4).h, frame.HotRect(0).right) << array << "[" << i << "]";
        }
    }
}

// A swing is seen by its weapon: upright at rest, leaning back while it is
// raised (the frames 3, 4 and the hero's 8) and forward from the blow on
// (5, 9 and the sword's 12, then 6, 7); the morning star whirls back (3)
// and forward (5, 6). Frames that all looked alike made a swing look like
// standing.
TEST_F(SampleFrameTable, TheWeaponsLeanThroughTheirSwings) {
    struct Weapon {
        const char* array;
        int rest;
        std::vector<int> back, front;
    } weapons[] = {
        {"maceFRAME", 2, {3, 4, 8}, {5, 6, 7, 9}},
        {"shovelFRAME", 2, {3, 4, 8}, {5, 6, 7, 9}},
        {"hammerFRAME", 2, {3, 4, 8}, {5, 6, 7, 9}},
        {"swordFRAME", 2, {3, 4, 8}, {5, 6, 7, 9, 12}},
        {"mstarFRAME", 1, {3}, {5, 6}},
    };
    constexpr double kUpright = 1.5;
    for (const Weapon& w : weapons) {
        SCOPED_TRACE(w.array);
        const int set = FrameSetNumber(w.array);
        const DecodedPicture* picture = GraphicsPicture(LayoutOfSet(set)->name);
        ASSERT_NE(picture, nullptr);
        EXPECT_LE(std::abs(Lean(*picture, FrameOf(set, w.rest))), kUpright);
        for (int i : w.back)
            EXPECT_LT(Lean(*picture, FrameOf(set, i)), -kUpright) << "frame " << i;
        for (int i : w.front)
            EXPECT_GT(Lean(*picture, FrameOf(set, i)), kUpright) << "frame " << i;
    }
}

// The hero raises his weapon hand over his head as the swing starts and
// brings it down in front, below where the blow strikes.
TEST_F(SampleFrameTable, TheHerosSwingRaisesTheWeaponHand) {
    const int set = FrameSetNumber("weapswingFRAME");
    const Point blow = FrameOf(set, 2).AlignPoint(4);
    for (int i : {0, 1}) {
        const Frame& frame = FrameOf(set, i);
        EXPECT_LT(frame.AlignPoint(4).v, frame.HotRect(0).top) << i;
    }
    for (int i : {3, 4})
        EXPECT_GT(FrameOf(set, i).AlignPoint(4).v - FrameOf(set, i).frameRect.top,
                  blow.v - FrameOf(set, 2).frameRect.top)
            << i;
}

// A thrown rock is large enough to follow in flight: light within a dark
// edge, so that it shows against the sky and the walls alike.
TEST_F(SampleFrameTable, AThrownRockShows) {
    const Frame& rock = FrameOf(FrameSetNumber("rockFRAME"), 0);
    const Rect& r = rock.frameRect;
    EXPECT_GE(r.right - r.left, 8);
    EXPECT_GE(r.bottom - r.top, 8);
    const DecodedPicture* picture = GraphicsPicture("Hero Animations");
    ASSERT_NE(picture, nullptr);
    int dark = 0, light = 0;
    for (int v = r.top; v < r.bottom; ++v)
        for (int h = r.left; h < r.right; ++h) {
            const uint16_t pixel = Pixel555(*picture, h, v);
            dark += pixel == 0;
            light += pixel != kKey555 && ((pixel >> 10) & 31) + ((pixel >> 5) & 31) >= 40;
        }
    EXPECT_GT(dark, 0);
    EXPECT_GE(light, 16);
}
