/*
 * Checks how menus are made, found, listed from resources and shown in the bar, using the headless
 * event source in place of a real desktop. Tests build a menu, run one engine call on it and read
 * the result back as plain strings, item numbers or flags. They share process-wide state (the bar,
 * the application record, the preferences and the stack of open resource files), so the fixture
 * resets the bar and the record before and after a test and closes resource files at its end. A
 * menu that was put in the bar may be left for that reset, but one that never entered it, or was
 * taken out, has to be disposed of by the test itself. Item numbers start at 1, while the items
 * vector inside a menu starts at 0.
 */
#include "engine/app/QN_Menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/QN_ControlHelpers.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Prefs.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_PlatformMenus.h"
#include "engine/platform/QN_ResourceStore.h"
#include "engine/platform/QN_Window.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/Pascal.h"
#include "tests/support/TempFolder.h"

namespace {

// The text buffer is not preset, so a number outside the menu reads as "" just because
// GetMenuItemText writes an empty string for it; MenuCommandsAndTheBarModel relies on that.
std::string ItemText(MenuRef menu, int16_t item) {
    Str255 text;
    GetMenuItemText(menu, item, text);
    return PascalText(text);
}

// The count is read again on each turn and is itself a valid item number, hence the <=. An empty
// menu gives an empty vector.
std::vector<std::string> ItemTexts(MenuRef menu) {
    std::vector<std::string> texts;
    for (int16_t i = 1; i <= CountMenuItems(menu); ++i)
        texts.push_back(ItemText(menu, i));
    return texts;
}

// A Pascal copy of a C++ string, for names built at run time.
struct PName {
    // The length goes into byte 0 and the characters follow from byte 1, so "A" becomes 1, 'A'.
    // The length has one byte and the buffer holds 255 characters, so the string must not be
    // longer than that.
    explicit PName(const std::string& s) {
        bytes[0] = static_cast<unsigned char>(s.size());
        for (size_t i = 0; i < s.size(); ++i)
            bytes[i + 1] = static_cast<unsigned char>(s[i]);
    }
    Str255 bytes = {0};
    // The pointer leads into this object. A temporary such as PName(t) in a call lives until the
    // end of that full expression, which is long enough for the call but not for keeping the
    // pointer.
    operator ConstStringPtr() const { return bytes; }
};

// Counted in a global because the InitLocalMenus hook is set to a lambda that captures nothing.
int gLocalMenusCalls = 0;

// Every test starts with an empty bar, a plain application record and no
// window, and leaves them so.
class MenusTest : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override {
        Clean();
        // Closing a file makes another one current, so the loop works down through whatever a test
        // left open. The limit of 16 keeps it finite should a close fail to change the current
        // file.
        for (int i = 0; i < 16 && ResCurrentFile() != kNoResFile; ++i)
            ResCloseFile(ResCurrentFile());
    }
    static void Clean() {
        // Disposing of a menu also takes it out of the bar, so the next one moves up to position 1
        // and the loop ends. Menus outside the bar are not reached here.
        while (CountMenuBarMenus() > 0)
            DisposeMenu(GetMenuBarMenu(1));
        // Drops the name, the hooks and the gameWindow flag that a test has set, so a test that
        // calls Clean() midway must set them afterwards.
        APPL = ApplInfo();
        HeadlessResetEvents();
        QN_ShowMenuBar();
        gLocalMenusCalls = 0;
        // No window has switched: the presentation is the preference's.
        fullScreenTried = 0;
    }

    // A fresh resource file, open and current, holding (type, id, name).
    void OpenResources(const std::vector<std::tuple<OSType, int16_t, std::string>>& entries) {
        // A failed ASSERT leaves this function but not the test that called it.
        ASSERT_FALSE(folder.Path().empty());
        const std::string path = folder.Path() + "/menus.rsrc";
        ASSERT_EQ(ResCreateFile(path, FourCC("rsrc"), FourCC("GH3E")), noErr);
        ResFileRef ref;
        // The file stays open and current after the return, which is what directs the ResAdd calls
        // below into it. TearDown closes it, so the reference need not be kept.
        ASSERT_EQ(ResOpenFile(path, false, &ref), noErr);
        for (const auto& [type, id, name] : entries) {
            // One byte of data is enough, since the menus under test are built from the type and
            // the name.
            const uint8_t byte = 1;
            ASSERT_EQ(ResAdd(type, id, PName(name), &byte, 1, nullptr), noErr);
        }
    }

    // A new fixture object is made for each test, so the fixed file names cannot meet those of
    // another test. TearDown runs before this member is destroyed, so the files are closed before
    // the folder object goes.
    TempFolder folder{"qn-menus"};
};

// An appended string is both text and instructions: "/" sets the command key in upper case, "("
// disables, "!" sets a mark, and "<" and "^" take their following character out of the text. "-"
// alone makes a divider that still counts as enabled, and a "/" with nothing after it is dropped
// without setting a key.
TEST_F(MenusTest, AppendMenuItemReadsMetacharacters) {
    struct Case {
        const char* given;
        const char* text;
        unsigned char cmd;
        bool enabled;
        bool divider;
        unsigned char mark;
    };
    const Case cases[] = {
        {"Minimize/M", "Minimize", 'M', true, false, 0},
        {"Full Screen/\\", "Full Screen", '\\', true, false, 0},
        {"quit/q", "quit", 'Q', true, false, 0},
        {"(Gone", "Gone", 0, false, false, 0},
        {"Bold<B", "Bold", 0, true, false, 0},
        {"Icon^1", "Icon", 0, true, false, 0},
        {"Ticked!\x12", "Ticked", 0, true, false, checkMark},
        {"-", "-", 0, true, true, 0},
        {"Trailing/", "Trailing", 0, true, false, 0},
    };
    MenuRef menu = NewMenu(200, "Test"_p);
    for (const Case& c : cases) {
        const int16_t item = AppendMenuItem(menu, PName(c.given));
        // All cases go into one menu, so the number returned must be the new count: 1 for the
        // first case, 9 for the last.
        EXPECT_EQ(item, CountMenuItems(menu));
        EXPECT_EQ(ItemText(menu, item), c.text) << c.given;
        EXPECT_EQ(GetItemCmd(menu, item), c.cmd) << c.given;
        EXPECT_EQ(IsMenuItemEnabled(menu, item), c.enabled) << c.given;
        EXPECT_EQ(menu->items[size_t(item - 1)].divider, c.divider) << c.given;
        EXPECT_EQ(menu->items[size_t(item - 1)].mark, c.mark) << c.given;
    }
    // Setting a text takes it as it stands and ends a divider.
    SetMenuItemText(menu, 8, "(literal/X"_p);
    // Item 8 is the "-" case from the table. Here "(" and "/X" stay part of the text, so the
    // command key remains 0.
    EXPECT_EQ(ItemText(menu, 8), "(literal/X");
    EXPECT_FALSE(menu->items[7].divider);
    EXPECT_EQ(GetItemCmd(menu, 8), 0);
    DisposeMenu(menu);
}

// The name and the hook are set before InitMenuBar, because the About item takes its text from the
// name and the hook is run from inside that call. In Mac Roman, 0x14 is the apple sign and 0xC9
// the ellipsis.
TEST_F(MenusTest, InitMenuBarBuildsTheAppleMenuAndMeasuresTheBar) {
    APPL.SetName("Gravenhold 3"_p, "GH3"_p);
    APPL.hooks.InitLocalMenus = [] {
        ++gLocalMenusCalls;
        InsertWindowMenu(FreeMenuID());
    };
    // Must come before InitMenuBar, which measures the bar: its right edge is expected at this
    // width of 1280.
    HeadlessSetMainScreenSize(1280, 800);
    InitMenuBar(0);

    MenuRef apple = GetMenuHandle(kAppleMenuID);
    ASSERT_NE(apple, nullptr);
    EXPECT_EQ(PascalText(apple->title), "\x14");
    EXPECT_EQ(ItemTexts(apple), std::vector<std::string>{"About Gravenhold 3\xC9"});
    EXPECT_EQ(gLocalMenusCalls, 1);
    // The hook asks for a free ID when the Apple menu already holds 128, so the answer is 129.
    // Running the hook before that menu is in the bar would give 128.
    EXPECT_EQ(windowMenuID, 129);
    EXPECT_EQ(menuBarINIT, 1);
    EXPECT_EQ(menuBarHeight, GetMBarHeight());
    EXPECT_EQ(menuBarRECT.left, 0);
    EXPECT_EQ(menuBarRECT.top, 0);
    EXPECT_EQ(menuBarRECT.right, 1280);
    EXPECT_EQ(menuBarRECT.bottom, GetMBarHeight());
    EXPECT_TRUE(IsMenuBarVisible());
}

TEST_F(MenusTest, InitMenuBarHidesOnlyWithoutAGameWindow) {
    InitMenuBar(1);
    EXPECT_FALSE(IsMenuBarVisible());

    // The first half left the bar hidden. Clean() shows it again and also resets APPL, so
    // gameWindow has to be set after it.
    Clean();
    APPL.gameWindow = 1;
    InitMenuBar(1);
    EXPECT_TRUE(IsMenuBarVisible());
    // The game window overrides just the request passed to InitMenuBar; a direct call still hides
    // the bar.
    QN_HideMenuBar();
    EXPECT_FALSE(IsMenuBarVisible());
    QN_ShowMenuBar();
    EXPECT_TRUE(IsMenuBarVisible());
}

TEST_F(MenusTest, GlobalizeMenuBarConvertsIntoTheWindow) {
    InitMenuBar(0);
    // Odd values that no measurement would produce, so an unwanted write shows up at once.
    gMenuBarRECT = Rect{1, 2, 3, 4};
    GlobalizeMenuBar(); // no window yet: nothing changes
    EXPECT_EQ(gMenuBarRECT.top, 1);
    EXPECT_EQ(gMenuBarRECT.right, 4);

    ASSERT_TRUE(PlatformOpenWindow(Rect{144, 192, 624, 832}, "Game"_p));
    GlobalizeMenuBar();
    // The window's top left corner is at (top 144, left 192) on the screen, and the bar starts at
    // 0, 0 there. Thus top is 0 - 144 and right is 1024 - 192 = 832. The sum starts from the
    // measured bar and not from the old contents, which would have given 1 - 144.
    EXPECT_EQ(gMenuBarRECT.top, -144);
    EXPECT_EQ(gMenuBarRECT.left, -192);
    EXPECT_EQ(gMenuBarRECT.bottom, GetMBarHeight() - 144);
    EXPECT_EQ(gMenuBarRECT.right, 1024 - 192);
    // Clean() closes no window, so the test does it to leave none for the next.
    PlatformCloseWindow();
}

TEST_F(MenusTest, WindowMenuFollowsTheFullScreenPreference) {
    for (uint8_t full : {0, 1}) {
        // Empties the bar, so that the second round does not meet the first round's menu 140, and
        // clears fullScreenTried, so that the tick comes from the preference.
        Clean();
        mainPREFS.fullScreen = full;
        InsertWindowMenu(140);
        MenuRef menu = GetMenuHandle(140);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(windowMenuID, 140);
        EXPECT_EQ(PascalText(menu->title), "Window");
        EXPECT_EQ(ItemTexts(menu), (std::vector<std::string>{"Minimize", "Full Screen"}));
        EXPECT_EQ(GetMenuItemCommandID(menu, 1), FourCC("mini"));
        EXPECT_EQ(GetItemCmd(menu, 2), '\\');
        EXPECT_EQ(IsMenuItemChecked(menu, 2), full != 0);
    }
}

// The answer packs the menu ID into the upper 16 bits and the item number into the lower 16:
// Command-M gives 130 * 65536 + 1 = 8519681. The modifiers have to match exactly, apart from Caps
// Lock, and 0 means that nothing was found.
TEST_F(MenusTest, MenuKeyFindsCommandKeysWithTheirModifiers) {
    InsertWindowMenu(130);
    MenuRef apple = NewMenu(kAppleMenuID, "\x14"_p);
    InsertMenu(apple, 130); // before the Window menu
    // Both items use H and differ in the Option modifier alone, so a search that ignored modifiers
    // would stop at the first one.
    const int16_t hide = AppendMenuItem(apple, "hide/H"_p);
    const int16_t others = AppendMenuItem(apple, "hide others/H"_p);
    SetMenuItemModifiers(apple, others, kMenuOptionModifier);
    MenuRef logout = NewMenu(1000, ""_p);
    InsertMenu(logout, 0);
    // The item's text is a single blank, and its key Q needs Shift as well. That is why Command-Q
    // alone finds nothing in the table below.
    AppendMenuItem(logout, " /Q"_p);
    SetMenuItemModifiers(logout, 1, kMenuShiftModifier);
    ASSERT_EQ(GetMenuBarMenu(1), apple);

    struct Case {
        unsigned char ch;
        uint16_t modifiers;
        int32_t answer;
    };
    const Case cases[] = {
        {'m', cmdKey, (130 << 16) | 1},
        {'M', cmdKey, (130 << 16) | 1},
        {'\\', cmdKey, (130 << 16) | 2},
        {'m', 0, 0},                 // Command not held
        {'m', cmdKey | shiftKey, 0}, // an extra key
        {'h', cmdKey, (kAppleMenuID << 16) | hide},
        {'h', cmdKey | optionKey, (kAppleMenuID << 16) | others},
        {'q', cmdKey, 0},
        {'q', cmdKey | shiftKey, (1000 << 16) | 1},
        {'q', cmdKey | shiftKey | alphaLock, (1000 << 16) | 1}, // Caps Lock does not count
        {'z', cmdKey, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuKey(c.ch, c.modifiers), c.answer) << c.ch << " " << c.modifiers;

    // Disabled items and menus are never chosen; the overlay's tracking
    // answers nothing here.
    DisableMenuItem(apple, hide);
    // The search does not fall through to "hide others", which has the same letter but needs
    // Option.
    EXPECT_EQ(MenuKey('h', cmdKey), 0);
    // Item 0 stands for the menu as a whole. Minimize itself stays enabled, yet its key must now
    // answer 0.
    DisableMenuItem(GetMenuHandle(130), 0);
    EXPECT_FALSE(IsMenuItemEnabled(GetMenuHandle(130), 0));
    EXPECT_EQ(MenuKey('m', cmdKey), 0);
    EXPECT_EQ(MenuSelect(Point{5, 5}), 0);
}

TEST_F(MenusTest, MenuCommandsAndTheBarModel) {
    MenuRef apple = NewMenu(kAppleMenuID, "\x14"_p);
    InsertMenu(apple, 0);
    AppendMenuItem(apple, "Preferences"_p);
    SetMenuItemCommandID(apple, 1, FourCC("pref"));
    MenuRef other = NewMenu(129, "Other"_p);
    InsertMenu(other, 0);
    AppendMenuItem(other, "Also prefs"_p);
    SetMenuItemCommandID(other, 1, FourCC("pref"));

    // With a menu given, the command is disabled in that menu alone; with nullptr, in the menus of
    // the bar. Two menus carry the same command so that the difference can be seen.
    DisableMenuCommand(apple, FourCC("pref"));
    EXPECT_FALSE(IsMenuItemEnabled(apple, 1));
    EXPECT_TRUE(IsMenuItemEnabled(other, 1));
    DisableMenuCommand(nullptr, FourCC("pref"));
    EXPECT_FALSE(IsMenuItemEnabled(other, 1));
    EnableMenuCommand(nullptr, FourCC("pref"));
    EXPECT_TRUE(IsMenuItemEnabled(apple, 1));
    EXPECT_TRUE(IsMenuItemEnabled(other, 1));

    // The IDs 128 and 129 are in use, so the lowest free one is 130. After the removal of 128
    // below, that number is handed out again.
    EXPECT_EQ(FreeMenuID(), 130);
    InsertMenu(other, 0); // already in the bar: stays put
    EXPECT_EQ(CountMenuBarMenus(), 2);
    // Takes the menu out of the bar by ID but does not dispose of it. The apple handle stays
    // valid, and Clean() can no longer reach it, hence the DisposeMenu below.
    DeleteMenu(128);
    EXPECT_EQ(GetMenuHandle(128), nullptr);
    EXPECT_EQ(FreeMenuID(), 128);
    DisposeMenu(apple);

    // Out-of-range items change nothing and answer empty values.
    SetMenuItemText(other, 5, "x"_p);
    EXPECT_EQ(ItemText(other, 5), "");
    EXPECT_FALSE(IsMenuItemChecked(other, 0));
    DeleteMenuItem(other, 1);
    EXPECT_EQ(CountMenuItems(other), 0);
    EXPECT_EQ(FindAppleMenu(), nullptr);
}

// The last argument of FindMenuItemByText is the item at which the search starts, not which match
// is wanted. "Alpha" from 2 skips item 1 and finds item 3, a start of 0 acts like 1, and -1 means
// no match.
TEST_F(MenusTest, ItemsFoundByText) {
    MenuRef menu = NewMenu(200, "Find"_p);
    for (const char* t : {"Alpha", "beta", "Alpha", "\x8E"}) // 0x8E: e acute
        AppendMenuItem(menu, PName(t));

    EXPECT_EQ(FindMenuItemByText(menu, "Alpha"_p, 1), 1);
    EXPECT_EQ(FindMenuItemByText(menu, "Alpha"_p, 2), 3);
    EXPECT_EQ(FindMenuItemByText(menu, "Alpha"_p, 0), 1);
    EXPECT_EQ(FindMenuItemByText(menu, "alpha"_p, 1), -1); // case counts
    EXPECT_EQ(FindMenuItemByText(menu, "e"_p, 1), -1);     // so do accents
    EXPECT_EQ(FindMenuItemByText(menu, "beta"_p, 5), -1);  // first past the last item

    EXPECT_EQ(CheckMenuItemByText(menu, "beta"_p, 1, 1), 2);
    EXPECT_TRUE(IsMenuItemChecked(menu, 2));
    // Starting at 2 disables the second "Alpha" and must leave the first, item 1, alone. The calls
    // that change an item return its number, just as the search does.
    EXPECT_EQ(DisableMenuItemByText(menu, "Alpha"_p, 2), 3);
    EXPECT_FALSE(IsMenuItemEnabled(menu, 3));
    EXPECT_TRUE(IsMenuItemEnabled(menu, 1));
    EXPECT_EQ(EnableMenuItemByText(menu, "Alpha"_p, 2), 3);
    EXPECT_TRUE(IsMenuItemEnabled(menu, 3));
    EXPECT_EQ(CheckMenuItemByText(menu, "gamma"_p, 1, 1), -1);
    DisposeMenu(menu);
}

TEST_F(MenusTest, BuildMenuAlphabeticSortsStablyAndShowsTheTextsAsTheyStand) {
    const char* texts[] = {"delta", "Bravo",       "alpha", "(charlie",       "bravo",
                           "Alpha", "Hall (east)", "-",     "Up/Down^1!x<B;C"};
    constexpr uint32_t kCount = sizeof texts / sizeof texts[0];
    Array<Str255> list(kCount, "texts"_p);
    for (uint32_t i = 0; i < kCount; ++i)
        CopyString(PName(texts[i]), list[i]);
    MenuRef menu = NewMenu(200, "Sorted"_p);
    BuildMenuAlphabetic(menu, list);
    // The first character orders exactly ("(" < "-" < "A" < "B" < "H" < "U"
    // < "a" < "b" < "d"), the rest without case; no text is read as menu
    // codes: each is one enabled item, a "-" no divider.
    EXPECT_EQ(ItemTexts(menu),
              (std::vector<std::string>{"(charlie", "-", "Alpha", "Bravo", "Hall (east)",
                                        "Up/Down^1!x<B;C", "alpha", "bravo", "delta"}));
    for (int16_t item = 1; item <= int16_t(kCount); ++item)
        EXPECT_TRUE(IsMenuItemEnabled(menu, item)) << item;

    Array<Str255> empty(0, "none"_p);
    BuildMenuAlphabetic(menu, empty);
    // An empty list adds nothing, and it does not clear the nine items already there either.
    EXPECT_EQ(CountMenuItems(menu), int16_t(kCount));
    DisposeMenu(menu);
}

// Source item n goes in after target item n, counted in the target as it has grown so far. A goes
// after x (x A y), B after item 2, which is now A (x A B y), and C after item 3 (x A B C y), so y
// ends up last.
TEST_F(MenusTest, AddMenuItemsInsertsAfterTheSameNumber) {
    MenuRef source = NewMenu(200, "S"_p);
    for (const char* t : {"A", "B", "C"})
        AppendMenuItem(source, PName(t));
    MenuRef target = NewMenu(201, "T"_p);
    for (const char* t : {"x", "y"})
        AppendMenuItem(target, PName(t));
    AddMenuItems(source, &target);
    EXPECT_EQ(ItemTexts(target), (std::vector<std::string>{"x", "A", "B", "C", "y"}));
    DisposeMenu(source);
    DisposeMenu(target);
}

constexpr OSType kLevl = FourCC("levl");
constexpr OSType kMirror = FourCC("mirr");

TEST_F(MenusTest, AddResourceMenu2SortsNamesAndShowsThemLiterally) {
    OpenResources({{kLevl, 128, "castle"},
                   {kLevl, 129, ""},
                   {kLevl, 130, "-dungeon"},
                   {kLevl, 131, "(attic"},
                   {kLevl, 132, "Castle/K"},
                   {FourCC("othr"), 128, "ignored"}});
    MenuRef menu = NewMenu(1000, ""_p);
    // The option holds for one call: AddResourceMenu2 sets it back to 0, so a caller that wants it
    // again must set it again.
    dataPARAMS.searchAllFiles = 1;
    AddResourceMenu2(menu, kLevl, 1);
    EXPECT_EQ(dataPARAMS.searchAllFiles, 0);
    // The unnamed resource is placed by its empty name and not by the label shown for it; sorted
    // by label, "(attic" would come before "(unnamed resource)".
    EXPECT_EQ(ItemTexts(menu), (std::vector<std::string>{"(unnamed resource)", "(attic", "-dungeon",
                                                         "Castle/K", "castle"}));
    for (int16_t item = 1; item <= 5; ++item) {
        // Item 1 is disabled because it stands for a resource without a name. "(attic" stays
        // enabled, which shows that its parenthesis was not read as a menu code.
        EXPECT_EQ(IsMenuItemEnabled(menu, item), item != 1) << item;
        EXPECT_FALSE(menu->items[size_t(item - 1)].divider);
        EXPECT_EQ(GetItemCmd(menu, item), 0);
    }

    // No resources of the type: nothing is added.
    AddResourceMenu2(menu, FourCC("none"), 0);
    EXPECT_EQ(CountMenuItems(menu), 5);
    DisposeMenu(menu);
}

TEST_F(MenusTest, AddResourceMenu2ListsEveryOpenFileWithTheOption) {
    OpenResources({{kLevl, 128, "beta"}});
    const std::string path = folder.Path() + "/newer.rsrc";
    ASSERT_EQ(ResCreateFile(path, FourCC("rsrc"), FourCC("GH3E")), noErr);
    ResFileRef ref;
    ASSERT_EQ(ResOpenFile(path, false, &ref), noErr);
    const uint8_t byte = 1;
    // Goes into the newer file, which became current when it was opened. Both files now hold a
    // resource of the same type and ID, told apart by name.
    ASSERT_EQ(ResAdd(kLevl, 128, PName("alpha"), &byte, 1, nullptr), noErr);

    MenuRef menu = NewMenu(1000, ""_p);
    AddResourceMenu2(menu, kLevl, 0);
    EXPECT_EQ(ItemTexts(menu), (std::vector<std::string>{"alpha"}));
    dataPARAMS.searchAllFiles = 1;
    AddResourceMenu2(menu, kLevl, 0);
    // The first "alpha" is left from the call without the option, as the menu is not emptied
    // between calls. The second call adds "alpha" and "beta", one from each file.
    EXPECT_EQ(ItemTexts(menu), (std::vector<std::string>{"alpha", "alpha", "beta"}));
    DisposeMenu(menu);
    ResCloseFile(ref);
}

TEST_F(MenusTest, APopupTakesTheMenusItemsAsItsRange) {
    WindowRef window = NewDialogWindow(Rect{0, 0, 100, 200}, ""_p, false);
    // The control starts with 1 for all three numbers, so the 0 and 3 expected below can come only
    // from the menu with its three items.
    ControlRef popup =
        NewControl(window, Rect{10, 10, 30, 150}, ""_p, 1, 1, 1, kControlPopupButtonProc, 0);
    MenuRef menu = NewMenu(1001, ""_p);
    AppendMenuItem(menu, "One"_p);
    AppendMenuItem(menu, "Two"_p);
    AppendMenuItem(menu, "Three"_p);
    SetControlPopupMenuHandle_(popup, menu);
    EXPECT_EQ(GetControlMinimum(popup), 0);
    EXPECT_EQ(GetControlMaximum(popup), 3);
    DisposeWindow(window);
    // The popup did not take over the menu: it is still the test's to dispose of after the window
    // has gone.
    DisposeMenu(menu);
}

TEST_F(MenusTest, AddResourceMenuKeepsResourceOrder) {
    OpenResources({{kLevl, 130, "zeta"}, {kLevl, 128, "alpha"}, {kLevl, 129, "-mid"}});
    MenuRef menu = NewMenu(1000, ""_p);
    AddResourceMenu(menu, kLevl);
    // The expected order is read from the resource store instead of being written out, so the test
    // holds whatever order the store keeps. The name "-mid" also shows that a leading dash makes
    // no divider here.
    std::vector<std::string> expected;
    for (int16_t i = 1; i <= ResCount(kLevl); ++i) {
        Str255 name;
        ResGetInfo(ResGetIndexed(kLevl, i), nullptr, nullptr, name);
        expected.push_back(PascalText(name));
    }
    EXPECT_EQ(ItemTexts(menu), expected);
    DisposeMenu(menu);
}

// Mirrored resources are matched by name and not by ID: kMirror 128 is "a", while kLevl 128 is
// "b". In the sorted menu a and c are therefore disabled and b stays enabled.
TEST_F(MenusTest, AddResourceMenuMirrorDisablesMirroredNames) {
    OpenResources({{kLevl, 128, "b"},
                   {kLevl, 129, "a"},
                   {kLevl, 130, "c"},
                   {kMirror, 128, "a"},
                   {kMirror, 129, "c"}});
    MenuRef menu = NewMenu(1000, ""_p);
    EXPECT_EQ(AddResourceMenu_Mirror(menu, kLevl, kMirror), 1);
    EXPECT_EQ(ItemTexts(menu), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(IsMenuItemEnabled(menu, 1));
    EXPECT_TRUE(IsMenuItemEnabled(menu, 2));
    EXPECT_FALSE(IsMenuItemEnabled(menu, 3));
    DisposeMenu(menu);
}

// "Room" and "RoOM" differ in case alone and count as the same name. There are no kMirror
// resources, so the clash is among the listed ones.
TEST_F(MenusTest, AddResourceMenuMirrorEndsOnEqualNames) {
    OpenResources({{kLevl, 128, "Room"}, {kLevl, 129, "other"}, {kLevl, 130, "RoOM"}});
    MenuRef menu = NewMenu(1000, ""_p);
    // Has to exist before the call, so that the fatal report is recorded and thrown as
    // FatalReportRaised, where the test can catch it.
    ErrorCapture capture;
    EXPECT_THROW(AddResourceMenu_Mirror(menu, kLevl, kMirror), FatalReportRaised);
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_EQ(capture.Reports()[0].text, "Error:  A duplicate resource has been encountered!");
    EXPECT_EQ(capture.Reports()[0].context, "AddResourceMenu_Mirror()");
    // The duplicate is found before any item is added, so the caller's menu is left as it was.
    EXPECT_EQ(CountMenuItems(menu), 0);
    DisposeMenu(menu);
}

TEST_F(MenusTest, TheBarIsShownWithItsItemsAndTheirKeysAsThisPlatformTypesThem) {
    APPL.SetName("Game"_p, ""_p);
    MenuRef file = NewMenu(129, "File"_p);
    InsertMenu(file, 0);
    AppendMenuItem(file, "New/N"_p);
    AppendMenuItem(file, "Delete"_p);
    // 8 is the backspace character, which cannot be written after a "/" in readable form. Together
    // with the glyph set below it is shown as "Ctrl+Backspace".
    SetItemCmd(file, 2, 8);
    SetMenuItemKeyGlyph(file, 2, kMenuDeleteLeftGlyph);
    AppendMenuItem(file, "-"_p);
    AppendMenuItem(file, "(Off/O"_p);
    AppendMenuItem(file, "Hide Others/H"_p);
    // Command is implied and becomes Ctrl. Option turns into Alt, and the Mac's Control key into
    // Super, since Ctrl is already taken.
    SetMenuItemModifiers(file, 5, kMenuShiftModifier | kMenuOptionModifier | kMenuControlModifier);
    AppendMenuItem(file, "Plain"_p);
    CheckMenuItem(file, 6, true);
    MenuRef apple = NewMenu(kAppleMenuID, "\x14"_p);
    // Made last but inserted before menu 129, so it comes first in the bar.
    InsertMenu(apple, 129);

    QN_ShowMenuBar();
    ASSERT_TRUE(PlatformMenuBarShown());
    // A reference and not a copy, so it is read before the bar is hidden below.
    const std::vector<PlatformMenu>& bar = PlatformShownMenuBar();
    ASSERT_EQ(bar.size(), 2u);
    // The application's menu reads as its name rather than the logo.
    EXPECT_EQ(bar[0].title, "Game");
    EXPECT_EQ(bar[1].title, "File");
    struct Row {
        const char* text;
        const char* shortcut;
        bool enabled, checked, divider;
    } rows[] = {
        {"New", "Ctrl+N", true, false, false},
        {"Delete", "Ctrl+Backspace", true, false, false},
        {"", "", true, false, true},
        {"Off", "Ctrl+O", false, false, false},
        {"Hide Others", "Ctrl+Shift+Alt+Super+H", true, false, false},
        {"Plain", "", true, true, false},
    };
    ASSERT_EQ(bar[1].items.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const PlatformMenuItem& item = bar[1].items[i];
        SCOPED_TRACE(i);
        // A divider's text is left unchecked, so the "" in its row is a filler and not an
        // expectation.
        if (!rows[i].divider) {
            EXPECT_EQ(item.text, rows[i].text);
        }
        EXPECT_EQ(item.shortcut, rows[i].shortcut);
        EXPECT_EQ(item.enabled, rows[i].enabled);
        EXPECT_EQ(item.checked, rows[i].checked);
        EXPECT_EQ(item.divider, rows[i].divider);
    }
    QN_HideMenuBar();
    EXPECT_FALSE(PlatformMenuBarShown());
    EXPECT_TRUE(PlatformShownMenuBar().empty());
    QN_ShowMenuBar();
}

} // namespace
