// Menus: an in-memory menu bar of numbered menus whose items carry a text, a
// command key, a check mark, an enabled state and a four-character command.
// The platform shows the bar (QN_PlatformMenus.h) over the top of the game
// window while all events are enabled; here are the model, what the event
// layer asks of it (command keys, a press in the bar, the bar's strip over
// the game picture) and the engine's helpers that fill menus from resources
// or from lists of texts.
//
// Items are numbered from 1; item 0 stands for the whole menu where the
// enabled state is concerned. Texts are length-prefixed Mac Roman. Main
// thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/QN_Array.h"
#include "engine/platform/QN_MacTypes.h"

using MenuID = int16_t;
using MenuCommand = OSType;

// The mark a checked item carries.
constexpr unsigned char checkMark = 0x12;

// The keys an item's command key needs besides Command (combined by or).
constexpr uint8_t kMenuNoModifiers = 0;
constexpr uint8_t kMenuShiftModifier = 1;
constexpr uint8_t kMenuOptionModifier = 2;
constexpr uint8_t kMenuControlModifier = 4;

// The Apple menu, holding the About item.
constexpr MenuID kAppleMenuID = 128;

struct MenuItem {
    Str255 text;
    unsigned char cmdChar; // 0: none
    uint8_t modifiers;     // kMenu...Modifier
    unsigned char mark;    // 0 or checkMark
    uint8_t enabled;
    uint8_t divider; // a dividing line, never chosen
    MenuCommand command;
    uint8_t glyph; // how the command key is shown: 0 its character, else a key glyph
};

// The key glyph of the Delete (backspace) key.
constexpr uint8_t kMenuDeleteLeftGlyph = 23;

struct MenuInfo {
    MenuID id;
    Str255 title;
    uint8_t enabled; // the whole menu
    std::vector<MenuItem> items;
};
using MenuRef = MenuInfo*;

// ---- The model ----------------------------------------------------------------

// A new, empty, enabled menu, not yet in the bar. DisposeMenu frees it (and
// takes it out of the bar when it is there).
MenuRef NewMenu(MenuID id, ConstStringPtr title);
void DisposeMenu(MenuRef menu);
// Puts the menu into the bar before the menu beforeID, or at the end when
// beforeID is 0 or not in the bar. A menu already in the bar stays where it is.
void InsertMenu(MenuRef menu, MenuID beforeID);
// Takes the menu out of the bar; it still exists.
void DeleteMenu(MenuID id);
// The menu of the bar with that id, or null.
MenuRef GetMenuHandle(MenuID id);
// The menus of the bar from left to right, 1-based.
int16_t CountMenuBarMenus();
MenuRef GetMenuBarMenu(int16_t index);

int16_t CountMenuItems(MenuRef menu);
// Appends one item and answers its number. The text is read for the menu
// metacharacters: "/c" gives the command key c, "(" disables the item, "!c"
// marks it with c, "<s" (a style) and "^n" (an icon) are dropped, and an
// item whose text begins with "-" is a dividing line.
int16_t AppendMenuItem(MenuRef menu, ConstStringPtr text);
// Inserts an item with exactly this text after item afterItem (0: first;
// past the last item: at the end).
void InsertMenuItemText(MenuRef menu, ConstStringPtr text, int16_t afterItem);
void DeleteMenuItem(MenuRef menu, int16_t item);

// Item operations; an item number outside the menu does nothing (getters
// answer empty values). Setting an item's text makes it an ordinary item.
void SetMenuItemText(MenuRef menu, int16_t item, ConstStringPtr text);
void GetMenuItemText(MenuRef menu, int16_t item, Str255 text);
void EnableMenuItem(MenuRef menu, int16_t item);
void DisableMenuItem(MenuRef menu, int16_t item);
bool IsMenuItemEnabled(MenuRef menu, int16_t item);
void CheckMenuItem(MenuRef menu, int16_t item, bool checked);
bool IsMenuItemChecked(MenuRef menu, int16_t item);
void SetItemCmd(MenuRef menu, int16_t item, unsigned char cmdChar);
unsigned char GetItemCmd(MenuRef menu, int16_t item);
void SetMenuItemKeyGlyph(MenuRef menu, int16_t item, uint8_t glyph);
uint8_t GetMenuItemKeyGlyph(MenuRef menu, int16_t item);
void SetMenuItemModifiers(MenuRef menu, int16_t item, uint8_t modifiers);
void SetMenuItemCommandID(MenuRef menu, int16_t item, MenuCommand command);
MenuCommand GetMenuItemCommandID(MenuRef menu, int16_t item);
// Enable or disable the items that carry the command, in the menu or, for a
// null menu, in every menu of the bar.
void EnableMenuCommand(MenuRef menu, MenuCommand command);
void DisableMenuCommand(MenuRef menu, MenuCommand command);

// The item chosen by a key pressed with modifiers (the event record's
// modifier bits; Ctrl arrives as Command): an enabled item of an enabled
// menu of the bar whose command key is ch (letters in either case) and whose
// extra keys match the held Shift, Option and Control exactly, Command being
// held. Answers the menu id in the high 16 bits and the item number in the
// low ones, or 0.
int32_t MenuKey(unsigned char ch, uint16_t modifiers);
// Tracks the pointer in the bar from a press at where (global) and answers
// the choice as MenuKey does: an enabled item of an enabled menu, else 0.
int32_t MenuSelect(Point where);
// The menu whose title is highlighted, 0 for none.
void HiliteMenu(MenuID id);
MenuID HilitedMenu();

// ---- The engine's menu bar ------------------------------------------------------

// The bar's strip in global coordinates (the main screen's top edge) and in
// the main window's coordinates, as GlobalizeMenuBar last made it.
extern Rect menuBarRECT;
extern Rect gMenuBarRECT;
extern int16_t menuBarHeight;
extern uint8_t menuBarINIT;
extern MenuID windowMenuID;

// The bar's height in pixels.
int16_t GetMBarHeight();
// Builds the Apple menu with "About <name>…", lets the game add its menus
// (the InitLocalMenus hook) and measures the bar; hide is ignored when the
// game has a game window.
void InitMenuBar(uint8_t hide);
void QN_HideMenuBar();
void QN_ShowMenuBar();
bool IsMenuBarVisible();
// menuBarRECT in the main window's coordinates, into gMenuBarRECT; nothing
// without a main window.
void GlobalizeMenuBar();
// The Window menu: "Minimize" (Command-M, command 'mini') and, as item 2,
// "Full Screen" (Command-\), checked while the game shows full screen.
void InsertWindowMenu(MenuID id);
// Checks the Window menu's "Full Screen" item exactly while the game shows
// full screen (IsFullScreen); every switch of the presentation calls it.
void CheckFullScreenItem();

// ---- Filling menus ----------------------------------------------------------------

// One item per resource of the type, sorted by name (names that compare
// equal keep their resource order); an unnamed resource gives a disabled
// "(unnamed resource)". Reads the all-files option of dataPARAMS and resets
// it; checkDuplicates runs CheckDuplicateResources first.
void AddResourceMenu2(MenuRef menu, OSType type, uint8_t checkDuplicates);
// One item per resource of the type in the current file, in resource order.
void AddResourceMenu(MenuRef menu, OSType type);
// AddResourceMenu2 for the current file, where a resource of mirrorType with
// the same name disables the item; two equal names end the program. Answers
// the number of items left enabled.
int16_t AddResourceMenu_Mirror(MenuRef menu, OSType type, OSType mirrorType);
// Appends the texts in alphabetical order, reading their metacharacters.
void BuildMenuAlphabetic(MenuRef menu, const Array<Str255>& texts);

// The first item from first on whose text equals text exactly, or -1.
int16_t FindMenuItemByText(MenuRef menu, ConstStringPtr text, int16_t first);
// Find the item as above and change it; answer its number or -1.
int16_t CheckMenuItemByText(MenuRef menu, ConstStringPtr text, uint8_t check, int16_t first);
int16_t EnableMenuItemByText(MenuRef menu, ConstStringPtr text, int16_t first);
int16_t DisableMenuItemByText(MenuRef menu, ConstStringPtr text, int16_t first);

// The lowest id from 128 up that no menu of the bar uses.
MenuID FreeMenuID();
// Item n of source is inserted after item n of *target, for every n.
void AddMenuItems(MenuRef source, MenuRef* target);
MenuRef FindAppleMenu();
void SetMenuIcon(MenuRef menu, int16_t icon);
