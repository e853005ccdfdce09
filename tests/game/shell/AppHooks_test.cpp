// The game's application hooks: its menus, the handler after each event
// (the preferences request, the full-screen switch), the about box, the
// documents it is given, and the spare operations of the shell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_Events.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_Menus.h"
#include "engine/core/QN_Version.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Mouse.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_PlayState.h"
#include "game/shell/GH3_AppHooks.h"
#include "game/shell/GH3_Lists.h"
#include "tests/game/PlayFixture.h"

namespace {

using AppHooksTest = PlayTest;

std::string Text(ConstStringPtr p) {
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// The hook calls and dialogs an action leaves.
size_t DialogsShown() {
    return PlatformShownDialogs().size();
}

TEST_F(AppHooksTest, TheMenusStandAsTheLinuxLayoutHasThem) {
    struct Item {
        const char* text; // "-" for a divider
        unsigned char key;
        bool enabled;
        uint8_t glyph;
        OSType command;
    };
    struct Menu {
        MenuID id;
        const char* title;
        std::vector<Item> items;
    };
    const Menu menus[] = {
        {kFileMenuID,
         "File",
         {{"New Hero\xC9", 'N', true, 0, 0},
          {"Hero Prefs\xC9", 'I', true, 0, 0},
          {"Delete Hero\xC9", 8, true, kMenuDeleteLeftGlyph, 0},
          {"-", 0, true, 0, 0},
          {"Quit", 'Q', true, 0, FourCC("quit")}}},
        {kEditMenuID,
         "Edit",
         {{"Undo", 'Z', false, 0, 0},
          {"-", 0, true, 0, 0},
          {"Cut", 'X', true, 0, 0},
          {"Copy", 'C', true, 0, 0},
          {"Paste", 'V', true, 0, 0},
          {"Clear", 0, true, 0, 0},
          {"-", 0, true, 0, 0},
          {"Preferences\xC9", 0, true, 0, 0}}},
        {kOptionsMenuID,
         "Options",
         {{"Input Devices\xC9", 0, true, 0, 0}, {"Background Events", 0, true, 0, 0}}},
        {kWindowMenuID,
         "Window",
         {{"Minimize", 'M', true, 0, FourCC("mini")}, {"Full Screen", '\\', true, 0, 0}}},
    };
    // A main screen run earlier in the process left the hero's items as its
    // roster's selection had them; the start-up enables them.
    for (int16_t item = 1; item <= 3; ++item)
        EnableMenuItem(fileMENU, item);
    // Left to right after the application's own menu (game capture may add
    // a menu of keys after them).
    std::vector<MenuID> order;
    for (int16_t i = 1; i <= CountMenuBarMenus(); ++i)
        order.push_back(GetMenuBarMenu(i)->id);
    ASSERT_GE(order.size(), 5u);
    EXPECT_EQ(order[0], kAppleMenuID);
    for (int16_t i = 0; i < 4; ++i) {
        const Menu& want = menus[i];
        SCOPED_TRACE(want.title);
        EXPECT_EQ(order[size_t(i) + 1], want.id);
        MenuRef menu = GetMenuHandle(want.id);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(Text(menu->title), want.title);
        ASSERT_EQ(CountMenuItems(menu), int16_t(want.items.size()));
        for (size_t n = 0; n < want.items.size(); ++n) {
            const Item& item = want.items[n];
            const MenuItem& got = menu->items[n];
            SCOPED_TRACE(item.text);
            EXPECT_EQ(got.divider != 0, std::string(item.text) == "-");
            if (!got.divider) {
                EXPECT_EQ(Text(got.text), item.text);
            }
            EXPECT_EQ(got.cmdChar, item.key);
            EXPECT_EQ(got.enabled != 0, item.enabled);
            EXPECT_EQ(got.glyph, item.glyph);
            if (item.command) {
                EXPECT_EQ(got.command, item.command);
            }
        }
    }
    EXPECT_EQ(fileMENU, GetMenuHandle(kFileMenuID));
    // Ctrl+Backspace reaches Delete Hero, Ctrl+Q the quit item, while the
    // menus are enabled (outside game capture).
    const bool capture = !AllEventsEnabled();
    EnableAllMenus();
    EXPECT_EQ(MenuKey(8, cmdKey), (int32_t(kFileMenuID) << 16) | 3);
    EXPECT_EQ(MenuKey('q', cmdKey), (int32_t(kFileMenuID) << 16) | 5);
    if (capture)
        DisableAllMenus();
}

TEST_F(AppHooksTest, QuitFromTheMenuAsksTheGameToQuit) {
    applQUIT = 0;
    quitEVENT = 0;
    HandleMenu(kFileMenuID, 5);
    EXPECT_EQ(quitEVENT, 1);
    EXPECT_EQ(applQUIT, 1);
    quitEVENT = 0;
    applQUIT = 0;
    // The other File items leave the quit alone.
    HandleMenu(kFileMenuID, 4);
    EXPECT_EQ(quitEVENT, 0);
    EXPECT_EQ(applQUIT, 0);
}

TEST_F(AppHooksTest, APreferencesRequestRunsThePreferencesOnce) {
    const size_t before = DialogsShown();
    prefsEVENT = 1;
    CustomEvents();
    EXPECT_EQ(prefsEVENT, 0);
    ASSERT_EQ(DialogsShown(), before + 1);
    // Handled: the next event runs no window.
    CustomEvents();
    EXPECT_EQ(DialogsShown(), before + 1);
}

TEST_F(AppHooksTest, AFullScreenSwitchTakesTheTablesTargetAndWheelAgain) {
    CTabHandle before = mainCLUT;
    ASSERT_NE(before, nullptr);
    const RGBColor entry = (**before).ctTable[106].rgb;
    heroLIST.drawMap = nullptr;
    fullScreenEVENT = 1;
    CustomEvents();
    const int wheels = PlatformWheelHandlerCount();
    CustomEvents();
    fullScreenEVENT = 0;
    ASSERT_NE(mainCLUT, nullptr);
    EXPECT_EQ((**mainCLUT).ctTable[106].rgb.red, entry.red);
    EXPECT_EQ((**mainCLUT).ctTable[106].rgb.blue, entry.blue);
    EXPECT_EQ(heroLIST.drawMap, buildPMAP);
    // One handler, put back rather than added to.
    EXPECT_GE(wheels, 1);
    EXPECT_EQ(PlatformWheelHandlerCount(), wheels);
    // Without the switch nothing is taken again.
    heroLIST.drawMap = nullptr;
    CustomEvents();
    EXPECT_EQ(heroLIST.drawMap, nullptr);
    heroLIST.drawMap = buildPMAP;
}

TEST_F(AppHooksTest, TheAboutBoxShowsTheVersionAndAClickClosesIt) {
    Str31 version;
    GetApplicationVersion(nullptr, version, 0);
    const size_t before = DialogsShown();
    // The button goes down after a few passes.
    struct Press {
        int passes = 0;
    } press;
    HeadlessSetPumpHook(
        [](void* user) {
            if (++static_cast<Press*>(user)->passes == 5)
                HeadlessMouseDown();
        },
        &press);
    PlatformQueueDialogAnswer({DialogStep::Wait(1), DialogStep::Wait(1), DialogStep::Wait(1),
                               DialogStep::Wait(1), DialogStep::Wait(1), DialogStep::Wait(1),
                               DialogStep::Wait(1), DialogStep::Wait(1)});
    AboutDialog();
    HeadlessSetPumpHook(nullptr, nullptr);
    // The click that closed it is not left for the screen.
    EventRecord event;
    EXPECT_FALSE(PlatformGetNextEvent(mDownMask | mUpMask, &event));
    HeadlessMouseUp();
    PlatformFlushEvents(mDownMask | mUpMask);
    ASSERT_EQ(DialogsShown(), before + 1);
    const DialogRecord& shown = PlatformShownDialogs().back();
    EXPECT_FALSE(shown.tookDefault) << "closed by the click, before the answer ran out";
    std::string versionText;
    for (const DialogItem& item : shown.first.items)
        if (item.command == FourCC("vers"))
            versionText = item.text;
    EXPECT_EQ(versionText, "Version " + Text(version));
}

TEST_F(AppHooksTest, DocumentsAreOnlyAcknowledged) {
    FSSpec document = {};
    document.name[0] = 1;
    document.name[1] = 'x';
    testing::internal::CaptureStderr();
    EXPECT_EQ(AE_OpenFile(&document), noErr);
    EXPECT_EQ(OpenFile_AE(&document), noErr);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "open file\n");
}

TEST_F(AppHooksTest, TheSpareOperationsKeepTheirSmallJobs) {
    // Nothing to do, nothing changed.
    AE_OpenFilesDone();
    Menu_Preferences();
    UpdateLocalMenus();
    EXPECT_EQ(SaverOn(), 0);

    // The engine's one-shot flags, as the hook call sees them.
    resumeEVENT = 1;
    EXPECT_EQ(CustomResume(), 1);
    EXPECT_EQ(CustomSuspend(), 0);
    resumeEVENT = 0;
    suspendEVENT = 1;
    EXPECT_EQ(CustomSuspend(), 1);
    suspendEVENT = 0;

    // An update of the game window presents the picture.
    EXPECT_EQ(CustomUpdate(), 0);
    updateWIND = mainWIND;
    EXPECT_EQ(CustomUpdate(), 1);
    updateWIND = nullptr;

    // File item 1 outside a game quits; other items are left alone.
    applQUIT = 0;
    menuCLICKED = 1;
    theMENU = kFileMenuID;
    theITEM = 2;
    CustomMenus();
    EXPECT_EQ(applQUIT, 0);
    theITEM = 1;
    CustomMenus();
    EXPECT_EQ(applQUIT, 1);
    applQUIT = 0;
    // In a game it ends the game instead.
    gamePLAY = 1;
    gameOVER = 0;
    CustomMenus();
    EXPECT_EQ(gameOVER, 1);
    EXPECT_EQ(applQUIT, 0);
    gamePLAY = 0;
    gameOVER = 0;
    menuCLICKED = 0;
    theMENU = theITEM = 0;

    // The save-changes alert answers the button pressed.
    struct Case {
        DialogStep step;
        OSType result;
    } cases[] = {
        {DialogStep::ClickTitle("Save"), kCommandOK},
        {DialogStep::ClickTitle("Cancel"), kCommandCancel},
        {DialogStep::ClickTitle("Don\xD5t Save"), kCommandDont},
    };
    for (const Case& c : cases) {
        PlatformQueueDialogAnswer({c.step});
        EXPECT_EQ(SaveDialog("Save the changes?"_p), c.result) << c.step.title;
    }
    const DialogFrame& alert = PlatformShownDialogs().back().first;
    EXPECT_EQ(alert.bounds.right - alert.bounds.left, 384);
    EXPECT_EQ(alert.bounds.bottom - alert.bounds.top, 104);
}

} // namespace
