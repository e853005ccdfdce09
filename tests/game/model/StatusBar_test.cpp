// The status bar: the line rule of the room name, the health bar's length
// and colour, the score's place, and the operations that change health,
// lives, score, powers, armour and the stored weapon.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/app/QN_Menus.h"
#include "engine/core/QN_Files.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_Text.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "tests/game/PlayFixture.h"

namespace {

// Every character 18 pixels wide, as a 36-point face might be.
int16_t FixedWidth(ConstStringPtr text) {
    return int16_t(text[0] * 18);
}

std::string Text(ConstStringPtr s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

void ToPascal(const char* text, StringPtr out) {
    out[0] = uint8_t(std::strlen(text));
    std::memcpy(out + 1, text, out[0]);
}

TEST(StatusBar, TheNameTakesASecondLineOnlyWhenTooWideWithSeveralWords) {
    struct Case {
        const char* text;
        int lines;
        const char* first;
        const char* second;
    } cases[] = {
        {"Ante Room ll", 1, "Ante Room ll", ""},       // 216 px: fits
        {"Holvik's House", 2, "Holvik's ", "House"},   // 252 px
        {"Extraordinarily", 1, "Extraordinarily", ""}, // one word overflows
        {"The Great Hall of the Ancient Kings", 2, "The Great ", "Hall of the Ancient Kings"},
        {"Supercalifragilistic Hall", 2, "Supercalifragilistic ", "Hall"}, // first word always
        {"A Verylongwordindeed end", 2, "A ", "Verylongwordindeed end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Str255 text, first, second;
        ToPascal(c.text, text);
        EXPECT_EQ(SplitTextLines(text, 224, FixedWidth, first, second), c.lines);
        EXPECT_EQ(Text(first), c.first);
        EXPECT_EQ(Text(second), c.second);
    }
}

TEST(StatusBar, BlendsTruncateTowardZero) {
    const RGBColor a = {100, 0, 65535};
    const RGBColor b = {0, 100, 0};
    RGBColor out;
    BlendRGBColors(&a, &b, &out, 1, 3);
    EXPECT_EQ(out.red, 67);
    EXPECT_EQ(out.green, 33);
    EXPECT_EQ(out.blue, 65535 - 21845);
}

class StatusBarTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        drawPictures = true;
        statPOW.on = 0;
        for (SpriteGH& icon : statARMOR)
            icon.on = 0;
    }
    static RGBColor Entry(int i) { return (**mainCLUT).ctTable[i].rgb; }
    static bool Same(const RGBColor& a, const RGBColor& b) {
        return a.red == b.red && a.green == b.green && a.blue == b.blue;
    }
};

// The name is drawn at twice its size into an area twice the name box's,
// in the chancery, on the lines of the line rule: every room of the sample
// levels file fits across the box.
TEST_F(StatusBarTest, EverySampleRoomsNameFitsTheNameBox) {
    MenuRef menu = NewMenu(1000, ""_p);
    PushFile();
    SwitchFile(&gh3LevelsFILE);
    AddResourceMenu2(menu, FourCC("levl"), 0);
    PopFile();
    const int16_t width = int16_t(statusBAR.nameRect.right - statusBAR.nameRect.left);
    PushPort();
    SetPort_(backPMAP, nullptr);
    PushTextParams();
    TextFont(chanceryFONT);
    TextSize(36);
    const int16_t count = CountMenuItems(menu);
    EXPECT_GT(count, 10);
    for (int16_t item = 1; item <= count; ++item) {
        Str255 name, first, second;
        GetMenuItemText(menu, item, name);
        SplitTextLines(name, int16_t((width - 8) * 2), StringWidth, first, second);
        EXPECT_LE(StringWidth(first), width * 2) << Text(name);
        EXPECT_LE(StringWidth(second), width * 2) << Text(name);
    }
    PopTextParams();
    PopPort();
    DisposeMenu(menu);
}

TEST_F(StatusBarTest, HealthStaysWithin0And100AndTheBarIs66PixelsWhenFull) {
    Play("Trouble 3", 1, [] {
        struct Case {
            int16_t start;
            int8_t delta;
            int16_t after;
        } cases[] = {{50, -120, 0}, {50, 60, 100}, {50, 0, 50}};
        for (const Case& c : cases) {
            HERO.health = uint8_t(c.start);
            HeroHealth(c.delta);
            EXPECT_EQ(HERO.health, c.after);
        }
        const Rect full = HealthBarRect(100);
        EXPECT_EQ(full.right - full.left, 66);
        EXPECT_EQ(full.left, statusBAR.healthRect.left + 25);
        const Rect empty = HealthBarRect(0);
        EXPECT_EQ(empty.right - empty.left, 0);
    });
}

TEST_F(StatusBarTest, TheBarsColourFollowsHealthAndPoison) {
    Play("Trouble 3", 1, [] {
        ASSERT_TRUE(mainCLUT);
        const RGBColor low = Entry(67), high = Entry(162);
        RGBColor at79, at21;
        BlendRGBColors(&low, &high, &at79, 59, 60);
        BlendRGBColors(&low, &high, &at21, 1, 60);
        struct Case {
            int16_t health;
            uint8_t poison;
            RGBColor expected;
        } cases[] = {
            {80, 0, high},
            {79, 0, at79},
            {21, 0, at21},
            {20, 0, Entry(3)},
            {50, 2, Entry(222)},
            {20, 2, Entry(3)},
            {50, 1,
             [&] {
                 RGBColor c;
                 BlendRGBColors(&low, &high, &c, 30, 60);
                 return c;
             }()},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.health);
            SCOPED_TRACE(int(c.poison));
            EXPECT_TRUE(Same(HealthBarColor(c.health, c.poison), c.expected));
        }
    });
}

// The leftmost column of buildPMAP inside box whose pixels differ from
// backPMAP's (the drawn ink), or -1.
int InkLeft(const Rect& box) {
    for (int h = box.left; h < box.right; ++h)
        for (int v = box.top; v < box.bottom; ++v)
            if (GetPixelValue(*buildPMAP, h, v) != GetPixelValue(*backPMAP, h, v))
                return h;
    return -1;
}

TEST_F(StatusBarTest, AScoreOf100StartsThreePixelsLeftOfAScoreBelow100) {
    Play("Trouble 3", 1, [] {
        heroFILE.info.score = 100;
        DisplayScore();
        const int hundred = InkLeft(statusBAR.scoreRect);
        heroFILE.info.score = 10;
        DisplayScore();
        const int ten = InkLeft(statusBAR.scoreRect);
        ASSERT_NE(hundred, -1);
        EXPECT_EQ(ten - hundred, 3);
    });
}

// The pixels of the map inside box, row by row.
std::vector<uint32_t> BoxPixels(PixMapHandle map, const Rect& box) {
    std::vector<uint32_t> pixels;
    for (int v = box.top; v < box.bottom; ++v)
        for (int h = box.left; h < box.right; ++h)
            pixels.push_back(GetPixelValue(*map, h, v));
    return pixels;
}

void FillBox(PixMapHandle map, const Rect& box, uint32_t value) {
    for (int v = box.top; v < box.bottom; ++v)
        for (int h = box.left; h < box.right; ++h)
            SetPixelValue(*map, h, v, value);
}

// The clock steps redraw the day every few ticks; what is shown must be
// what drawing the text would show, whatever was drawn before: another day,
// a picture over the box, a new background.
TEST_F(StatusBarTest, TheDayShownIsAlwaysTheDaysOwnText) {
    Play("Trouble 3", 1, [] {
        const Rect box = statusBAR.timeRect;
        const std::vector<uint32_t> background = BoxPixels(backPMAP, box);
        heroFILE.day = 3;
        DisplayDays();
        const std::vector<uint32_t> day3 = BoxPixels(buildPMAP, box);
        EXPECT_NE(day3, background);
        heroFILE.day = 4;
        DisplayTime();
        EXPECT_NE(BoxPixels(buildPMAP, box), day3);
        heroFILE.day = 3;
        DisplayTime();
        EXPECT_EQ(BoxPixels(buildPMAP, box), day3);
        // Something drawn over the box: the same day comes back whole.
        FillBox(buildPMAP, box, 0);
        DisplayTime();
        EXPECT_EQ(BoxPixels(buildPMAP, box), day3);
        // A new background under the same day: the text over it.
        FillBox(backPMAP, box, 0x1234);
        DisplayTime();
        const std::vector<uint32_t> over = BoxPixels(buildPMAP, box);
        EXPECT_EQ(over.back(), 0x1234u);
        EXPECT_NE(over, day3);
        EXPECT_NE(std::count(over.begin(), over.end(), 0x1234u), long(over.size()));
        for (size_t i = 0; i < background.size(); ++i)
            SetPixelValue(*backPMAP, box.left + int(i) % (box.right - box.left),
                          box.top + int(i) / (box.right - box.left), background[i]);
        DisplayTime();
        EXPECT_EQ(BoxPixels(buildPMAP, box), day3);
    });
}

TEST(StatusBar, TheStoredWeaponsFrame) {
    const struct {
        uint16_t weapon;
        int8_t step;
    } cases[] = {{262, 0}, {320, 1}, {325, 2}, {321, 3}, {328, 4}, {334, 5}, {0, -1}, {316, -1}};
    const uint16_t saved = heroFILE.weapon;
    for (const auto& c : cases) {
        heroFILE.weapon = c.weapon;
        EXPECT_EQ(GetStatusWeaponStep(), c.step) << c.weapon;
    }
    heroFILE.weapon = saved;
}

TEST_F(StatusBarTest, PowersAndArmourChangeOnlyWhenTheyMay) {
    Play("Trouble 3", 1, [] {
        // A power already held: nothing at all.
        heroFILE.powers[2] = 1;
        StatusPower(2, 1);
        EXPECT_EQ(statPOW.on, 0);
        // Gained: the icon fades in and the flag is set.
        StatusPower(1, 1);
        EXPECT_EQ(statPOW.on, 1);
        EXPECT_EQ(heroFILE.powers[1], 1);
        EXPECT_EQ(statPOW.tint.a, 0);
        EXPECT_EQ(statPOW.fadeDir, 1);
        // While the shared icon shows, another power changes nothing.
        StatusPower(0, 1);
        EXPECT_EQ(heroFILE.powers[0], 0);
        StatusPower(4, 1);
        StatusPower(-1, 1);

        // Armour held is animated again; still showing with sound and a
        // counter above 40, the counter stays.
        heroFILE.armor[2] = 1;
        StatusArmor(2, 1, 1);
        EXPECT_EQ(statARMOR[2].on, 1);
        EXPECT_EQ(statARMOR[2].state, 48);
        statARMOR[2].state = 45;
        StatusArmor(2, 1, 1);
        EXPECT_EQ(statARMOR[2].state, 45);
        // Losing a piece not held: nothing.
        statARMOR[3].on = 0;
        StatusArmor(3, 0, 1);
        EXPECT_EQ(statARMOR[3].on, 0);
        StatusArmor(2, 0, 0);
        EXPECT_EQ(heroFILE.armor[2], 0);
        EXPECT_EQ(statARMOR[2].fadeDir, -1);
    });
}

TEST_F(StatusBarTest, LosingTheLastLifeEndsTheGameAndAScoreThatDidNotGrowIsSilent) {
    Play("Trouble 3", 1, [] {
        HERO.alive = 1;
        heroFILE.info.lives = 2;
        HeroLoseLife();
        EXPECT_EQ(heroFILE.info.lives, 2); // alive: nothing
        HERO.alive = 0;
        helpSYST.active = 1;
        HeroLoseLife();
        EXPECT_EQ(heroFILE.info.lives, 2); // training: nothing
        helpSYST.active = 0;
        HeroLoseLife();
        EXPECT_EQ(heroFILE.info.lives, 1);
        heroFILE.info.lives = 0;
        gameOVER = 0;
        HeroLoseLife();
        EXPECT_EQ(gameOVER, 1); // GameOver
        gameOVER = 0;

        statusBAR.scoreGlow = 7;
        gameSAVE = 0;
        CheckScore(1);
        EXPECT_EQ(statusBAR.scoreGlow, 7);
        EXPECT_EQ(gameSAVE, 0);
    });
}

} // namespace
