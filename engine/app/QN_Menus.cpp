/*
 * Keeps menus as plain records in memory and the ones on the bar in a left-to-right list, from
 * which the platform is given a copied description to draw or track. Because it gets copies, an
 * edit to a menu is passed on only by the next QN_ShowMenuBar or MenuSelect. Item numbers start at
 * 1, and edits aimed at a missing item do nothing. MenuKey and MenuSelect answer with the menu's
 * ID in the high 16 bits and the item number in the low 16, or 0 for no choice. InitMenuBar sets
 * up the bar and its rectangle, which GlobalizeMenuBar then keeps in step with the window.
 */
#include "engine/app/QN_Menus.h"

#include <algorithm>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_Displays.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/QN_PlatformMenus.h"
#include "engine/platform/QN_ResourceStore.h"
#include "engine/platform/QN_Window.h"

Rect menuBarRECT = {0, 0, 0, 0};
// menuBarRECT measured from the window's top left corner; GlobalizeMenuBar fills it.
Rect gMenuBarRECT = {0, 0, 0, 0};
int16_t menuBarHeight = 0;
// Until InitMenuBar sets this, GlobalizeMenuBar does not ask the platform for the bar's rectangle.
uint8_t menuBarINIT = 0;
// Zero while no Window menu has been inserted.
MenuID windowMenuID = 0;

namespace {

// The overlay bar's height, that of the bar the game was laid out under.
constexpr int16_t kMenuBarPixels = 22;

// Plain pointers: DisposeMenu takes a menu out and frees it, DeleteMenu only takes it out.
std::vector<MenuRef> gMenuBar; // left to right
bool gMenuBarVisible = true;
MenuID gHilitedMenu = 0;

// In a menu of three items, 1 to 3 give indexes 0 to 2, while 0 and 4 give null, which is how the
// setters below come to ignore bad numbers. The pointer is good only until an item is added to or
// removed from the menu.
MenuItem* ItemOf(MenuRef menu, int16_t item) {
    if (!menu || item < 1 || item > static_cast<int16_t>(menu->items.size()))
        return nullptr;
    return &menu->items[size_t(item - 1)];
}

MenuItem NewItem() {
    MenuItem item = {};
    item.enabled = 1;
    return item;
}

// Changes only a to z; Mac Roman letters above 127 stay as they are. Stored keys and typed keys
// both pass through here, so "m" finds an item whose key is M.
unsigned char UpperAscii(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// The item modifiers an event's held keys stand for.
uint8_t ItemModifiersOf(uint16_t modifiers) {
    // The Command key has no bit here, since MenuKey demands it separately: Command with Shift
    // yields the Shift bit alone.
    uint8_t keys = kMenuNoModifiers;
    if (modifiers & shiftKey)
        keys |= kMenuShiftModifier;
    if (modifiers & optionKey)
        keys |= kMenuOptionModifier;
    if (modifiers & controlKey)
        keys |= kMenuControlModifier;
    return keys;
}

// The way an item's command key reads on this platform: Ctrl stands for
// Command, Alt for Option, Super for Control.
std::string ShortcutOf(const MenuItem& item) {
    if (item.cmdChar == 0)
        return {};
    // An item with key S and the Shift modifier reads "Ctrl+Shift+S".
    std::string keys = "Ctrl+";
    if (item.modifiers & kMenuShiftModifier)
        keys += "Shift+";
    if (item.modifiers & kMenuOptionModifier)
        keys += "Alt+";
    if (item.modifiers & kMenuControlModifier)
        keys += "Super+";
    // The glyph wins over the character, though an item still needs a nonzero character to get
    // this far.
    if (item.glyph == kMenuDeleteLeftGlyph)
        keys += "Backspace";
    else
        keys += MacRomanToUtf8(std::string(1, char(item.cmdChar)));
    return keys;
}

// The bar as the platform shows it. The Apple menu's title (the logo) reads
// as the application's name.
std::vector<PlatformMenu> DescribeMenuBar() {
    std::vector<PlatformMenu> menus;
    for (MenuRef menu : gMenuBar) {
        PlatformMenu shown;
        shown.id = menu->id;
        // Names and titles are Pascal strings: byte 0 is the length and the text starts at byte 1.
        shown.title =
            menu->id == kAppleMenuID
                ? std::string(reinterpret_cast<const char*>(APPL.name + 1), APPL.name[0])
                : std::string(reinterpret_cast<const char*>(menu->title + 1), menu->title[0]);
        shown.enabled = menu->enabled != 0;
        // Every item goes out in order, dividers included, because MenuSelect looks the answer up
        // by its position in this same list.
        for (const MenuItem& item : menu->items) {
            PlatformMenuItem entry;
            entry.text.assign(reinterpret_cast<const char*>(item.text + 1), item.text[0]);
            entry.shortcut = ShortcutOf(item);
            entry.enabled = item.enabled != 0;
            // Any mark shows as a check here, while IsMenuItemChecked accepts only checkMark.
            entry.checked = item.mark != 0;
            entry.divider = item.divider != 0;
            shown.items.push_back(std::move(entry));
        }
        menus.push_back(std::move(shown));
    }
    return menus;
}

// A null menu stands for every menu of the bar.
void SetCommandEnabled(MenuRef menu, MenuCommand command, uint8_t enabled) {
    // Does not stop at the first match, so a command used by several items changes them all.
    auto apply = [&](MenuRef m) {
        for (MenuItem& item : m->items) {
            if (item.command == command)
                item.enabled = enabled;
        }
    };
    if (menu) {
        apply(menu);
        return;
    }
    for (MenuRef m : gMenuBar)
        apply(m);
}

void ReportDisposeFailure() {
    ErrorDialog("DisposePtr():  Couldn't dispose the pointer!  File:  QN_Menus"_p, ""_p, 0, 1);
}

// Frees a block the sorters allocated; a failed release is fatal.
bool ReleaseBlock(Ptr block) {
    if (DisposePtr(block) != noErr) {
        ReportDisposeFailure();
        return false;
    }
    return true;
}

void ReportSortMemory(ConstStringPtr context) {
    ErrorDialog("Not enough memory available to sort resource menu."_p, context, 0, 1);
}

// The resources of a type in the current file, in index order, and an index
// array 0, 1, 2 ..., in two blocks that ReleaseSort frees.
struct ResourceSort {
    // Only the two arrays belong to the sort; ReleaseSort does not free the resources they point
    // to.
    StoredResource** resources = nullptr;
    int16_t* order = nullptr;
    int16_t count = 0;
};

bool ReleaseSort(ResourceSort* sort) {
    const Ptr blocks[] = {reinterpret_cast<Ptr>(sort->resources),
                          reinterpret_cast<Ptr>(sort->order)};
    // Cleared before freeing, so a second call finds nothing to release. Null blocks are skipped,
    // which lets this clean up after only one of the two allocations succeeded.
    sort->resources = nullptr;
    sort->order = nullptr;
    for (Ptr block : blocks) {
        if (block && !ReleaseBlock(block))
            return false;
    }
    return true;
}

// False after a fatal report; the blocks are released first.
bool GatherResources(OSType type, int16_t count, ConstStringPtr context, ResourceSort* sort,
                     bool allFiles = false) {
    // The count must be at least 1, as the callers make sure; a negative one would turn into a
    // huge size below.
    sort->count = count;
    sort->resources =
        reinterpret_cast<StoredResource**>(NewPtrClear(sizeof(void*) * size_t(count)));
    sort->order = reinterpret_cast<int16_t*>(NewPtrClear(sizeof(int16_t) * size_t(count)));
    if (!sort->resources || !sort->order) {
        // The memory error is reported only if the release worked, since a failed release has
        // already reported itself.
        if (ReleaseSort(sort))
            ReportSortMemory(context);
        return false;
    }
    for (int16_t i = 0; i < count; ++i) {
        const int16_t index = static_cast<int16_t>(i + 1);
        // Resource indexes start at 1. The count has to come from the matching call, ResCountAll
        // for all files or ResCount for the current one, or an index might not exist.
        sort->resources[i] = allFiles ? ResGetIndexedAll(type, index) : ResGetIndexed(type, index);
        if (!sort->resources[i]) {
            if (ReleaseSort(sort))
                ReportResError(context);
            return false;
        }
        sort->order[i] = i;
    }
    return true;
}

void ResourceName(const StoredResource* res, Str255 name) {
    // Emptied first, so a resource for which no name is written reads as unnamed.
    name[0] = 0;
    ResGetInfo(res, nullptr, nullptr, name);
}

// Ascending CompString order; names that compare equal keep their order.
void SortByName(ResourceSort* sort) {
    // Only the index array is rearranged; the resources stay put. For "Cave" and "Attic" in that
    // order, the indexes become 1, 0.
    std::stable_sort(sort->order, sort->order + sort->count, [&](int16_t a, int16_t b) {
        Str255 nameA;
        Str255 nameB;
        ResourceName(sort->resources[a], nameA);
        ResourceName(sort->resources[b], nameB);
        return CompString(nameA, nameB) < 0;
    });
}

// Appends an item whose text is taken as it stands, metacharacters included.
int16_t AppendLiteralItem(MenuRef menu, ConstStringPtr text) {
    // The dash is a placeholder that makes a divider, and setting the text then replaces it and
    // clears the divider flag. Passed directly, "Save/S" would lose its end to the key code.
    const int16_t item = AppendMenuItem(menu, "-"_p);
    SetMenuItemText(menu, item, text);
    return item;
}

} // namespace

// ---- The model ----------------------------------------------------------------

MenuRef NewMenu(MenuID id, ConstStringPtr title) {
    // The menu belongs to the caller, who frees it with DisposeMenu, and it is not on the bar
    // until InsertMenu puts it there.
    MenuRef menu = new MenuInfo{};
    menu->id = id;
    CopyString(title ? title : ""_p, menu->title);
    menu->enabled = 1;
    return menu;
}

void DisposeMenu(MenuRef menu) {
    if (!menu)
        return;
    // Taken off the bar before it is freed, or the list would keep a dangling pointer.
    gMenuBar.erase(std::remove(gMenuBar.begin(), gMenuBar.end(), menu), gMenuBar.end());
    delete menu;
}

void InsertMenu(MenuRef menu, MenuID beforeID) {
    // A menu already on the bar is neither added twice nor moved.
    if (!menu || std::find(gMenuBar.begin(), gMenuBar.end(), menu) != gMenuBar.end())
        return;
    // With 0 or an ID not on the bar the search ends at the end of the list, so the menu goes
    // last. On a bar of 128, 129, inserting 130 before 129 gives 128, 130, 129.
    auto before = std::find_if(gMenuBar.begin(), gMenuBar.end(),
                               [&](MenuRef m) { return beforeID != 0 && m->id == beforeID; });
    gMenuBar.insert(before, menu);
}

void DeleteMenu(MenuID id) {
    // Removes the leftmost menu with this ID but does not free it; whoever holds the pointer must
    // still dispose of it.
    auto it =
        std::find_if(gMenuBar.begin(), gMenuBar.end(), [&](MenuRef m) { return m->id == id; });
    if (it != gMenuBar.end())
        gMenuBar.erase(it);
}

MenuRef GetMenuHandle(MenuID id) {
    // Searches the bar only, so a menu that was made but not inserted is not found.
    for (MenuRef m : gMenuBar) {
        if (m->id == id)
            return m;
    }
    return nullptr;
}

int16_t CountMenuBarMenus() {
    return static_cast<int16_t>(gMenuBar.size());
}

MenuRef GetMenuBarMenu(int16_t index) {
    if (index < 1 || index > CountMenuBarMenus())
        return nullptr;
    return gMenuBar[size_t(index - 1)];
}

int16_t CountMenuItems(MenuRef menu) {
    return menu ? static_cast<int16_t>(menu->items.size()) : 0;
}

int16_t AppendMenuItem(MenuRef menu, ConstStringPtr text) {
    if (!menu)
        return 0;
    // The text is read for codes: a slash sets the command key, an exclamation mark sets the mark,
    // an opening parenthesis disables the item, and < or ^ is dropped with the character after it.
    // "(Undo/z" becomes a disabled "Undo" with the key Z.
    MenuItem item = NewItem();
    const int length = text ? text[0] : 0;
    for (int i = 1; i <= length; ++i) {
        const unsigned char c = text[i];
        const bool hasNext = i < length;
        switch (c) {
        case '/':
            // A code that ends the text has no character to take and is simply dropped.
            if (hasNext)
                item.cmdChar = UpperAscii(text[++i]);
            break;
        case '!':
            if (hasNext)
                item.mark = text[++i];
            break;
        case '<':
        case '^':
            if (hasNext)
                ++i;
            break;
        case '(':
            item.enabled = 0;
            break;
        default:
            AddCharToString(c, item.text);
            break;
        }
    }
    // Judged by the first character as passed in, so a text that merely begins with a dash also
    // makes a divider.
    item.divider = length > 0 && text[1] == '-';
    menu->items.push_back(item);
    // The new item is last, so the count is its number.
    return CountMenuItems(menu);
}

void InsertMenuItemText(MenuRef menu, ConstStringPtr text, int16_t afterItem) {
    if (!menu)
        return;
    MenuItem item = NewItem();
    // Copied as it stands, without the codes AppendMenuItem reads.
    CopyString(text ? text : ""_p, item.text);
    const int16_t count = CountMenuItems(menu);
    // 0 or less puts the item first, and a number past the end puts it last: with three items, 9
    // is taken as 3.
    const int16_t at = std::clamp<int16_t>(afterItem, 0, count);
    menu->items.insert(menu->items.begin() + at, item);
}

void DeleteMenuItem(MenuRef menu, int16_t item) {
    // The items after it move up by one number, so several are best deleted from the highest
    // number down.
    if (ItemOf(menu, item))
        menu->items.erase(menu->items.begin() + (item - 1));
}

void SetMenuItemText(MenuRef menu, int16_t item, ConstStringPtr text) {
    if (MenuItem* it = ItemOf(menu, item)) {
        CopyString(text ? text : ""_p, it->text);
        // Any text set this way makes an ordinary item, even a lone dash.
        it->divider = 0;
    }
}

void GetMenuItemText(MenuRef menu, int16_t item, Str255 text) {
    // Emptied first, so a missing item gives an empty string.
    text[0] = 0;
    if (const MenuItem* it = ItemOf(menu, item))
        CopyString(it->text, text);
}

void EnableMenuItem(MenuRef menu, int16_t item) {
    // Item 0 is the menu itself. Its items keep their own flags, so enabling it again brings back
    // the same mix.
    if (menu && item == 0)
        menu->enabled = 1;
    else if (MenuItem* it = ItemOf(menu, item))
        it->enabled = 1;
}

void DisableMenuItem(MenuRef menu, int16_t item) {
    if (menu && item == 0)
        menu->enabled = 0;
    else if (MenuItem* it = ItemOf(menu, item))
        it->enabled = 0;
}

bool IsMenuItemEnabled(MenuRef menu, int16_t item) {
    if (menu && item == 0)
        return menu->enabled != 0;
    // Answers for the item's own flag only: an enabled item in a disabled menu still gives true.
    // MenuKey and MenuSelect test both.
    const MenuItem* it = ItemOf(menu, item);
    return it && it->enabled;
}

void CheckMenuItem(MenuRef menu, int16_t item, bool checked) {
    if (MenuItem* it = ItemOf(menu, item))
        it->mark = checked ? checkMark : 0;
}

bool IsMenuItemChecked(MenuRef menu, int16_t item) {
    const MenuItem* it = ItemOf(menu, item);
    return it && it->mark == checkMark;
}

void SetItemCmd(MenuRef menu, int16_t item, unsigned char cmdChar) {
    // Stored as a capital because MenuKey compares against one. A 0 removes the shortcut.
    if (MenuItem* it = ItemOf(menu, item))
        it->cmdChar = UpperAscii(cmdChar);
}

unsigned char GetItemCmd(MenuRef menu, int16_t item) {
    const MenuItem* it = ItemOf(menu, item);
    return it ? it->cmdChar : 0;
}

void SetMenuItemKeyGlyph(MenuRef menu, int16_t item, uint8_t glyph) {
    // Affects only how the shortcut is shown; MenuKey matches on the character.
    if (MenuItem* it = ItemOf(menu, item))
        it->glyph = glyph;
}

uint8_t GetMenuItemKeyGlyph(MenuRef menu, int16_t item) {
    const MenuItem* it = ItemOf(menu, item);
    return it ? it->glyph : 0;
}

void SetMenuItemModifiers(MenuRef menu, int16_t item, uint8_t modifiers) {
    if (MenuItem* it = ItemOf(menu, item))
        it->modifiers = modifiers;
}

void SetMenuItemCommandID(MenuRef menu, int16_t item, MenuCommand command) {
    if (MenuItem* it = ItemOf(menu, item))
        it->command = command;
}

MenuCommand GetMenuItemCommandID(MenuRef menu, int16_t item) {
    const MenuItem* it = ItemOf(menu, item);
    return it ? it->command : 0;
}

void EnableMenuCommand(MenuRef menu, MenuCommand command) {
    SetCommandEnabled(menu, command, 1);
}

void DisableMenuCommand(MenuRef menu, MenuCommand command) {
    SetCommandEnabled(menu, command, 0);
}

int32_t MenuKey(unsigned char ch, uint16_t modifiers) {
    // Zero is refused because it marks an item without a shortcut and would otherwise match one.
    if (!(modifiers & cmdKey) || ch == 0)
        return 0;
    const unsigned char key = UpperAscii(ch);
    const uint8_t held = ItemModifiersOf(modifiers);
    // The first match wins, going through the menus left to right and each from the top. Item 2 of
    // menu 130 is answered as 130 * 65536 + 2, or 8519682.
    for (MenuRef menu : gMenuBar) {
        if (!menu->enabled)
            continue;
        for (size_t i = 0; i < menu->items.size(); ++i) {
            const MenuItem& item = menu->items[i];
            // The modifiers must be equal, not merely included: Command-Shift-S does not choose an
            // item whose key is a plain S.
            if (item.cmdChar == key && item.modifiers == held && item.enabled && !item.divider)
                return (int32_t(menu->id) << 16) | int32_t(i + 1);
        }
    }
    return 0;
}

int32_t MenuSelect(Point where) {
    const int32_t choice = PlatformTrackMenuBar(DescribeMenuBar(), where);
    MenuRef menu = GetMenuHandle(MenuID(choice >> 16));
    // Null whenever the menu is null, so testing the item first below also guards the use of the
    // menu.
    const MenuItem* item = ItemOf(menu, int16_t(choice & 0xFFFF));
    // Only what could be chosen is answered.
    if (!item || !menu->enabled || !item->enabled || item->divider)
        return 0;
    return choice;
}

void HiliteMenu(MenuID id) {
    // Only remembered for HilitedMenu; nothing is redrawn.
    gHilitedMenu = id;
}

MenuID HilitedMenu() {
    return gHilitedMenu;
}

// ---- The engine's menu bar ------------------------------------------------------

int16_t GetMBarHeight() {
    return kMenuBarPixels;
}

void InitMenuBar(uint8_t hide) {
    // A game that runs in a window keeps its bar, whatever the caller asked for.
    if (APPL.gameWindow)
        hide = 0;
    MenuRef apple = NewMenu(kAppleMenuID, "\x14"_p);
    // Inserted before the game adds its own menus, so it takes the leftmost place.
    InsertMenu(apple, 0);
    Str255 about = {0};
    CopyString("About "_p, about);
    AddString(APPL.name, about);
    AddCharToString(0xC9, about); // the ellipsis
    // Inserted rather than appended, so a slash or parenthesis in the application's name is not
    // read as a code.
    InsertMenuItemText(apple, about, 0);

    // The game's menus must be in the list before the bar is shown below, or its description would
    // lack them.
    APPL.InitLocalMenus();

    menuBarINIT = 1;
    menuBarHeight = GetMBarHeight();
    menuBarRECT = PlatformMenuBarBounds(GetMBarHeight());
    // When hiding is not asked for, a bar that was already hidden stays hidden.
    if (hide)
        QN_HideMenuBar();
    else if (gMenuBarVisible)
        QN_ShowMenuBar();
}

void QN_HideMenuBar() {
    gMenuBarVisible = false;
    // Only the display is emptied; the menus stay in the list, and MenuKey still finds their
    // shortcuts.
    PlatformShowMenuBar({}, false);
}

void QN_ShowMenuBar() {
    gMenuBarVisible = true;
    // Describes the menus afresh, so calling this again also passes on later edits.
    PlatformShowMenuBar(DescribeMenuBar(), true);
}

bool IsMenuBarVisible() {
    return gMenuBarVisible;
}

void GlobalizeMenuBar() {
    // Without a window there is no origin to measure from, so both rectangles keep their values.
    if (!PlatformWindowIsOpen())
        return;
    // The bar goes where the platform draws it, which follows the window.
    if (menuBarINIT)
        menuBarRECT = PlatformMenuBarBounds(menuBarHeight);
    const Rect window = PlatformWindowBounds();
    // A bar from 100 to 740 with the window's left edge at 100 becomes 0 to 640.
    gMenuBarRECT.left = static_cast<int16_t>(menuBarRECT.left - window.left);
    gMenuBarRECT.right = static_cast<int16_t>(menuBarRECT.right - window.left);
    gMenuBarRECT.top = static_cast<int16_t>(menuBarRECT.top - window.top);
    gMenuBarRECT.bottom = static_cast<int16_t>(menuBarRECT.bottom - window.top);
}

void InsertWindowMenu(MenuID id) {
    // Set before the call to CheckFullScreenItem below, which does nothing while the ID is 0.
    windowMenuID = id;
    MenuRef menu = NewMenu(id, "Window"_p);
    InsertMenu(menu, 0);
    AppendMenuItem(menu, "Minimize/M"_p);
    SetMenuItemCommandID(menu, 1, FourCC("mini"));
    // Must stay the second item, since CheckFullScreenItem marks it by number. The escaped
    // backslash after the slash is its command key.
    AppendMenuItem(menu, "Full Screen/\\"_p);
    CheckFullScreenItem();
}

void CheckFullScreenItem() {
    if (windowMenuID != 0)
        CheckMenuItem(GetMenuHandle(windowMenuID), 2, IsFullScreen() != 0);
}

// ---- Filling menus ----------------------------------------------------------------

void AddResourceMenu2(MenuRef menu, OSType type, uint8_t checkDuplicates) {
    // Read before the parameters are reset, so the caller sets it afresh for each call that needs
    // it.
    const bool allFiles = dataPARAMS.searchAllFiles != 0;
    dataPARAMS.Reset();
    const int16_t count = allFiles ? ResCountAll(type) : ResCount(type);
    if (checkDuplicates)
        CheckDuplicateResources(type);
    if (count <= 0)
        return;

    ResourceSort sort;
    if (!GatherResources(type, count, "AddResourceMenu2()"_p, &sort, allFiles))
        return;
    SortByName(&sort);
    for (int16_t i = 0; i < count; ++i) {
        Str255 name;
        ResourceName(sort.resources[sort.order[i]], name);
        if (name[0] == 0) {
            const int16_t item = AppendLiteralItem(menu, "(unnamed resource)"_p);
            // Disabled, so MenuKey and MenuSelect will not answer with an item that stands for no
            // name.
            DisableMenuItem(menu, item);
        } else {
            AppendLiteralItem(menu, name);
        }
    }
    ReleaseSort(&sort);
}

void AddResourceMenu(MenuRef menu, OSType type) {
    const int16_t count = ResCount(type);
    // Items follow the resources' own order, unsorted. If one cannot be fetched, those already
    // added stay in the menu.
    for (int16_t i = 1; i <= count; ++i) {
        const StoredResource* res = ResGetIndexed(type, i);
        if (!res) {
            ReportResError("AddResourceMenu()"_p);
            return;
        }
        // The bullets are a placeholder; the name is set afterwards so that its characters are not
        // read as codes.
        const int16_t item =
            AppendMenuItem(menu, "\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5"_p);
        Str255 name;
        ResourceName(res, name);
        SetMenuItemText(menu, item, name);
    }
}

int16_t AddResourceMenu_Mirror(MenuRef menu, OSType type, OSType mirrorType) {
    const int16_t count = ResCount(type);
    if (count <= 0)
        return 0;
    ResourceSort sort;
    if (!GatherResources(type, count, "AddResourceMenu_Mirror()"_p, &sort))
        return 0;
    SortByName(&sort);
    // Sorting has put equal names next to each other, so comparing neighbours finds every
    // duplicate. This is done before anything is added, which leaves the menu untouched on
    // failure.
    for (int16_t i = 1; i < count; ++i) {
        Str255 previous;
        Str255 name;
        ResourceName(sort.resources[sort.order[i - 1]], previous);
        ResourceName(sort.resources[sort.order[i]], name);
        if (CompString(previous, name) == 0) {
            if (!ReleaseSort(&sort))
                return 0;
            ErrorDialog("A duplicate resource has been encountered!"_p,
                        "AddResourceMenu_Mirror()"_p, 0, 1);
            return 0;
        }
    }
    int16_t enabled = 0;
    for (int16_t i = 0; i < count; ++i) {
        Str255 name;
        ResourceName(sort.resources[sort.order[i]], name);
        const int16_t item = AppendLiteralItem(menu, name);
        // A name that also exists under the mirror type is shown but disabled. With names A, B and
        // C and a mirror of B, the result is 2.
        if (ResGetNamed(mirrorType, name, false))
            DisableMenuItem(menu, item);
        else
            ++enabled;
    }
    ReleaseSort(&sort);
    return enabled;
}

void BuildMenuAlphabetic(MenuRef menu, const Array<Str255>& texts) {
    const uint32_t count = texts.Size();
    if (count == 0)
        return;
    auto* order = reinterpret_cast<uint32_t*>(NewPtrClear(sizeof(uint32_t) * count));
    if (!order) {
        ReportSortMemory("BuildMenuAlphabetic()"_p);
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
        order[i] = i;
    // Sorts indexes, since the texts are const and must stay where they are.
    std::stable_sort(order, order + count,
                     [&](uint32_t a, uint32_t b) { return CompString(texts[a], texts[b]) < 0; });
    // The texts are names (rooms of a custom level, rooms a hero visited),
    // shown as they stand: read as menu codes, "Hall (east)" would show as
    // a disabled "Hall east)", and the room taken from it would not exist.
    for (uint32_t i = 0; i < count; ++i)
        AppendLiteralItem(menu, texts[order[i]]);
    ReleaseBlock(reinterpret_cast<Ptr>(order));
}

int16_t FindMenuItemByText(MenuRef menu, ConstStringPtr text, int16_t first) {
    const int16_t count = CountMenuItems(menu);
    // A start below 1 is taken as 1. To find the next match, pass the last result plus 1.
    for (int16_t item = std::max<int16_t>(first, 1); item <= count; ++item) {
        if (EqualStr(menu->items[size_t(item - 1)].text, text, true, true))
            return item;
    }
    // The answer for no match is -1, so callers must not test for 0.
    return -1;
}

int16_t CheckMenuItemByText(MenuRef menu, ConstStringPtr text, uint8_t check, int16_t first) {
    const int16_t item = FindMenuItemByText(menu, text, first);
    if (item != -1)
        CheckMenuItem(menu, item, check != 0);
    return item;
}

int16_t EnableMenuItemByText(MenuRef menu, ConstStringPtr text, int16_t first) {
    const int16_t item = FindMenuItemByText(menu, text, first);
    if (item != -1)
        EnableMenuItem(menu, item);
    return item;
}

int16_t DisableMenuItemByText(MenuRef menu, ConstStringPtr text, int16_t first) {
    const int16_t item = FindMenuItemByText(menu, text, first);
    if (item != -1)
        DisableMenuItem(menu, item);
    return item;
}

MenuID FreeMenuID() {
    // Only menus on the bar count as taken, so two calls with no InsertMenu between them give the
    // same ID. With 128 and 129 in use the answer is 130.
    MenuID id = 128;
    while (GetMenuHandle(id) && id < INT16_MAX)
        ++id;
    return id;
}

void AddMenuItems(MenuRef source, MenuRef* target) {
    if (!target || !*target)
        return;
    const int16_t count = CountMenuItems(source);
    for (int16_t item = 1; item <= count; ++item) {
        Str255 text;
        GetMenuItemText(source, item, text);
        // The item's own number is the place to insert after, so the copies follow the target's
        // first item: A and B put into X, Y, Z give X, A, B, Y, Z. In an empty target they keep
        // their order. Only the text is copied, not keys, marks or commands.
        InsertMenuItemText(*target, text, item);
    }
}

MenuRef FindAppleMenu() {
    return nullptr;
}

// Does nothing; the description given to the platform carries no icons.
void SetMenuIcon(MenuRef, int16_t) {}
