// The main screen opened in the test process on the sample data: its menus,
// the attract demo's countdown, the Option key's "Record", the hidden video
// modes, the Training button, the mouse wheel and the level editor's test
// run. Heroes live in a scratch data folder.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

#include "engine/app/QN_AppleEvents.h"
#include "engine/app/QN_ButtonList.h"
#include "engine/app/QN_Demo.h"
#include "engine/app/QN_Events.h"
#include "engine/app/QN_Menus.h"
#include "engine/app/QN_ModalWait.h"
#include "engine/app/QN_PrefsDialogs.h"
#include "engine/app/QN_Screens.h"
#include "engine/app/QN_WidgetSupport.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Prefs.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Present.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_AppleSingle.h"
#include "engine/platform/QN_EventQueue.h"
#include "engine/platform/QN_Mouse.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_MemoryHeroes.h"
#include "game/model/GH3_Resources.h"
#include "game/model/ObjectModel.h"
#include "game/shell/GH3_AppHooks.h"
#include "game/shell/GH3_Choosers.h"
#include "game/shell/GH3_DemoFiles.h"
#include "game/shell/GH3_GameScreen.h"
#include "game/shell/GH3_Handbook.h"
#include "game/shell/GH3_HeroRoster.h"
#include "game/shell/GH3_Lists.h"
#include "game/shell/GH3_MainScreen.h"
#include "game/shell/GH3_ThemedControls.h"
#include "tests/game/GamePaths.h"
#include "tests/game/HeldKeys.h"
#include "tests/game/PlayFixture.h"
#include "tests/game/SampleRooms.h"
#include "tests/game/WindowClose.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/MapPixels.h"
#include "tests/support/QuitSignals.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TrackedPress.h"

extern Level mainLEVEL;

namespace {

// Key codes.
constexpr uint8_t kKeyCodeG = 5;
constexpr uint8_t kKeyCodeH = 4;
constexpr uint8_t kKeyCodeOption = 0x3A;
constexpr uint8_t kKeyCodeCapsLock = 0x39;
constexpr uint8_t kKeyCodeEscape = 0x35;

std::string TextOf(ConstStringPtr text) {
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// A length-prefixed copy of a short text.
struct Pascal {
    explicit Pascal(const std::string& text) {
        bytes[0] = uint8_t(text.size());
        std::copy(text.begin(), text.end(), bytes + 1);
    }
    operator ConstStringPtr() const { return bytes; }
    Str255 bytes = {0};
};

std::vector<std::string> DialogTitles() {
    std::vector<std::string> titles;
    for (const DialogRecord& record : PlatformShownDialogs())
        titles.push_back(record.first.title);
    return titles;
}

class MainScreenTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // The game's folders go back at the end: the test's lie in its
        // scratch folder, which goes with it.
        gameLevels_ = levelsFOLD;
        gameDemos_ = demoFOLD;
        gameHeroes_ = heroFOLD;
        ASSERT_FALSE(data.Path().empty());
        env.Set("XDG_DATA_HOME", data.Path());
        ASSERT_EQ(SetupCustomLevelsFolder(), noErr);
        ForgetToldFolders();
        CloseFile(&heroFILE);
        heroFILE.Init();
        prevHERO[0] = 0;
        mainSkill = 1;
        testRunMODE = 0;
        PREFS.option[Preferences::kGrayscaleUnlock] = 0;
        PREFS.option[Preferences::kSepiaUnlock] = 0;
        PREFS.option[Preferences::kBlackWhiteUnlock] = 0;
        PREFS.option[Preferences::kMirrorUnlock] = 0;
        HeadlessSetFrontmost(true);
    }

    void TearDown() override {
        SetMainPassProc(nullptr, nullptr);
        CloseFile(&heroFILE);
        heroFILE.Init();
        heroFILE.inMemory = 0;
        ForgetMemoryHeroes();
        ForgetToldFolders();
        // An answer a dialog never took would answer a later test's.
        PlatformResetDialogScript();
        prevHERO[0] = 0;
        testRunMODE = 0;
        HeadlessSetFrontmost(true);
        // A pass answering false quits the main screen as the player does.
        applQUIT = 0;
        levelsFOLD = gameLevels_;
        demoFOLD = gameDemos_;
        heroFOLD = gameHeroes_;
    }

    // A hero file made with the defaults, as the new-hero dialog makes it.
    void AddHero(const char* name) {
        HeroFile hero;
        hero.New(1);
        Str255 used = {0};
        ASSERT_EQ(NewHeroFile(&hero, Pascal(name), 1, used), noErr);
        CloseFile(&hero);
    }

    // Opens the main screen with hero as the previous one (none: empty);
    // pass(n) runs before each pass from 1 and answers false to quit.
    void RunMain(const char* hero, std::function<bool(int)> pass, int maxPasses = 4000) {
        CopyString(Pascal(hero), prevHERO);
        pass_ = std::move(pass);
        passNumber_ = 0;
        maxPasses_ = maxPasses;
        current_ = this;
        SetMainPassProc(BeforeMainPass, nullptr);
        OpenScreen(&mainSCREEN, 0);
        SetMainPassProc(nullptr, nullptr);
        current_ = nullptr;
    }

    // Moves the pointer to a point of the game picture, through the
    // window's scale.
    // The scale is measured by a step toward the middle: the pointer may
    // rest on a button by the edge (AlignMouse), where a step out would stop.
    static void PointerTo(Point target) {
        const Point a = GetGameMouse();
        const int dh = a.h < 320 ? 100 : -100;
        const int dv = a.v < 240 ? 100 : -100;
        HeadlessMouseMove(dh, dv);
        const Point b = GetGameMouse();
        const double sh = dh / double(b.h != a.h ? b.h - a.h : dh / 100);
        const double sv = dv / double(b.v != a.v ? b.v - a.v : dv / 100);
        HeadlessMouseMove(int((target.h - b.h) * sh), int((target.v - b.v) * sv));
    }

    // Presses the main button with the pointer; the button tracks the
    // press, so the release comes while it polls.
    static void ClickMainButton(short button) {
        const Rect r = mainButtons->GetBounds(button);
        PointerTo({int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2)});
        PressReleasedAtNextPump();
    }

    // Record asked for on the main screen's passes: Option held down on the
    // third, the Demo button (Record while Option is down) clicked on the
    // fifth. The caller lets Option go.
    static void ClickRecordOnPass(int n) {
        if (n == 3)
            HeadlessKeyDown(kKeyCodeOption);
        if (n == 5)
            ClickMainButton(kDemoButton);
    }

    static std::string ButtonText(short i) {
        Str255 text = {0};
        mainButtons->GetText(i, text);
        return TextOf(text);
    }

    TempFolder data{"gh3-main"};
    EnvironmentOverride env;
    ErrorCapture errors;

private:
    static void BeforeMainPass(void*) {
        MainScreenTest& t = *current_;
        ++t.passNumber_;
        if (t.passNumber_ > t.maxPasses_ || !t.pass_(t.passNumber_))
            applQUIT = 1;
    }

    static inline MainScreenTest* current_ = nullptr;
    std::function<bool(int)> pass_;
    int passNumber_ = 0;
    int maxPasses_ = 0;
    FileClass gameLevels_;
    FileClass gameDemos_;
    FileClass gameHeroes_;
};

// ---- The scene
// ------------------------------------------------------------------------------------

// The water's work area in otherPMAP, row by row.
std::vector<uint16_t> WaterWork() {
    return MapPixels16(otherPMAP, reflectPict);
}

// The moon over the water shows in it, upside down about v 340 and 268
// pixels to the left; only there does the work area change.
TEST_F(MainScreenTest, TheMoonOverTheWaterIsMirroredInIt) {
    bool checked = false;
    RunMain("", [&checked](int n) {
        if (n < 3)
            return true;
        SpriteGH& moon = SUNMOON[1];
        const uint8_t sunOn = SUNMOON[0].on, moonOn = moon.on;
        const Rect moonAt = moon.rect;
        SUNMOON[0].on = 0;
        moon.on = 1;
        const Frame* frame = CurrentFrame(moon);
        EXPECT_NE(frame, nullptr);
        if (!frame)
            return false;
        const int16_t w = int16_t(frame->frameRect.right - frame->frameRect.left);
        const int16_t h = int16_t(frame->frameRect.bottom - frame->frameRect.top);
        moon.rect = {int16_t(300 - h), 468, 300, int16_t(468 + w)};
        DrawMainWater();
        const std::vector<uint16_t> with = WaterWork();
        moon.on = 0;
        DrawMainWater();
        const std::vector<uint16_t> without = WaterWork();
        SUNMOON[0].on = sunOn;
        moon.on = moonOn;
        moon.rect = moonAt;

        const Rect mirrored = {380, 200, int16_t(380 + h), int16_t(200 + w)};
        int inside = 0, outside = 0;
        const int width = reflectPict.right - reflectPict.left;
        for (size_t i = 0; i < with.size(); ++i) {
            if (with[i] == without[i])
                continue;
            const int v = reflectPict.top + int(i) / width;
            const int hh = reflectPict.left + int(i) % width;
            const bool in = v >= mirrored.top && v < mirrored.bottom && hh >= mirrored.left &&
                            hh < mirrored.right;
            ++(in ? inside : outside);
        }
        EXPECT_GT(inside, 0);
        EXPECT_EQ(outside, 0);
        checked = true;
        return false;
    });
    EXPECT_TRUE(checked);
}

// ---- Menus ------------------------------------------------------------------------------------

TEST_F(MainScreenTest, TheMainScreenMeasuresItsFrameRateAsTheGameScreenDoes) {
    fpsSTR[0] = 0;
    currentFps = 0;
    RunMain("", [](int n) { return n <= 20; });
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(fpsSTR + 1), fpsSTR[0]), "15 fps");
}

// A modal wait between two passes (a dialog, which presents the picture
// under it) is no frame: the rate shown after it, and under the next
// dialog, is the passes' own, not the wait's "0 fps".
TEST_F(MainScreenTest, AModalWaitBetweenTwoPassesIsNotMeasuredAsAFrame) {
    fpsSTR[0] = 0;
    currentFps = 0;
    RunMain("", [](int n) {
        if (n == 20) {
            for (int i = 0; i < 3; ++i) {
                FlushToScreen();
                dynamic_cast<FakeClock&>(CurrentClock()).Advance(1000000);
            }
        }
        return n <= 21;
    });
    EXPECT_EQ(TextOf(fpsSTR), "15 fps");
}

TEST_F(MainScreenTest, TheLocalMenusHoldTheItemsTheScreenCarriesOut) {
    struct Row {
        MenuID menu;
        int16_t items;
        int16_t named;
        const char* text;
    };
    const Row rows[] = {{129, 5, 1, "New Hero\xC9"},
                        {129, 5, 3, "Delete Hero\xC9"},
                        {130, 8, 7, "-"},
                        {130, 8, 8, "Preferences\xC9"},
                        {132, 2, 1, "Input Devices\xC9"},
                        {132, 2, 2, "Background Events"}};
    for (const Row& row : rows) {
        MenuRef menu = GetMenuHandle(row.menu);
        ASSERT_NE(menu, nullptr) << row.menu;
        EXPECT_EQ(CountMenuItems(menu), row.items) << row.menu;
        Str255 text = {0};
        GetMenuItemText(menu, row.named, text);
        EXPECT_EQ(TextOf(text), row.text) << row.menu << "/" << row.named;
    }
    EXPECT_TRUE(GetMenuHandle(130)->items[6].divider);
    // The hero items' keys; Delete is Command-Backspace.
    EXPECT_EQ(GetItemCmd(GetMenuHandle(129), 1), 'N');
    EXPECT_EQ(GetItemCmd(GetMenuHandle(129), 2), 'I');
    EXPECT_EQ(GetItemCmd(GetMenuHandle(129), 3), 8);
    EXPECT_NE(GetMenuHandle(windowMenuID), nullptr);
    EXPECT_EQ(windowMenuID, 131);
}

TEST_F(MainScreenTest, MainMenusCarriesOutItsTable) {
    AddHero("Alda");
    struct Row {
        int16_t menu, item;
        bool hero;
        const char* shows; // part of a text of the dialog or alert shown; null: none
        bool panel;        // the hero configuration opens
    };
    // New Hero and Hero Prefs open the hero configuration, which Escape
    // cancels; Delete shows that the hero items wait for a hero.
    const Row rows[] = {
        {129, 1, false, nullptr, true},
        {129, 2, false, nullptr, false},
        {129, 2, true, nullptr, true},
        {129, 3, false, nullptr, false},
        {129, 3, true, "Are you sure you want to delete the hero \"Alda\"?", false},
        {130, 8, false, "Play in full screen", false},
        {132, 1, false, "Game pads:", false},
        {130, 1, false, nullptr, false},
        {131, 1, false, nullptr, false},
        {128, 2, false, nullptr, false},
    };
    static int panels = 0;
    SetModalWaitProc(
        [](ModalStage stage, const char* name, void*) {
            if (stage == ModalStage::Begin && std::string(name) == "Configure")
                ++panels;
            if (stage == ModalStage::AwaitPress)
                HeadlessKeyDown(kKeyCodeEscape);
            else if (stage != ModalStage::Begin)
                HeadlessKeyUp(kKeyCodeEscape);
        },
        nullptr);
    for (const Row& row : rows) {
        panels = 0;
        PlatformResetDialogScript();
        const size_t reported = errors.Reports().size();
        // Every dialog is cancelled: nothing is created, changed or deleted.
        PlatformQueueDialogAnswer({DialogStep::Press(kKeyCodeEscape)});
        // Headless, the input devices' window is a listing on stderr.
        testing::internal::CaptureStderr();
        RunMain(row.hero ? "Alda" : "", [&](int n) {
            if (n == 2) {
                theMENU = row.menu;
                theITEM = row.item;
                menuCLICKED = 1;
                MainMenus();
                menuCLICKED = 0;
            }
            return n < 3;
        });
        std::vector<std::string> shown;
        if (std::string out = testing::internal::GetCapturedStderr(); !out.empty())
            shown.push_back(out);
        for (const DialogRecord& record : PlatformShownDialogs())
            for (const DialogItem& item : record.first.items)
                shown.push_back(item.text);
        for (size_t i = reported; i < errors.Reports().size(); ++i)
            shown.push_back(errors.Reports()[i].text);
        if (!row.shows) {
            EXPECT_TRUE(shown.empty()) << row.menu << "/" << row.item << ": " << shown[0];
        } else {
            const auto has = [&](const std::string& text) {
                return text.find(row.shows) != std::string::npos;
            };
            EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), has))
                << row.menu << "/" << row.item << (shown.empty() ? "" : ": " + shown.front());
        }
        EXPECT_EQ(panels, row.panel ? 1 : 0) << row.menu << "/" << row.item << " " << row.hero;
    }
    SetModalWaitProc(nullptr, nullptr);
    EXPECT_TRUE(std::filesystem::exists(data.Path() + "/gravenhold3/GH3 Heroes/Alda"));
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(data.Path() + "/gravenhold3/GH3 Heroes"),
                      std::filesystem::directory_iterator()),
        1);
}

TEST_F(MainScreenTest, TheBackgroundEventsItemTogglesItsMarkAndIsSaved) {
    // The start-up turns background events on and the item shows it.
    EXPECT_EQ(backEVENTS, 1);
    EXPECT_TRUE(IsMenuItemChecked(GetMenuHandle(132), 2));
    const uint8_t before = backEVENTS;
    RunMain("", [&](int n) {
        if (n == 2 || n == 3) {
            theMENU = 132;
            theITEM = 2;
            menuCLICKED = 1;
            MainMenus();
            menuCLICKED = 0;
            EXPECT_EQ(backEVENTS, n == 2 ? !before : before);
            EXPECT_EQ(IsMenuItemChecked(GetMenuHandle(132), 2), backEVENTS != 0);
        }
        return n < 3;
    });
    EXPECT_EQ(backEVENTS, before);
}

// ---- The attract demo
// ----------------------------------------------------------------------------

TEST_F(MainScreenTest, TheAttractDemoComesAfter900IdlePassesAndRestartsWhenMissing) {
    // 900 passes are 30 s at the enhanced pace and 60 s at the plain one.
    struct Row {
        uint8_t efps;
        double seconds;
    };
    for (const Row row : {Row{1, 30}, Row{0, 60}}) {
        PREFS.option[Preferences::kEnhancedFPS] = row.efps;
        int32_t atOpen = 0;
        int restartedAt = 0;
        int32_t previous = -1;
        uint64_t start = 0, tenth = 0;
        RunMain("", [&](int n) {
            if (n == 1)
                atOpen = demoTime;
            if (n == 2)
                start = Clock().Microseconds();
            if (n == 12) {
                tenth = Clock().Microseconds();
                demoTime = 5; // the rest of the countdown
            }
            // The test's folder holds no "Classic Demo": the count starts again.
            if (previous == 0 && demoTime == 900 && !restartedAt)
                restartedAt = n - 1;
            previous = demoTime;
            return restartedAt == 0 && n < 40;
        });
        EXPECT_EQ(atOpen, 900) << int(row.efps);
        // Five passes count 5 down to 0, the sixth looks for the demo: from
        // 900, the 901st pass.
        EXPECT_EQ(restartedAt, 17) << int(row.efps);
        EXPECT_NEAR(double(tenth - start) / 10 * 900 / 1e6, row.seconds, 1.0) << int(row.efps);
    }
}

TEST_F(MainScreenTest, OnlyRealInputHoldsTheAttractDemoBack) {
    // Game coordinates follow the pointer at the window's scale.
    double scale = 0;
    RunMain("", [&](int) {
        const Point a = GetGameMouse();
        HeadlessMouseMove(100, 0);
        const Point b = GetGameMouse();
        HeadlessMouseMove(-100, 0);
        scale = b.h > a.h ? 100.0 / (b.h - a.h) : 0;
        return false;
    });
    ASSERT_GT(scale, 0);
    struct Row {
        const char* what;
        std::function<void(int)> input;
        bool holds;
    };
    auto move = [&](int pixels) {
        return [=](int n) {
            const int global = int(pixels * scale + 0.5);
            HeadlessMouseMove((n % 2) ? global : -global, 0);
        };
    };
    const Row rows[] = {
        {"2-pixel moves", move(2), false},
        {"3-pixel moves", move(3), true},
        {"Caps Lock",
         [](int n) {
             if (n == 3)
                 HeadlessKeyDown(kKeyCodeCapsLock);
         },
         true},
        {"background",
         [](int n) {
             if (n == 3)
                 HeadlessSetFrontmost(false);
         },
         true},
    };
    for (const Row& row : rows) {
        int32_t first = 0, last = 0;
        RunMain("", [&](int n) {
            row.input(n);
            if (n == 5)
                first = demoTime;
            last = demoTime;
            return n < 25;
        });
        HeadlessKeyUp(kKeyCodeCapsLock);
        // Caps Lock stays on once pressed, as on a keyboard: later tests type.
        EventQueueSetCapsLock(false);
        HeadlessSetFrontmost(true);
        if (row.holds)
            EXPECT_GE(last, first) << row.what;
        else
            EXPECT_EQ(last, first - 20) << row.what;
    }
}

// ---- Keys and buttons -------------------------------------------------------------------------

TEST_F(MainScreenTest, OptionShowsRecordDisabledOnlyWithoutAHero) {
    AddHero("Alda");
    for (const char* hero : {"", "Alda"}) {
        std::string held, released;
        uint8_t enabledHeld = 0, enabledReleased = 0;
        RunMain(hero, [&](int n) {
            if (n == 3)
                HeadlessKeyDown(kKeyCodeOption);
            if (n == 5) {
                held = ButtonText(kDemoButton);
                enabledHeld = mainButtons->Enabled(kDemoButton);
                HeadlessKeyUp(kKeyCodeOption);
            }
            if (n == 7) {
                released = ButtonText(kDemoButton);
                enabledReleased = mainButtons->Enabled(kDemoButton);
            }
            return n < 7;
        });
        EXPECT_EQ(held, "Record") << hero;
        EXPECT_EQ(enabledHeld, hero[0] ? 1 : 0) << hero;
        EXPECT_EQ(released, "Demo") << hero;
        EXPECT_EQ(enabledReleased, 1) << hero;
    }
}

TEST_F(MainScreenTest, OptionRecordAsksForTheRoomAndRecordsADemo) {
    AddHero("Alda");
    // The room window takes its first visited room; then the demo's name.
    PlatformQueueDialogAnswer({DialogStep::ClickCommand(FourCC("ok  "))});
    PlatformQueueDialogAnswer({DialogStep::Type("Rec"), DialogStep::ClickTitle("OK")});
    struct Game {
        int passes = 0;
        bool recording = false;
    } game;
    SetGamePassProc(
        [](void* user) {
            Game& g = *static_cast<Game*>(user);
            g.recording = g.recording || mainDEMO.GetState() == kDemoRecording;
            if (++g.passes == 10)
                gameOVER = 1;
        },
        &game);
    RunMain("Alda", [&](int n) {
        ClickRecordOnPass(n);
        return game.passes == 0 && n < 40;
    });
    SetGamePassProc(nullptr, nullptr);
    HeadlessKeyUp(kKeyCodeOption);
    const std::vector<std::string> titles = DialogTitles();
    ASSERT_GE(titles.size(), 1u);
    EXPECT_EQ(titles[0], "Record Demo");
    EXPECT_GE(game.passes, 10);
    EXPECT_TRUE(game.recording);
    // Saved in the demo folder of the user's data.
    EXPECT_TRUE(std::filesystem::exists(data.Path() + "/gravenhold3/GH3 Demos/Rec"));
}

// A quit signal during a recording ends the game within a few passes and
// keeps the recording under a free name in "GH3 Demos", with no dialog;
// the next start tells the player where it went, once. So does the
// window's close made as the recording began (after the room was chosen,
// before the recording took it): the program quits, and no dialog asks.
TEST_F(MainScreenTest, ARecordingAQuitEndsIsKeptAndToldAtTheNextStart) {
    AddHero("Alda");
    const QuitSignalsInstalled quitSignals;
    for (const bool signalled : {true, false}) {
        SCOPED_TRACE(signalled ? "signal" : "close");
        std::filesystem::remove_all(data.Path() + "/gravenhold3/GH3 Demos/New Demo");
        keptDEMO[0] = 0;
        PlatformResetDialogScript();
        PlatformQueueDialogAnswer({DialogStep::ClickCommand(FourCC("ok  "))});
        int gamePasses = 0;
        if (signalled) {
            SetGamePassProc(
                [](void* user) {
                    if (++*static_cast<int*>(user) == 5)
                        std::raise(SIGTERM);
                },
                &gamePasses);
        } else {
            SetGamePassProc([](void* user) { ++*static_cast<int*>(user); }, &gamePasses);
        }
        const auto toldTimes = [this] {
            int count = 0;
            for (const ErrorReport& report : errors.Reports())
                count += report.text ==
                         "The demo being recorded when the game was last closed was saved as "
                         "\"New Demo\".";
            return count;
        };
        const int toldBefore = toldTimes();
        WindowCloser close;
        if (!signalled) {
            close.Arm([] {
                return !PlatformShownDialogs().empty() && !PlatformDialogRunning() &&
                       mainDEMO.GetState() != kDemoRecording;
            });
        }
        RunMain("Alda", [&](int n) {
            ClickRecordOnPass(n);
            return n < 400;
        });
        SetGamePassProc(nullptr, nullptr);
        HeadlessKeyUp(kKeyCodeOption);
        EXPECT_EQ(close.Made(), !signalled);
        PlatformForgetQuitSignal();
        PlatformClearAppleRequests();
        quitAfterGAME = 0;
        EXPECT_LT(gamePasses, 10);
        EXPECT_TRUE(std::filesystem::exists(data.Path() + "/gravenhold3/GH3 Demos/New Demo"));
        EXPECT_EQ(TextOf(keptDEMO), "New Demo");
        const auto shownWith = [](const std::string& text) {
            int count = 0;
            for (const DialogRecord& record : PlatformShownDialogs())
                for (const DialogItem& item : record.first.items)
                    count += item.text == text;
            return count;
        };
        EXPECT_EQ(shownWith("Save demo as:"), 0);

        // Not told on the way out of the run that kept it.
        EXPECT_EQ(toldTimes(), toldBefore);
        RunMain("Alda", [](int n) { return n < 3; });
        RunMain("Alda", [](int n) { return n < 3; });
        EXPECT_EQ(toldTimes() - toldBefore, 1);
        EXPECT_EQ(keptDEMO[0], 0);
    }
}

// Without a demo folder ("GH3 Demos" a file in the way) Record refuses at
// once, saying why, before the room is asked and a game played for nothing;
// a folder taken away during a recording is told when the save finds it
// gone, rather than the recording lost unseen.
TEST_F(MainScreenTest, ARecordingNoFolderCanKeepIsRefusedOrItsLossTold) {
    AddHero("Alda");
    const std::string demos = data.Path() + "/gravenhold3/GH3 Demos";
    std::filesystem::remove_all(demos);
    std::ofstream(demos) << "in the way";
    RunMain("Alda", [&](int n) {
        ClickRecordOnPass(n);
        return n < 8;
    });
    HeadlessKeyUp(kKeyCodeOption);
    EXPECT_TRUE(DialogTitles().empty()) << "no room was asked";
    std::vector<std::string> told;
    for (const ErrorReport& report : errors.Reports())
        told.push_back(report.text + " / " + report.context);
    EXPECT_NE(std::find(told.begin(), told.end(),
                        "A demo cannot be recorded: there is no \"GH3 Demos\" folder. / "
                        "\"GH3 Demos\": it is a file, not a folder."),
              told.end());

    // The folder there at the start and gone when the recording ends.
    std::filesystem::remove(demos);
    PlatformQueueDialogAnswer({DialogStep::ClickCommand(FourCC("ok  "))});
    int gamePasses = 0;
    SetGamePassProc(
        [](void* user) {
            if (++*static_cast<int*>(user) == 5) {
                std::filesystem::remove_all(std::string(getenv("XDG_DATA_HOME")) +
                                            "/gravenhold3/GH3 Demos");
                std::ofstream(std::string(getenv("XDG_DATA_HOME")) + "/gravenhold3/GH3 Demos")
                    << "in the way";
                gameOVER = 1;
            }
        },
        &gamePasses);
    const size_t before = errors.Reports().size();
    RunMain("Alda", [&](int n) {
        ClickRecordOnPass(n);
        return gamePasses == 0 && n < 40;
    });
    SetGamePassProc(nullptr, nullptr);
    HeadlessKeyUp(kKeyCodeOption);
    EXPECT_GE(gamePasses, 5);
    ASSERT_GT(errors.Reports().size(), before);
    EXPECT_EQ(errors.Reports().back().text,
              "The demo could not be saved: there is no \"GH3 Demos\" folder.");
    EXPECT_EQ(errors.Reports().back().context, "\"GH3 Demos\": it is a file, not a folder.");
}

// ---- Recording in a custom room ---------------------------------------------------------------

// "Castle Keep" in the custom levels folder, holding the room of "Zoo Small"
// under each name; with damaged, the rooms hold a piece of none of their
// sets.
void WriteCustomRooms(const std::vector<const char*>& names, bool damaged = false) {
    ::WriteCustomRooms("Castle Keep"_p, "Zoo Small"_p, names, damaged);
}

// What a game showed: its first room and the hero's rectangle each tick.
struct GameSeen {
    std::string room;
    uint16_t id = 0;
    uint8_t builtIn = 1;
    std::vector<std::string> hero;
};

void SeeTick(void* user) {
    auto& seen = *static_cast<GameSeen*>(user);
    if (seen.hero.empty()) {
        seen.room = TextOf(levelNAME);
        seen.id = levelNUM;
        seen.builtIn = mainLEVEL.builtIn;
    }
    const Rect& r = HERO.rect;
    seen.hero.push_back(std::to_string(r.top) + "," + std::to_string(r.left) + "," +
                        std::to_string(r.bottom) + "," + std::to_string(r.right));
}

// Option and Record, a custom room chosen in the room window, OK: the
// recording starts in that room of the custom levels file, Escape saves it
// as before, and it plays back in the same room, tick for tick. A room
// named with the menus' metacharacters, a custom room named as a built-in
// one (the custom one is recorded and played), rooms of long names beside
// one named by the first 31 characters of them (each by its whole name)
// alike; chosen among the custom levels, or among the visited rooms where
// the tubes' custom rooms are listed too, each of the rooms whose names
// begin alike on a line of its own.
TEST_F(MainScreenTest, ARecordingInACustomRoomStartsThereAndPlaysBackThere) {
    AddHero("Alda");
    const std::string n40 = "The Great Hall of the Eastern Tower Keep";
    const std::string n31 = n40.substr(0, 31);
    const std::string n63 = n40 + " and its Seven Old Door";
    WriteCustomRooms(
        {"Tube Landing", "Hall (east)", "Trouble 3", n31.c_str(), n40.c_str(), n63.c_str()});
    // Rooms the hero entered through a tube, as room entry records them.
    {
        HeroFile hero;
        ASSERT_EQ(FSSpecFromPath(data.Path() + "/gravenhold3/GH3 Heroes/Alda", &hero.spec), noErr);
        ASSERT_EQ(OpenFile(&hero, 0, 1, 0), noErr);
        ASSERT_EQ(hero.Load(nullptr, -1, 0), noErr);
        hero.SaveLevelName("Tube Landing"_p);
        hero.SaveLevelName(Pascal(n31));
        hero.SaveLevelName(Pascal(n40));
        ASSERT_EQ(hero.Save(), noErr);
        CloseFile(&hero);
    }
    constexpr int kVisited = 1;
    constexpr int kCustom = 2;
    // The pop-ups list them in alphabetical order.
    const struct {
        std::string room;
        int list;
        int item;
        uint16_t id;
    } rows[] = {
        {"Tube Landing", kCustom, 6, 300},
        {"Hall (east)", kCustom, 1, 301},
        {"Trouble 3", kCustom, 5, 302},
        {n40, kCustom, 3, 304},
        {n63, kCustom, 4, 305},
        {"Tube Landing", kVisited, 4, 300},
        {n31, kVisited, 1, 303},
        {n40, kVisited, 2, 304},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.room + (row.list == kVisited ? ", visited" : ""));
        PlatformResetDialogScript();
        PlatformQueueDialogAnswer({DialogStep::SetCommandValue(FourCC("cust"), row.list),
                                   DialogStep::SetCommandValue(FourCC("levl"), row.item),
                                   DialogStep::ClickCommand(FourCC("ok  "))});
        const std::string demo = "In room " + std::to_string(&row - rows);
        PlatformQueueDialogAnswer({DialogStep::Type(demo), DialogStep::ClickTitle("OK")});
        static GameSeen recorded;
        static HeldKeys keys;
        static int passes;
        recorded = GameSeen();
        passes = 0;
        // The hero runs right, then Escape ends the recording.
        SetGamePassProc(
            [](void*) {
                ++passes;
                if (passes == 1)
                    keys.Hold({KeyCodeOfSlot(1)});
                if (passes == 10)
                    keys.Hold({kKeyCodeEscape});
                if (passes == 11)
                    keys.ReleaseAll();
            },
            nullptr);
        SetLogicTickProc(SeeTick, &recorded);
        RunMain("Alda", [&](int n) {
            ClickRecordOnPass(n);
            return passes == 0 && n < 40;
        });
        SetGamePassProc(nullptr, nullptr);
        SetLogicTickProc(nullptr, nullptr);
        keys.ReleaseAll();
        HeadlessKeyUp(kKeyCodeOption);
        EXPECT_TRUE(errors.Reports().empty()) << errors.OnlyText();
        // The room window, then the name dialog once.
        const std::vector<std::string> titles = DialogTitles();
        ASSERT_EQ(titles.size(), 2u);
        EXPECT_EQ(titles[0], "Record Demo");
        EXPECT_EQ(recorded.room, row.room);
        EXPECT_EQ(recorded.id, row.id);
        EXPECT_EQ(recorded.builtIn, 0);
        ASSERT_GE(recorded.hero.size(), 5u);
        EXPECT_NE(recorded.hero.front(), recorded.hero.back()) << "the hero ran";
        ASSERT_TRUE(std::filesystem::exists(data.Path() + "/gravenhold3/GH3 Demos/" + demo));

        // The keys of the recording are let go and taken, and the main
        // screen's quit answered, before the playback, which either ends.
        HeadlessResetInput();
        applQUIT = 0;
        GameSeen played;
        SetLogicTickProc(SeeTick, &played);
        ASSERT_TRUE(OpenDemoFile(Pascal(demo)));
        PlayDemo();
        SetLogicTickProc(nullptr, nullptr);
        EXPECT_EQ(played.room, row.room);
        EXPECT_EQ(played.id, row.id);
        EXPECT_EQ(played.builtIn, 0);
        // The tick whose Escape saved the recording plays on past its
        // end, and the playback a tick or two past the recording: the
        // ticks before are the same.
        recorded.hero.pop_back();
        ASSERT_GE(played.hero.size(), recorded.hero.size());
        played.hero.resize(recorded.hero.size());
        EXPECT_EQ(played.hero, recorded.hero);
        EXPECT_EQ(demoCUSTOM, 0);
    }
}

// The room chosen in the room window stops being there before the recording
// starts: the file removed, damaged or holding other rooms only, the folder
// removed, or the room damaged. An alert says so (never a fatal report),
// nothing is recorded or saved, and the main screen goes on.
TEST_F(MainScreenTest, ACustomRoomGoneBeforeTheRecordingStartsIsToldAndNothingRecorded) {
    AddHero("Alda");
    const std::string folder = data.Path() + "/gravenhold3/GH3 Custom Levels";
    const std::string file = folder + "/Castle Keep";
    const std::string notHeld =
        "The demo cannot be recorded: the room \xD2Tube Landing\xD3 is in no custom levels file "
        "now.";
    const struct Row {
        const char* what;
        std::function<void()> change;
        std::string text;    // in the report
        std::string context; // in its second line
    } rows[] = {
        {"the file removed", [&] { std::filesystem::remove(file); }, notHeld,
         "\"GH3 Custom Levels\": no custom levels file in it that can be read holds that room"},
        {"other rooms only",
         [&] {
             std::filesystem::remove(file);
             WriteCustomRooms({"Hall (east)"});
         },
         notHeld, "no custom levels file in it that can be read holds that room"},
        {"the file damaged", [&] { std::ofstream(file, std::ios::trunc) << "no resources"; },
         notHeld, "no custom levels file in it that can be read holds that room"},
        {"the room damaged",
         [&] {
             std::filesystem::remove(file);
             WriteCustomRooms({"Tube Landing"}, true);
         },
         "Tube Landing", "none of its piece sets"},
        // Last: the folder made again would be another folder.
        {"the folder removed", [&] { std::filesystem::remove_all(folder); }, notHeld,
         "\"GH3 Custom Levels\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The last row's room may have been left open to be entered.
        CloseFile(&levelsFILE);
        levelsFILE.Init();
        std::filesystem::remove(file);
        WriteCustomRooms({"Tube Landing"});
        PlatformResetDialogScript();
        PlatformQueueDialogAnswer({DialogStep::SetCommandValue(FourCC("cust"), 2),
                                   DialogStep::SetCommandValue(FourCC("levl"), 1),
                                   DialogStep::ClickCommand(FourCC("ok  "))});
        // The change comes once the room window has listed the room, before
        // the room chosen is looked for.
        static const std::function<void()>* change;
        change = &row.change;
        const size_t told = errors.Reports().size();
        int passes = 0;
        RunMain("Alda", [&](int n) {
            ClickRecordOnPass(n);
            if (n == 5) {
                HeadlessSetPumpHook(
                    [](void*) {
                        HeadlessMouseUp();
                        const auto& shown = PlatformShownDialogs();
                        if (shown.empty() || shown.back().first.title != "Record Demo")
                            return;
                        (*change)();
                        HeadlessSetPumpHook(nullptr, nullptr);
                    },
                    nullptr);
            }
            passes = n;
            return n < 12;
        });
        HeadlessSetPumpHook(nullptr, nullptr);
        HeadlessKeyUp(kKeyCodeOption);
        EXPECT_EQ(passes, 12) << "the main screen went on";
        EXPECT_EQ(DialogTitles(), std::vector<std::string>{"Record Demo"}) << "no name asked";
        ASSERT_EQ(errors.Reports().size(), told + 1) << errors.OnlyText();
        const ErrorReport& report = errors.Reports().back();
        EXPECT_FALSE(report.fatal);
        EXPECT_NE(report.text.find(row.text), std::string::npos) << report.text;
        EXPECT_NE(report.context.find(row.context), std::string::npos) << report.context;
        // The refusal is the game's alert, its reason a sentence; a damaged
        // room is the loader's report.
        if (row.text == notHeld) {
            EXPECT_TRUE(report.alert);
            EXPECT_EQ(report.context.back(), '.') << report.context;
        }
        // Nothing but the sample demos the main screen copies there.
        for (const auto& demo :
             std::filesystem::directory_iterator(data.Path() + "/gravenhold3/GH3 Demos"))
            EXPECT_TRUE(std::filesystem::exists(std::string(kGameDataDir) + "/GH3 Demos/" +
                                                demo.path().filename().string()))
                << demo.path();
        EXPECT_EQ(mainDEMO.GetState(), kDemoIdle);
        EXPECT_EQ(demoCUSTOM, 0);
    }
}

TEST_F(MainScreenTest, GAndHOpenTheVideoModesOncePerHoldWithAHeroAndAnUnlock) {
    AddHero("Alda");
    struct Row {
        bool hero, unlock;
        size_t dialogs;
    };
    for (const Row row : {Row{true, true, 2}, Row{false, true, 0}, Row{true, false, 0}}) {
        PREFS.option[Preferences::kSepiaUnlock] = row.unlock ? 1 : 0;
        PlatformResetDialogScript();
        RunMain(row.hero ? "Alda" : "", [&](int n) {
            // Two holds of several passes each.
            if (n == 3 || n == 12) {
                HeadlessKeyDown(kKeyCodeG);
                HeadlessKeyDown(kKeyCodeH);
            }
            if (n == 8)
                HeadlessKeyUp(kKeyCodeH);
            if (n == 16) {
                HeadlessKeyUp(kKeyCodeG);
                HeadlessKeyUp(kKeyCodeH);
            }
            return n < 18;
        });
        const std::vector<std::string> titles = DialogTitles();
        EXPECT_EQ(titles.size(), row.dialogs) << row.hero << row.unlock;
        for (const std::string& title : titles)
            EXPECT_EQ(title, "Video Modes");
    }
    PREFS.option[Preferences::kSepiaUnlock] = 0;
}

TEST_F(MainScreenTest, TrainingWithoutAHeroMakesOneAndWalksOff) {
    // The new hero's panel: Return takes the name, and Return again saves.
    static int panelPasses = 0;
    panelPasses = 0;
    SetModalWaitProc(
        [](ModalStage stage, const char*, void*) {
            if (stage != ModalStage::AwaitPress)
                return;
            ++panelPasses;
            if (panelPasses % 2 == 1)
                HeadlessKeyDown(kKeyCodeReturn);
            else
                HeadlessKeyUp(kKeyCodeReturn);
        },
        nullptr);
    // A first opening of the main screen shows the handbook, which would wait
    // for keys this proc never gives: it answers the panel only.
    prefsNEW = 0;
    int8_t walk = 0;
    RunMain("", [&](int n) {
        if (n == 3)
            ClickMainButton(kTrainingButton);
        if (n > 3 && HERO.restFlag) {
            walk = HERO.restFlag;
            return false;
        }
        return n < 10;
    });
    SetModalWaitProc(nullptr, nullptr);
    HeadlessKeyUp(kKeyCodeReturn);
    EXPECT_TRUE(DialogTitles().empty());
    EXPECT_EQ(panelPasses, 4);
    EXPECT_EQ(walk, 2);
    EXPECT_TRUE(std::filesystem::exists(data.Path() + "/gravenhold3/GH3 Heroes/Holvik"));
}

// Without a user data folder (a file stands in its place) a game can begin:
// New makes a hero held in memory (told once), Play walks him into the
// castle, the game asks its quit question as for any saved hero, and back
// from it the main screen selects him again from memory.
TEST_F(MainScreenTest, WithoutAUserDataFolderAHeroMadeThenPlaysAndComesBack) {
    const std::string folder = data.Path() + "/gravenhold3";
    std::filesystem::remove_all(folder);
    std::ofstream(folder) << "in the way";
    static int panelPasses = 0;
    static int gamePasses = 0;
    panelPasses = gamePasses = 0;
    SetModalWaitProc(
        [](ModalStage stage, const char*, void*) {
            if (stage != ModalStage::AwaitPress)
                return;
            if (++panelPasses % 2 == 1)
                HeadlessKeyDown(kKeyCodeReturn);
            else
                HeadlessKeyUp(kKeyCodeReturn);
        },
        nullptr);
    SetGamePassProc(
        [](void*) {
            if (++gamePasses == 20)
                gameQUIT = 1;
        },
        nullptr);
    PlatformResetDialogScript();
    PlatformQueueDialogAnswer({DialogStep::ClickTitle("Quit")});
    prefsNEW = 0;
    bool back = false;
    RunMain("", [&](int n) {
        if (n == 3)
            ClickMainButton(kPlayButton); // "New": no hero yet
        if (n == 6) {
            EXPECT_TRUE(heroFILE.inMemory);
            ClickMainButton(kPlayButton);
        }
        if (gamePasses < 20)
            return true;
        back = true;
        EXPECT_EQ(TextOf(prevHERO), "Holvik");
        EXPECT_GE(heroLIST.selection, 0);
        EXPECT_TRUE(heroFILE.inMemory);
        EXPECT_EQ(ButtonText(kPlayButton), "Play");
        return false;
    });
    SetModalWaitProc(nullptr, nullptr);
    SetGamePassProc(nullptr, nullptr);
    HeadlessKeyUp(kKeyCodeReturn);
    EXPECT_TRUE(back) << "the game began and ended";
    ASSERT_EQ(errors.Reports().size(), 1u);
    EXPECT_EQ(errors.Reports()[0].text,
              "Heroes cannot be saved, so \"Holvik\" will be lost when Gravenhold 3 quits.");
    const std::vector<DialogRecord>& shown = PlatformShownDialogs();
    ASSERT_EQ(shown.size(), 1u) << "the quit question";
    EXPECT_FALSE(shown[0].tookDefault);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder));
    PlatformResetDialogScript();
}

// "GH3 Heroes" and "GH3 Demos" files in the way are told at the first
// opening of the main screen only, though every opening looks for the
// folders again (after each game and demo).
TEST_F(MainScreenTest, FoldersInTheWayAreToldOnceARun) {
    const std::string folder = data.Path() + "/gravenhold3";
    std::ofstream(folder + "/GH3 Heroes") << "in the way";
    std::ofstream(folder + "/GH3 Demos") << "in the way";
    prefsNEW = 0;
    for (int opening = 1; opening <= 3; ++opening)
        RunMain("", [](int n) { return n < 3; });
    std::vector<std::string> told;
    for (const ErrorReport& report : errors.Reports())
        told.push_back(report.text);
    EXPECT_EQ(told, (std::vector<std::string>{"\"GH3 Heroes\" is not a folder.",
                                              "\"GH3 Demos\" is not a folder."}));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/GH3 Heroes"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/GH3 Demos"));
}

// A quit signal in training ends the program within a second, whether it
// comes while the hero walks to the door, while the lesson's first box
// waits for the player or later in the lesson's game; back from the game,
// the main screen quits without fading in first.
TEST_F(MainScreenTest, AQuitSignalInTrainingQuitsWithinASecond) {
    enum class When { Walk, Box, Game };
    struct Case {
        const char* name;
        When when;
    };
    const Case cases[] = {{"while the hero walks to the door", When::Walk},
                          {"while the first box waits", When::Box},
                          {"in the lesson's game", When::Game}};
    AddHero("Alda");
    const QuitSignalsInstalled quitSignals;
    static uint64_t signalledAt = 0;
    static int gamePasses = 0;
    static When when = When::Walk;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        signalledAt = 0;
        gamePasses = 0;
        when = c.when;
        static constexpr auto raise = [] {
            signalledAt = Clock().UpTimeNanoseconds();
            std::raise(SIGTERM);
        };
        PlatformResetDialogScript();
        // The box stands for ten seconds unless the signal ends it.
        if (c.when == When::Box)
            PlatformQueueDialogAnswer({DialogStep::Wait(600)});
        SetGamePassProc(
            [](void*) {
                ++gamePasses;
                if (when == When::Game && gamePasses == 30)
                    raise();
                if (when == When::Box && gamePasses == 1)
                    HeadlessSetPumpHook(
                        [](void*) {
                            if (PlatformDialogRunning() && !signalledAt) {
                                raise();
                                HeadlessSetPumpHook(nullptr, nullptr);
                            }
                        },
                        nullptr);
            },
            nullptr);
        RunMain("Alda", [&](int n) {
            if (n == 3)
                ClickMainButton(kTrainingButton);
            if (c.when == When::Walk && n > 3 && HERO.restFlag && !signalledAt)
                raise();
            return true;
        });
        const uint64_t quitAt = Clock().UpTimeNanoseconds();
        SetGamePassProc(nullptr, nullptr);
        HeadlessSetPumpHook(nullptr, nullptr);
        EXPECT_EQ(gamePasses > 0, c.when != When::Walk);
        ASSERT_NE(signalledAt, 0u);
        // The fades and waits of the quit, on the game's clock: half the
        // second, the rest left for the work the clock does not count
        // (closing the room, saving, shutting down).
        EXPECT_LT(quitAt - signalledAt, 500000000u);
        PlatformForgetQuitSignal();
        PlatformClearAppleRequests();
        applQUIT = quitEVENT = 0;
        PlatformResetDialogScript();
        helpSYST.EndTraining();
    }
    quitAfterGAME = 0;
}

// The roster's rows, on the same scroll as the choosers', start in one
// column.
TEST_F(MainScreenTest, TheRostersRowsStartInOneColumn) {
    std::vector<int16_t> lefts;
    RunMain("", [&](int) {
        for (int16_t r = 0; r < heroLIST.rows; ++r)
            lefts.push_back(heroLIST.entryRect[r].left);
        return false;
    });
    ASSERT_EQ(lefts.size(), 10u);
    for (size_t r = 0; r < lefts.size(); ++r)
        EXPECT_EQ(lefts[r], lefts[0]) << "row " << r;
}

TEST_F(MainScreenTest, TheWheelScrollsTheRosterOnlyVertically) {
    struct Row {
        int32_t axis;
        bool overRoster;
        int32_t change;
    };
    const Row rows[] = {{kWheelAxisVertical, true, -3},
                        {kWheelAxisHorizontal, true, 0},
                        {kWheelAxisVertical, false, 0}};
    for (const Row& row : rows) {
        int32_t before = 0, after = 0;
        RunMain("", [&](int n) {
            if (n == 2) {
                const Rect& frame = heroLIST.frameRect;
                const Point target =
                    row.overRoster ? Point{int16_t((frame.top + frame.bottom) / 2),
                                           int16_t((frame.left + frame.right) / 2)}
                                   : Point{int16_t(frame.bottom + 40), int16_t(frame.left - 200)};
                PointerTo(target);
                before = heroLIST.scrollDelta;
                HeadlessMouseWheel(row.axis, 3);
                after = heroLIST.scrollDelta;
            }
            return n < 2;
        });
        EXPECT_EQ(after - before, row.change) << row.axis << row.overRoster;
    }
}

// A skill radio reads the hero's profile again for that skill and saves it.
// A profile that can no longer be read (grown past any profile's size since
// the hero was chosen) is told once, as choosing him tells it, naming the
// file and why; the roster is read again without him, and his file is kept
// as it is rather than written over with the hero held in memory.
TEST_F(MainScreenTest, ASkillRadioSavesTheHeroOrDropsOneWhoseFileCannotBeRead) {
    const std::string path = data.Path() + "/gravenhold3/GH3 Heroes/Alda";
    const auto bytes = [&path] {
        std::ifstream in(path, std::ios::binary);
        std::string text(std::filesystem::file_size(path), '\0');
        in.read(text.data(), std::streamsize(text.size()));
        return text;
    };
    const struct {
        bool grown;
        int8_t skill; // heroFILE's skill after the click; -1 no hero
    } cases[] = {{false, 3}, {true, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grown ? "grown" : "readable");
        std::filesystem::remove(path);
        AddHero("Alda");
        const size_t told = errors.Reports().size();
        std::string kept;
        int8_t skill = -2;
        prefsNEW = 0;
        RunMain("Alda", [&](int n) {
            if (n == 2) {
                EXPECT_EQ(heroFILE.SkillLevel(), 1);
                if (c.grown) {
                    std::filesystem::resize_file(path, kMaxHeroFileSize + 1);
                    kept = bytes();
                }
                const Rect r = skillRadios->GetBounds(3);
                PointerTo({int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2)});
                PressReleasedAtNextPump();
            }
            if (n < 4)
                return true;
            skill = heroLIST.selection >= 0 ? heroFILE.SkillLevel() : -1;
            return false;
        });
        EXPECT_EQ(skill, c.skill);
        if (!c.grown) {
            EXPECT_EQ(errors.Reports().size(), told);
            // The roster read again takes the skill from the file.
            BuildHeroList();
            ASSERT_EQ(heroLIST.Size(), 1);
            EXPECT_EQ(heroLIST.skill[heroLIST.sort[0]], 3);
            continue;
        }
        ASSERT_EQ(errors.Reports().size(), told + 1);
        EXPECT_EQ(errors.Reports().back().text,
                  "An error occured while trying to open the hero file.");
        EXPECT_EQ(errors.Reports().back().context,
                  "\"Alda\": it is larger than 16 MB, far more than a hero profile takes");
        EXPECT_FALSE(heroFILE.isOpen);
        EXPECT_EQ(heroLIST.Size(), 0);
        EXPECT_TRUE(bytes() == kept) << "the file was written over";
    }
}

// ---- The level editor's test run ------------------------------------------------------------

TEST_F(MainScreenTest, TheTestRunRequestSetsTheNamesCutToTheirSizes) {
    AppleRequest run = MakeAppleRequest(AppleRequestKind::TestRun);
    run.testRunFile = "/somewhere/My Levels";
    run.testRunLevel = std::string(40, 'r');
    AppleRequest reply;
    EXPECT_EQ(AETestRunHandler(&run, &reply, 0), noErr);
    EXPECT_EQ(TextOf(testRunFileNAME), "My Levels");
    // The room's whole name: room entry refuses one longer than a room's,
    // never entered by its first characters.
    EXPECT_EQ(TextOf(testRunLevelNAME), std::string(40, 'r'));
    EXPECT_EQ(testRunMODE, 1);
    run.testRunLevel = std::string(300, 'r');
    EXPECT_EQ(AETestRunHandler(&run, &reply, 0), noErr);
    EXPECT_EQ(TextOf(testRunLevelNAME), std::string(255, 'r'));
    // A ':' of the file's name on disk is the '/' the folder lists it by.
    run.testRunFile = "/home/a:b/Levels:1";
    EXPECT_EQ(AETestRunHandler(&run, &reply, 0), noErr);
    EXPECT_EQ(TextOf(testRunFileNAME), "Levels/1");
    // Through the event queue, as the command line sends it: Mac Roman
    // names, there by the next pass of the main screen.
    testRunMODE = 0;
    run.testRunFile = "Caf\xC3\xA9";
    run.testRunLevel = "Hall";
    uint8_t mode = 0;
    std::string file, room;
    RunMain("", [&](int n) {
        if (n == 1)
            PlatformPostAppleRequest(run);
        if (n == 2) {
            mode = testRunMODE;
            file = TextOf(testRunFileNAME);
            room = TextOf(testRunLevelNAME);
        }
        return n < 2;
    });
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(file, "Caf\x8E");
    EXPECT_EQ(room, "Hall");
    testRunMODE = 0;
}

TEST_F(MainScreenTest, ATestRunThatCannotStartIsReportedAndTheScreenStays) {
    AddHero("Alda");
    const std::string custom = data.Path() + "/gravenhold3/GH3 Custom Levels";
    // A custom levels file whose resource fork is no resource file.
    AppleFileParts parts;
    parts.hasFinderInfo = true;
    parts.type = FourCC("CUST");
    parts.creator = FourCC("GH3E");
    parts.hasResourceFork = true;
    const std::string junk = "not a resource map, and short";
    parts.resourceFork.assign(junk.begin(), junk.end());
    const std::vector<uint8_t> bytes = WriteAppleContainer(AppleContainer::AppleSingle, parts);
    auto write = [&custom](const char* name, const std::vector<uint8_t>& content) {
        std::ofstream out(custom + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(content.data()), std::streamsize(content.size()));
    };
    write("Broken Levels", bytes);
    // What the run once took for a missing file and passed over in silence.
    write("Cut Levels", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 20));
    std::vector<uint8_t> header = bytes;
    header[5] ^= 0x40; // the container's version
    write("Header Levels", header);
    ASSERT_EQ(mkfifo((custom + "/Pipe Levels").c_str(), 0600), 0);
    std::filesystem::create_directory(custom + "/Folder Levels");
    write("Locked Levels", bytes);
    std::filesystem::permissions(custom + "/Locked Levels", std::filesystem::perms::none);
    // The superuser reads it all the same.
    const bool lockedReadable = std::ifstream(custom + "/Locked Levels").good();
    struct Row {
        const char* hero;
        const char* file;
        const char* alert;  // null: none
        const char* reason; // in the alert's second line
    };
    const Row rows[] = {
        {"", "Broken Levels", "Please select a hero before doing a test run from the Level Editor.",
         ""},
        {"Alda", "Broken Levels", "The file \"Broken Levels\" could not be opened.",
         "\"Broken Levels\": it is damaged"},
        {"Alda", "Missing Levels", nullptr, nullptr},
        {"Alda", "Cut Levels", "The file \"Cut Levels\" could not be opened.", "damaged"},
        {"Alda", "Header Levels", "The file \"Header Levels\" could not be opened.", "damaged"},
        {"Alda", "Pipe Levels", "The file \"Pipe Levels\" could not be opened.", "pipe"},
        {"Alda", "Folder Levels", "The file \"Folder Levels\" could not be opened.", "folder"},
        {"Alda", "Locked Levels", "The file \"Locked Levels\" could not be opened.",
         "permission denied"},
    };
    // A custom room's playback leaves its file open as levelsFILE, here one
    // that holds the run's room: the run opens the file it names all the
    // same.
    WriteCustomRooms({"Hall"});
    // A run that starts all the same ends at its first pass.
    static int gamePasses;
    gamePasses = 0;
    SetGamePassProc(
        [](void*) {
            ++gamePasses;
            CloseScreen();
        },
        nullptr);
    for (const Row& row : rows) {
        if (lockedReadable && std::string(row.file) == "Locked Levels")
            continue;
        ASSERT_EQ(OpenCustomLevelsHolding("Hall"_p), noErr);
        const size_t reported = errors.Reports().size();
        int passes = 0;
        RunMain(row.hero, [&](int n) {
            if (n == 2) {
                CopyString(Pascal(row.file), testRunFileNAME);
                CopyString("Hall"_p, testRunLevelNAME);
                testRunMODE = 1;
            }
            passes = n;
            return n < 5;
        });
        EXPECT_EQ(passes, 5) << row.file;
        EXPECT_EQ(testRunMODE, 0) << row.file;
        if (row.alert) {
            ASSERT_EQ(errors.Reports().size(), reported + 1) << row.file;
            EXPECT_EQ(errors.Reports().back().text, row.alert);
            EXPECT_NE(errors.Reports().back().context.find(row.reason), std::string::npos)
                << errors.Reports().back().context;
        } else {
            EXPECT_EQ(errors.Reports().size(), reported) << row.file;
        }
    }
    SetGamePassProc(nullptr, nullptr);
    EXPECT_EQ(gamePasses, 0) << "no run started";
    CloseFile(&levelsFILE);
    levelsFILE.Init();
}

// Outside a game the window's close quits the program at once, wherever it
// comes: on the main screen, in a dialog or panel opened from it (closed as
// its Cancel closes it: nothing it would have changed is applied), in the
// handbook, in the demo chooser, in a demo watched. The main screen quits
// at its next pass, as its Quit does; what stood over it, standing on,
// would have held the quit for ten seconds.
TEST_F(MainScreenTest, AWindowCloseOutsideAGameQuitsTheProgramAtOnce) {
    const std::string heroes = data.Path() + "/gravenhold3/GH3 Heroes";
    const std::string demos = data.Path() + "/gravenhold3/GH3 Demos";
    std::filesystem::create_directories(demos);
    std::filesystem::copy_file(std::string(kGameDataDir) + "/GH3 Demos/Classic Demo",
                               demos + "/Classic Demo",
                               std::filesystem::copy_options::overwrite_existing);
    // The dialog's confirming button, after ten seconds.
    const auto slowly = [](const char* button) {
        std::vector<DialogStep> steps(600, DialogStep::Wait(1));
        steps.push_back(DialogStep::ClickTitle(button));
        PlatformQueueDialogAnswer(steps);
    };
    const auto menu = [](int16_t m, int16_t i) {
        theMENU = m;
        theITEM = i;
        menuCLICKED = 1;
        MainMenus();
        menuCLICKED = 0;
    };
    const auto dialogStands = [] { return PlatformDialogRunning(); };
    const auto watching = [] { return gamePLAY && mainDEMO.GetState() == kDemoPlaying; };
    struct Case {
        const char* name;
        const char* hero; // chosen on the main screen ("": none)
        // Each pass from the second: opens the place, and says when it stands.
        std::function<void(int, WindowCloser&)> open;
        std::function<bool()> unchanged; // nothing the place would change is
    };
    int gamePasses = 0;
    const Case cases[] = {
        {"the main screen", "", [](int, WindowCloser& c) { c.Arm([] { return true; }); }, {}},
        {"the preferences",
         "",
         [&](int n, WindowCloser& c) {
             if (n != 2)
                 return;
             slowly("OK");
             c.Arm(dialogStands);
             MainPrefsDialog(0);
         },
         {}},
        {"the hero's deletion question", "Alda",
         [&](int n, WindowCloser& c) {
             if (n != 2)
                 return;
             slowly("Delete");
             c.Arm(dialogStands);
             menu(129, 3);
         },
         [&] { return std::filesystem::exists(heroes + "/Alda"); }},
        {"a new hero's panel", "",
         [&](int n, WindowCloser& c) {
             if (n != 2)
                 return;
             c.Arm([&c] { return c.WaitStands("Configure"); });
             menu(129, 1);
         },
         [&] { return std::filesystem::is_empty(heroes); }},
        {"the Record Demo window", "Alda",
         [&](int n, WindowCloser& c) {
             if (n == 2) {
                 slowly("OK");
                 c.Arm(dialogStands);
             }
             ClickRecordOnPass(n);
         },
         [&] { return gamePasses == 0; }},
        {"the handbook",
         "",
         [](int n, WindowCloser& c) {
             if (n != 2)
                 return;
             c.Arm([&c] { return c.WaitStands("ShowHandbook"); });
             ShowHandbook(0, 0);
         },
         {}},
        {"the demo chooser",
         "",
         [](int n, WindowCloser& c) {
             if (n != 2)
                 return;
             c.Arm([&c] { return c.WaitStands("ChooseDemo"); });
             uint8_t pad = 0;
             Str31 name;
             ChooseDemo(&pad, name);
         },
         {}},
        {"a demo chosen",
         "",
         [&](int n, WindowCloser& c) {
             if (n != 2)
                 return;
             c.Arm(watching);
             if (OpenDemoFile("Classic Demo"_p))
                 PlayDemo();
         },
         {}},
        {"the attract demo",
         "",
         [&](int n, WindowCloser& c) {
             if (n != 2)
                 return;
             c.Arm(watching);
             demoTime = 0;
         },
         {}},
    };
    AddHero("Alda");
    SetGamePassProc([](void* count) { ++*static_cast<int*>(count); }, &gamePasses);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlatformResetDialogScript();
        if (!c.hero[0])
            std::filesystem::remove_all(heroes + "/Alda");
        else if (!std::filesystem::exists(heroes + "/Alda"))
            AddHero("Alda");
        gamePasses = 0;
        int passAtClose = 0, lastPass = 0;
        {
            WindowCloser close;
            RunMain(
                c.hero,
                [&](int n) {
                    lastPass = n;
                    if (close.Made() && passAtClose == 0)
                        passAtClose = n - 1;
                    if (n >= 2 && !close.Made())
                        c.open(n, close);
                    return true;
                },
                400);
            ASSERT_TRUE(close.Made());
            if (passAtClose == 0)
                passAtClose = lastPass;
            EXPECT_LT(PlatformTickCount() - close.MadeAt(), 300u) << "the quit waited";
        }
        HeadlessKeyUp(kKeyCodeOption);
        EXPECT_LE(lastPass - passAtClose, 2) << "the main screen went on";
        EXPECT_TRUE(PlatformQuitAsked());
        if (c.unchanged) {
            EXPECT_TRUE(c.unchanged()) << "the place's change was applied";
        }
        PlatformForgetQuitSignal();
        PlatformClearAppleRequests();
        applQUIT = quitEVENT = quitAfterGAME = 0;
    }
    SetGamePassProc(nullptr, nullptr);
}

TEST_F(MainScreenTest, AQuitSignalOrAGameQuitByTheWindowsCloseQuitsFromTheMainScreen) {
    const QuitSignalsInstalled quitSignals;
    for (const bool signalled : {true, false}) {
        SCOPED_TRACE(signalled ? "signal" : "game ended on the close request's Quit");
        int passes = 0;
        RunMain(
            "",
            [&](int n) {
                if (n == 2 && signalled)
                    std::raise(SIGTERM);
                if (n == 2 && !signalled)
                    quitAfterGAME = 1;
                passes = n;
                return true;
            },
            400);
        EXPECT_LT(passes, 100);
        EXPECT_EQ(quitAfterGAME, 0);
        PlatformForgetQuitSignal();
        PlatformClearAppleRequests();
    }
}

} // namespace
