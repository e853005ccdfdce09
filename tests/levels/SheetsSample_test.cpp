// The sprite-sheet pictures of the sample data set's graphics file: their
// sizes and companions, the pictures at the fixed rectangles, the colours
// the game re-colours by, and the hero's frame geometry.
#include <gtest/gtest.h>

#include <set>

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

// The hero's states, not the arm and leg parts nor the rock in his hand.
bool IsHeroState(int set) {
    static const std::set<std::string> parts = {"armaimFRAME",   "armstillFRAME",
                                                "rockFRAME",     "throwrockFRAME",
                                                "legshangFRAME", "legsdangleFRAME"};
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
