#include "game/shell/GH3_RoomChoice.h"

#include "engine/app/QN_ControlHelpers.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_Keys.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_Files.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_GameWindowState.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/ObjectModel.h"
#include "game/shell/GH3_MainNib.h"
#include "game/world/GH3_RoomEntry.h"

GotoVars gotoVars;
EventHandlerUPP customRadiosHandlerUPP = nullptr;

namespace {

constexpr OSType kCustomLevelsType = FourCC("CUST");
constexpr OSType kEditorCreator = FourCC("GH3E");
constexpr OSType kRadiosCommand = FourCC("cust");
constexpr OSType kPopupCommand = FourCC("levl");
constexpr int32_t kVisitedRooms = 1;
constexpr int32_t kCustomRooms = 2;
constexpr EventMask kMouseAndKeyEvents =
    mDownMask | mUpMask | keyDownMask | keyUpMask | autoKeyMask;
constexpr ConstStringPtr kNoCustomRooms = "No custom levels are installed"_p;
constexpr ConstStringPtr kNoNamedRooms = "No custom level has a named room"_p;

// A custom levels file: read from the catalog, so an item that cannot be
// read is passed by rather than reported as a damaged program file.
bool IsCustomLevelsFile(const FSSpec& item) {
    FSCatalogInfo info = {};
    return FSGetCatalogInfo(item, &info) == noErr && !info.isFolder &&
           info.type == kCustomLevelsType && info.creator == kEditorCreator;
}

// The rooms of the current resource file, in resource order. A room
// without a name is left out, and counted: a demo names the room it starts
// in, and a blank line would tell the player nothing.
void AddFileRooms(Array<Str255>* list, uint32_t* nameless) {
    ForEachRoomRecord([list, nameless](int16_t, ConstStringPtr name) {
        if (name[0] != 0)
            AddToList(list, name);
        else if (nameless)
            ++*nameless;
    });
}

void AttachRooms(MenuRef menu) {
    SetControlPopupMenuHandle_(gotoVars.popup, menu);
    SetControl32BitValue(gotoVars.popup, 1);
}

void FillVisitedRooms() {
    PushFile();
    SwitchFile(&gh3LevelsFILE);
    heroFILE.GetLevelsList(gotoVars.visited);
    PopFile();
}

// Without custom levels the list says so, rather than stand empty under
// an OK that would start nothing.
void FillCustomRooms() {
    Array<Str255> rooms(0);
    uint32_t nameless = 0;
    CollectCustomRooms(&rooms, &nameless);
    BuildMenuAlphabetic(gotoVars.custom, rooms);
    gotoVars.noCustomRooms = rooms.Size() == 0;
    if (gotoVars.noCustomRooms) {
        InsertMenuItemText(gotoVars.custom, nameless ? kNoNamedRooms : kNoCustomRooms, 0);
        DisableMenuItem(gotoVars.custom, 1);
    }
}

bool ShowsNoCustomRooms() {
    return gotoVars.noCustomRooms && gotoVars.popup && gotoVars.popup->popupMenu == gotoVars.custom;
}

// OK can be pressed while the pop-up lists rooms.
void EnableOKForRooms() {
    if (ShowsNoCustomRooms())
        DisableControl(gotoVars.ok);
    else
        EnableControl(gotoVars.ok);
}

// The room shown in the pop-up: false when there is none (an empty list,
// or the line that says none are installed), and nothing is changed then.
bool TakeChoice(PStrDest name, uint8_t* custom) {
    if (ShowsNoCustomRooms())
        return false;
    MenuRef shown = gotoVars.popup ? gotoVars.popup->popupMenu : nullptr;
    Str255 chosen = {0};
    GetMenuItemText(shown, int16_t(GetControl32BitValue(gotoVars.popup)), chosen);
    if (chosen[0] == 0)
        return false;
    CopyString(chosen, name);
    if (custom)
        *custom = shown == gotoVars.custom ? 1 : 0;
    mainLEVEL.name[0] = 0;
    heroFILE.info.exitPiece = 0;
    helpSYST.EnableAll();
    return true;
}

void CloseDialog(WindowRef window) {
    DisposePopupMenu(gotoVars.visited, kVisitedRoomsMenuID);
    DisposePopupMenu(gotoVars.custom, kCustomRoomsMenuID);
    DisposeWindow(window);
    gotoVars = GotoVars{};
}

} // namespace

void AddToList(Array<Str255>* list, ConstStringPtr text) {
    const uint32_t at = list->Size();
    list->Resize(at + 1);
    if (list->Size() == at + 1)
        CopyString(text, (*list)[at]);
}

void CollectCustomRooms(Array<Str255>* list, uint32_t* nameless) {
    FolderIterator folder;
    if (!levelsFOLD.isValid || folder.Init(&levelsFOLD) != noErr)
        return;
    FSSpec item;
    while (folder.Next(&item) == noErr) {
        if (!IsCustomLevelsFile(item))
            continue;
        FileClass file;
        file.spec = item;
        PushFile();
        if (OpenFile(&file, 0, 0, 0) == noErr) {
            SwitchFile(&file);
            AddFileRooms(list, nameless);
            CloseFile(&file);
        }
        PopFile();
    }
}

void InstallCustomRadiosHandler(ControlRef control) {
    static const EventTypeSpec kHit = {kEventClassControl, kEventControlHit};
    if (!customRadiosHandlerUPP)
        customRadiosHandlerUPP = NewEventHandlerUPP(CustomRadiosHandler);
    InstallControlEventHandler(control, customRadiosHandlerUPP, 1, &kHit, nullptr, nullptr);
    // A click on a button of the group is that button's hit: each button
    // answers it with the group's new value.
    uint16_t buttons = 0;
    CountSubControls(control, &buttons);
    for (uint16_t i = 1; i <= buttons; ++i) {
        ControlRef button = nullptr;
        if (GetIndexedSubControl(control, i, &button) == noErr && button)
            InstallControlEventHandler(button, customRadiosHandlerUPP, 1, &kHit, nullptr, nullptr);
    }
}

OSStatus CustomRadiosHandler(EventHandlerCallRef, EventRef event, void*) {
    if (!event || event->eventClass != kEventClassControl || event->kind != kEventControlHit ||
        !event->control || !gotoVars.popup)
        return eventNotHandledErr;
    ControlRef group = event->control;
    if (GetControlKind(group) == kControlKindRadioButton && group->parent &&
        GetControlKind(group->parent) == kControlKindRadioGroup)
        group = group->parent;
    const int32_t value = GetControl32BitValue(group);
    if (value == kVisitedRooms)
        AttachRooms(gotoVars.visited);
    else if (value == kCustomRooms)
        AttachRooms(gotoVars.custom);
    EnableOKForRooms();
    Draw1Control(gotoVars.popup);
    return eventNotHandledErr;
}

bool GoToLevelDialog(PStrDest name, uint8_t* custom) {
    const uint8_t eventsWereEnabled = AllEventsEnabled();
    const uint8_t cursorWasShown = cursorVIS;
    EnableAllEvents();

    bool chosen = false;
    if (WindowRef window = GetNibWindow(mainNIB, "Levels")) {
        InstallCustomRadiosHandler(GetControlByCommand(window, kRadiosCommand));
        gotoVars.popup = GetControlByCommand(window, kPopupCommand);
        gotoVars.ok = GetControlByCommand(window, kCommandOK);
        gotoVars.visited = NewMenu(kVisitedRoomsMenuID, ""_p);
        gotoVars.custom = NewMenu(kCustomRoomsMenuID, ""_p);
        FillVisitedRooms();
        SetControlPopupMenuHandle_(gotoVars.popup, gotoVars.visited);
        if (name.text[0] == 0)
            SetControl32BitValue(gotoVars.popup, 1);
        FillCustomRooms();
        SetApplCursor();
        ShowInterface();
        chosen = RunStandardDialog(window, nullptr, 0) == kCommandOK && TakeChoice(name, custom);
        CloseDialog(window);
    }

    PlatformFlushEvents(kMouseAndKeyEvents);
    HideCursorIfHiddenBefore(cursorWasShown);
    FlushTaskKeys();
    PlatformFlushEvents(kMouseAndKeyEvents);
    FlushInputs();
    if (!eventsWereEnabled)
        DisableAllEvents();
    return chosen;
}
