// The handbook: the last page from the hints, the spreads the buttons reach
// and their enabling at the ends, where it opens, what closes it and what it
// gives back, and the written pages (orb lists, hints in their slots) on
// ordinary and oversized profile data.
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/QN_Events.h"
#include "engine/app/QN_ModalWait.h"
#include "engine/core/QN_Files.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Resources.h"
#include "game/shell/GH3_Handbook.h"
#include "game/shell/GH3_ThemedControls.h"
#include "tests/game/PlayFixture.h"
#include "tests/support/MapPixels.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TrackedPress.h"

namespace {

namespace fs = std::filesystem;

constexpr short kCancel = 0;
constexpr short kPrevious = 1;
constexpr short kNext = 2;

// What the book showed at the start of one pass.
struct Pass {
    int8_t page;
    uint8_t previousOn;
    uint8_t nextOn;
    short current;
    uint8_t special[2];
};

// Drives the book's passes: records each and runs the script's step for it
// (passes count from 1). A book left open past the limit is closed with
// Escape, so a fault cannot hold the test.
class BookDriver {
public:
    explicit BookDriver(std::function<void(int)> step) : step_(std::move(step)) {
        current_ = this;
        SetModalWaitProc(Wait, nullptr);
    }
    ~BookDriver() {
        SetModalWaitProc(nullptr, nullptr);
        HeadlessSetPumpHook(nullptr, nullptr);
        HeadlessMouseUp();
        if (escapeHeld_)
            HeadlessKeyUp(kKeyCodeEscape);
        escapeHeld_ = false;
        current_ = nullptr;
    }

    std::vector<Pass> passes;
    bool began = false;
    bool ended = false;

    // Presses and releases the button of the book.
    static void Click(short button) {
        const Rect r = bookButtons->GetBounds(button);
        SetMouse(Point{int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2)});
        PressReleasedAtNextPump();
    }
    static void Escape() {
        HeadlessKeyDown(kKeyCodeEscape);
        escapeHeld_ = true;
    }

private:
    static constexpr int kMaxPasses = 60;

    static void Wait(ModalStage stage, const char* name, void*) {
        BookDriver& d = *current_;
        // A click's press is tracked by the button list until let go.
        if (stage == ModalStage::AwaitRelease) {
            EXPECT_STREQ(name, "ButtonList");
            return;
        }
        EXPECT_STREQ(name, "ShowHandbook");
        if (stage == ModalStage::Begin)
            d.began = true;
        if (stage == ModalStage::End)
            d.ended = true;
        if (stage != ModalStage::AwaitPress)
            return;
        if (escapeHeld_) {
            HeadlessKeyUp(kKeyCodeEscape);
            escapeHeld_ = false;
        }
        d.passes.push_back({handBOOK.page,
                            bookButtons->Enabled(kPrevious),
                            bookButtons->Enabled(kNext),
                            bookButtons->Current(),
                            {specialPage[0], specialPage[1]}});
        const int n = int(d.passes.size());
        if (n > kMaxPasses)
            Escape();
        else
            d.step_(n);
    }

    std::function<void(int)> step_;
    static inline BookDriver* current_ = nullptr;
    static inline bool escapeHeld_ = false;
};

class HandbookTest : public PlayTest {
protected:
    void TearDown() override {
        quitEVENT = 0;
        CloseHero();
        PlayTest::TearDown();
    }

    // A copy of the kit's test hero, opened and loaded as the current hero.
    void OpenHero(const char* name) {
        const std::string path = folder.Path() + "/" + name;
        fs::copy_file(std::string(kGameDataDir) + "/../Test Heroes/" + name, path,
                      fs::copy_options::overwrite_existing);
        CloseFile(&heroFILE);
        ASSERT_EQ(FSSpecFromPath(path, &heroFILE.spec), noErr);
        ASSERT_EQ(OpenFile(&heroFILE, 0, 1, 0), noErr);
        ASSERT_EQ(heroFILE.Load(nullptr, -1, 0), noErr);
    }
    // A fresh temporary hero: the progress the closed profile read in goes
    // with it, or a later test would find its orbs and hints.
    static void CloseHero() {
        CloseFile(&heroFILE);
        heroFILE.Init();
        heroFILE.New(1);
        heroFILE.heroData.DeleteChildren();
        heroFILE.temporary = 1;
    }

    // The book opened and closed once without a driver, which leaves its
    // rectangles set; then a fresh book picture in fxBuildPMAP.
    static void FreshBook() {
        ShowHandbook(0, 0);
        PushPort();
        SetPort_(fxBuildPMAP, nullptr);
        RGBBackColor(&whiteRGB);
        EraseRect(&(**fxBuildPMAP).bounds);
        PopPort();
        PushFile();
        SwitchFile(&grafxFILE);
        Rect area = handBOOK.bookRect;
        PlacePicture_Rect(FourCC("PICT"), "Handbook"_p, fxBuildPMAP, &area, nullptr, nullptr);
        PopFile();
    }

    static std::vector<uint16_t> Pixels(PixMapHandle map, const Rect& r) {
        EXPECT_EQ((**map).pixelSize, 16);
        return MapPixels16(map, r);
    }

    // The pixels of the map that differ from before, outside the areas.
    static int ChangedOutside(const std::vector<uint16_t>& before, PixMapHandle map,
                              std::vector<Rect> areas) {
        const std::vector<uint16_t> after = Pixels(map, mainRECT);
        int changed = 0;
        for (int v = 0; v < mainRECT.bottom; ++v)
            for (int h = 0; h < mainRECT.right; ++h) {
                const size_t i = size_t(v) * size_t(mainRECT.right) + size_t(h);
                if (before[i] == after[i])
                    continue;
                bool inside = false;
                for (const Rect& r : areas)
                    inside = inside || (h >= r.left && h < r.right && v >= r.top && v < r.bottom);
                changed += inside ? 0 : 1;
            }
        return changed;
    }

    static bool Changed(const std::vector<uint16_t>& before, PixMapHandle map, const Rect& r) {
        const std::vector<uint16_t> all = Pixels(map, mainRECT);
        for (int v = r.top; v < r.bottom; ++v)
            for (int h = r.left; h < r.right; ++h) {
                const size_t i = size_t(v) * size_t(mainRECT.right) + size_t(h);
                if (before[i] != all[i])
                    return true;
            }
        return false;
    }

    TempFolder folder{"gh3-handbook"};
};

TEST(HandbookPages, TheLastPageHoldsTwoHintsAPageFrom23AndStopsAt127) {
    const struct {
        int16_t hints;
        int8_t last;
    } cases[] = {{0, 23},    {1, 23},    {2, 23},    {3, 24},    {4, 24},    {5, 25},
                 {208, 126}, {209, 127}, {210, 127}, {211, 127}, {1000, 127}};
    for (const auto& c : cases)
        EXPECT_EQ(HandbookLastPage(c.hints), c.last) << c.hints;
}

TEST_F(HandbookTest, NextRunsToTheLastSpreadOfTheHintsAndPreviousBackToTheStart) {
    const struct {
        const char* hero; // null: no profile open
        int8_t lastLeft;
    } cases[] = {{nullptr, 22}, {"Progress", 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hero ? c.hero : "no hero");
        if (c.hero)
            OpenHero(c.hero);
        else
            CloseHero();
        // Next until it is disabled, then Previous until that is, then Cancel.
        bool back = false;
        BookDriver driver([&back](int) {
            back = back || !bookButtons->Enabled(kNext);
            if (!back)
                BookDriver::Click(kNext);
            else if (bookButtons->Enabled(kPrevious))
                BookDriver::Click(kPrevious);
            else
                BookDriver::Click(kCancel);
        });
        ShowHandbook(0, 1);
        ASSERT_TRUE(driver.began && driver.ended);
        const std::vector<Pass>& p = driver.passes;
        ASSERT_GE(p.size(), 3u);
        // The first spread: Previous off, the highlight on Next.
        EXPECT_EQ(p.front().page, 0);
        EXPECT_EQ(p.front().previousOn, 0);
        EXPECT_EQ(p.front().current, kNext);
        EXPECT_EQ(p.front().special[0], 0);
        EXPECT_EQ(p.front().special[1], 0);
        // Forward two pages a pass to the last spread, where Next is off and
        // the highlight moved to Previous.
        int8_t expected = 0;
        size_t i = 0;
        for (; i < p.size() && p[i].page == expected && p[i].nextOn; ++i)
            expected = int8_t(expected + 2);
        ASSERT_LT(i, p.size());
        EXPECT_EQ(p[i].page, c.lastLeft);
        EXPECT_EQ(p[i].nextOn, 0);
        EXPECT_EQ(p[i].previousOn, 1);
        EXPECT_EQ(p[i].current, kPrevious);
        EXPECT_EQ(p[i].special[0], 1);
        // And back to the first spread, where Cancel closed the book.
        for (; i < p.size() && p[i].page == expected; ++i)
            expected = int8_t(expected - 2);
        EXPECT_EQ(i, p.size());
        EXPECT_EQ(p.back().page, 0);
        EXPECT_EQ(p.back().previousOn, 0);
        EXPECT_EQ(p.back().current, kNext);
    }
}

TEST_F(HandbookTest, OptionOrTheCallerOpensAtTheLastPictureAndTheQuestOrbs) {
    const struct {
        int16_t special;
        bool option;
        int8_t page;
    } cases[] = {{0, false, 0}, {1, false, 18}, {0, true, 18}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.special << " " << c.option);
        if (c.option)
            HeadlessKeyDown(kKeyCodeOption);
        BookDriver driver([](int) { BookDriver::Escape(); });
        ShowHandbook(c.special, 0);
        HeadlessKeyUp(kKeyCodeOption);
        ASSERT_EQ(driver.passes.size(), 1u);
        EXPECT_EQ(driver.passes[0].page, c.page);
        EXPECT_EQ(driver.passes[0].special[1], c.page == 18 ? 1 : 0);
        EXPECT_EQ(driver.passes[0].previousOn, c.page != 0);
    }
}

TEST_F(HandbookTest, EscapeQuitOrCancelCloseAndTheGamePictureComesBack) {
    const struct {
        const char* name;
        std::function<void()> close;
    } cases[] = {
        {"Escape", [] { BookDriver::Escape(); }},
        {"quit", [] { quitEVENT = 1; }},
        {"Cancel", [] { BookDriver::Click(kCancel); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quitEVENT = 0;
        const std::vector<uint16_t> back = Pixels(backPMAP, mainRECT);
        // Two passes open, then the closer.
        BookDriver driver([&](int n) {
            if (n == 3)
                c.close();
        });
        ShowHandbook(0, 1);
        EXPECT_EQ(driver.passes.size(), 3u);
        EXPECT_TRUE(driver.ended);
        EXPECT_TRUE(Pixels(backPMAP, mainRECT) == back);
        EXPECT_EQ(bookButtons, nullptr);
    }
    // Without a player, a headless book closes at its first pass.
    ShowHandbook(0, 1);
    EXPECT_EQ(bookButtons, nullptr);
}

TEST_F(HandbookTest, OrbListsReadTheProfilesOrbsFromZeroAndCreateNoOtherKeys) {
    const struct { const char* hero; } cases[] = {{nullptr}, {"Complete"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hero ? c.hero : "no hero");
        if (c.hero)
            OpenHero(c.hero);
        else
            CloseHero();
        FreshBook();
        auto orbKeys = [] {
            PlistTag* orbs = heroFILE.GetSkillDict(-1)->FindDictionary("Orb Locations", 0);
            return orbs ? int(orbs->NumChildren()) : 0;
        };
        const int keysBefore = orbKeys();
        const std::vector<uint16_t> before = Pixels(fxBuildPMAP, mainRECT);
        for (int16_t p : {19, 20, 21, 22})
            handBOOK.LoadPage(p);
        // Written pages: text on both sides; orb numbers show without a
        // profile too.
        EXPECT_TRUE(Changed(before, fxBuildPMAP, handBOOK.textRect[0]));
        EXPECT_TRUE(Changed(before, fxBuildPMAP, handBOOK.textRect[1]));
        EXPECT_EQ(specialPage[0], 1);
        EXPECT_EQ(specialPage[1], 1);
        // The profile keeps orbs 0-9 and 0-14: none past them is made.
        EXPECT_EQ(orbKeys(), keysBefore);
    }
}

TEST_F(HandbookTest, HintsStayInTheirSlotsAndAMissingHintLeavesItsSlotEmpty) {
    OpenHero("Progress");
    // A fourth hint far longer than its slot.
    std::string longText;
    while (longText.size() < 250)
        longText += "A very long hint that goes on and on. ";
    longText.resize(250);
    Str255 text = {0};
    Utf8ToPascal(longText, 255, text);
    heroFILE.SaveHint("Zz Long Room Name That Is Long"_p, 9, text);
    ASSERT_EQ(heroFILE.NumHints(), 4);
    FreshBook();
    const std::vector<uint16_t> before = Pixels(fxBuildPMAP, mainRECT);
    const Rect number[2] = {{int16_t(handBOOK.bookRect.bottom - 40), handBOOK.bookRect.left,
                             handBOOK.bookRect.bottom, int16_t(handBOOK.bookRect.left + 120)},
                            {int16_t(handBOOK.bookRect.bottom - 40),
                             int16_t(handBOOK.bookRect.right - 120), handBOOK.bookRect.bottom,
                             handBOOK.bookRect.right}};
    handBOOK.lastPage = HandbookLastPage(heroFILE.NumHints());
    handBOOK.LoadPage(24); // hints 2 and 3
    handBOOK.LoadPage(25); // past the last page: nothing
    EXPECT_TRUE(Changed(before, fxBuildPMAP, handBOOK.hintRect[0]));
    EXPECT_TRUE(Changed(before, fxBuildPMAP, handBOOK.hintRect[1]));
    EXPECT_FALSE(Changed(before, fxBuildPMAP, handBOOK.textRect[1]));
    EXPECT_EQ(ChangedOutside(before, fxBuildPMAP,
                             {handBOOK.hintRect[0], handBOOK.hintRect[1], number[0]}),
              0);

    // Three hints: page 24 holds hint 2 and an empty slot.
    OpenHero("Progress");
    FreshBook();
    const std::vector<uint16_t> three = Pixels(fxBuildPMAP, mainRECT);
    handBOOK.lastPage = HandbookLastPage(heroFILE.NumHints());
    handBOOK.LoadPage(24);
    EXPECT_TRUE(Changed(three, fxBuildPMAP, handBOOK.hintRect[0]));
    EXPECT_FALSE(Changed(three, fxBuildPMAP, handBOOK.hintRect[1]));
}

} // namespace
