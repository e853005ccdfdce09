#include "game/shell/GH3_Choosers.h"

#include "engine/app/QN_Events.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_ModalWait.h"
#include "engine/app/QN_WidgetSupport.h"
#include "engine/blit/QN_SpriteBlit.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_StartupGlobals.h"
#include "engine/core/QN_Strings.h"
#include "engine/core/QN_Time.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/graphics/QN_ProgramUtils.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Window.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_GameView.h"
#include "game/shell/GH3_DemoFiles.h"

GH3List demoLIST;
GH3List levelsLIST;

namespace {

constexpr OSType kCustomLevelsType = FourCC("CUST");
constexpr OSType kCustomLevelsCreator = FourCC("GH3E");
constexpr int32_t kEscapeKey = 0x3500;
constexpr uint8_t kNote = 60;
constexpr short kPassTicks = 4;
constexpr long kFadeStepMs = 20;
constexpr uint16_t kOpaque = 32;
// The backdrop: the picture at half strength over black.
constexpr uint16_t kBackdropAlpha = 16;
// The scroll's centre sits this far above the picture's.
constexpr int16_t kScrollRaise = 32;

enum class Chooser : uint8_t { Demos, Levels };

struct ChooserKind {
    Chooser which;
    const char* name; // the modal wait's
    GH3List* list;
    ConstStringPtr title;
    uint16_t fadeInStep;
};

const ChooserKind kDemos = {Chooser::Demos, "ChooseDemo", &demoLIST, "Demos"_p, 2};
const ChooserKind kLevels = {Chooser::Levels, "ChooseCustomLevels", &levelsLIST, "Custom Levels"_p,
                             1};

// The folder's files of the type (and creator, unless 0) in the folder's
// order, as the list's entries. The folder is the user's: an item that
// cannot be read is passed by.
void ScanFolder(GH3List& list, FileClass& folder, OSType type, OSType creator) {
    Array<Str255> names;
    names.ManualInit(0);
    names.SetName("fileName"_p, -1);
    FolderIterator items;
    if (folder.isFolder && items.Init(&folder) == noErr) {
        FileClass item;
        while (items.Next(&item) == noErr) {
            if (!FileOfType(&item, type, creator))
                continue;
            names.Resize(names.Size() + 1);
            CopyString(item.spec.name, names[names.Size() - 1]);
        }
    }
    list.Init(int16_t(names.Size() > 0x7FFF ? 0x7FFF : names.Size()));
    for (int16_t i = 0; i < list.count; ++i)
        CopyString(names[i], list.entryStr[i]);
}

// The "Scroll" picture centred 32 pixels above the picture's centre, into
// map; its bounds become the list's frame. The placer centres on the game
// picture (mainRECT), whatever the window's size.
void PlaceScroll(GH3List& list, PixMapHandle map) {
    const int16_t h = int16_t((640 - (mainRECT.right - mainRECT.left)) / 2);
    const int16_t v = int16_t((480 - (mainRECT.bottom - mainRECT.top)) / 2 - kScrollRaise);
    PushFile();
    SwitchFile(&grafxFILE);
    dataPARAMS.centerPict = 1;
    PlacePicture_Point(FourCC("PICT"), "Scroll"_p, map, h, v, nullptr, &list.frameRect);
    PopFile();
}

void CopyTransparent(PixMapHandle from, PixMapHandle to, const Rect& r) {
    CopyBits(from, to, &r, &r, transparent, nullptr);
}

// One step of a fade: the picture as it was, and the chooser's picture over
// it at an opacity of alpha / 32; the status bar below the view is left.
void FadeStep(uint16_t alpha) {
    StartMilliseconds();
    CopyBits(forePMAP, buildPMAP, &viewRECT, &viewRECT, srcCopy, nullptr);
    CopySpriteRGB(backPMAP, buildPMAP, nullptr, &viewRECT, &viewRECT, &viewRECT, 0, -1, nullptr,
                  TempRGBA(32, 32, 32, alpha), 0, 0, 0, nullptr, nullptr, nullptr);
    FlushToScreen_GH();
    WaitMilliseconds(kFadeStepMs);
}

// Builds the chooser's picture and fades it in; the levels chooser selects
// the slot's file (selectName) first.
void Open(const ChooserKind& kind, EventRecord* record, ConstStringPtr selectName) {
    GH3List& list = *kind.list;
    if (kind.which == Chooser::Demos)
        CopyBits(backPMAP, savePMAP, &mainRECT, &mainRECT, srcCopy, nullptr);
    SetPort_(backPMAP, nullptr);
    RGBForeColor(&blackRGB);
    PaintRect(&mainRECT);
    CopyBits(buildPMAP, forePMAP, &mainRECT, &mainRECT, srcCopy, nullptr);
    CopySpriteRGB(buildPMAP, backPMAP, nullptr, &mainRECT, &mainRECT, &mainRECT, 0, -1, nullptr,
                  TempRGBA(32, 32, 32, kBackdropAlpha), 0, 0, 0, nullptr, nullptr, nullptr);

    PixMapHandle scrollMap = kind.which == Chooser::Demos ? fxStuffPMAP : buildPMAP;
    if (kind.which == Chooser::Demos) {
        SetPort_(fxStuffPMAP, nullptr);
        EraseRect(&mainRECT);
    }
    PlaceScroll(list, scrollMap);
    if (kind.which == Chooser::Levels)
        CopyTransparent(buildPMAP, backPMAP, list.frameRect);

    list.arrowMap = guiPMAP;
    list.arrowRect = scrollArrowPICT;
    list.drawMap = backPMAP;
    list.scrollSound = &checkboxSND;
    list.font = chanceryFONT;
    list.quickChoose = 1;
    list.active = 1;
    CopyString(kind.title, list.title);
    list.SetupRects(kScrollCurls);

    if (kind.which == Chooser::Demos) {
        SetPort_(fxStuffPMAP, nullptr);
        list.DrawTitle();
        CopyTransparent(fxStuffPMAP, backPMAP, list.frameRect);
    } else {
        list.SelectEntryString(selectName, 1);
        SetPort_(backPMAP, nullptr);
        list.DrawTitle();
    }
    list.DrawEntries();
    list.drawMap = buildPMAP;

    for (uint16_t a = 0; a <= kOpaque; a = uint16_t(a + kind.fadeInStep)) {
        if (kind.which == Chooser::Levels)
            GetEvent(everyEvent, record);
        FadeStep(a);
    }

    // The back picture without the entries: the passes draw them afresh.
    if (kind.which == Chooser::Demos) {
        CopyTransparent(fxStuffPMAP, backPMAP, list.frameRect);
    } else {
        PlaceScroll(list, buildPMAP);
        CopyTransparent(buildPMAP, backPMAP, list.frameRect);
        SetPort_(backPMAP, nullptr);
        list.DrawTitle();
    }
}

// The pointer and the pad's highlight for the passes.
void ShowPointer(GH3List& list, bool align) {
    EnableAllEvents();
    if (align)
        list.AlignMouse();
    SetCCursor2(handCURS, 0);
    if (!cursorVIS) {
        PlatformShowCursor();
        cursorVIS = 1;
    }
    SetPort_(buildPMAP, nullptr);
}

// The start of a pass: the event, the pad, the cancels; the list's area
// wiped. The choice kind of HandleEvents.
uint8_t BeginPass(const ChooserKind& kind, EventRecord* record) {
    GH3List& list = *kind.list;
    StartTicks();
    ModalWaitPass(kind.name, ModalStage::AwaitPress);
    GetEvent(everyEvent, record);
    HandleInputs();
    if (KeyEvent(kEscapeKey, -1, record) || heroINPUT.escape || quitEVENT || ModalWaitQuitAsked())
        list.done = 1;
    int16_t h = 0, v = 0;
    if (ClickEvent(&h, &v)) {
        theMOUSE = Point{v, h};
        if (!PointInRect(theMOUSE, list.frameRect))
            list.done = 1;
    }
    CopyBits(backPMAP, buildPMAP, &list.frameRect, &list.frameRect, srcCopy, nullptr);
    uint8_t choice = 0;
    list.HandleEvents(&choice, 1, record);
    return choice;
}

void EndPass(GH3List& list) {
    list.DrawEntries();
    list.DrawArrows();
    FlushToScreen_GH();
    WaitTicks(kPassTicks);
}

// Whether a choice of this pass names an entry. A pad press in an empty list
// selects a row without one: that cancels.
bool ChoseEntry(GH3List& list, uint8_t choice) {
    if (choice == 0)
        return false;
    if (list.selection >= 0 && list.selection < list.count)
        return true;
    list.done = 1;
    return false;
}

void Close(const ChooserKind& kind) {
    GH3List& list = *kind.list;
    list.active = 0;
    CopyBits(buildPMAP, backPMAP, &mainRECT, &mainRECT, srcCopy, nullptr);
    if (kind.which == Chooser::Levels) {
        CopyBits(statusPMAP, backPMAP, &statusBAR.barRect, &statusBAR.barRect, srcCopy, nullptr);
        heroFILE.SavePrefs();
    }
    for (int a = kOpaque; a >= 0; a -= 2)
        FadeStep(uint16_t(a));
}

} // namespace

uint8_t ChooseDemo(uint8_t* usedPad, Str31& outName) {
    // Without a demo folder the list would stand empty and say nothing.
    if (!DemoFolderOrTell("The demos cannot be listed: there is no \"GH3 Demos\" folder."_p))
        return 0;
    GH3List& list = demoLIST;
    EventRecord record = {};
    PushEventRecord();
    SetEventRecord(&record);
    ScanFolder(list, demoFOLD, kDemoFileType, 0);
    PushPort();
    Open(kDemos, &record, nullptr);
    list.GoTo(0);
    ShowPointer(list, *usedPad != 0);

    ModalWaitBegin(kDemos.name);
    uint8_t result = 0;
    bool choiceMade = false;
    while (!list.done) {
        uint8_t choice = BeginPass(kDemos, &record);
        if (!choiceMade) {
            *usedPad = list.CheckInputs(nullptr, &choice);
            if (heroINPUT.escape)
                *usedPad = 1;
        }
        if (ChoseEntry(list, choice)) {
            const Rect row = list.EntryRect();
            PlaySound_Stereo(&barrierSND[1], NextChan(), &row, 255, kNote, -1, -1);
            ConstStringPtr name = list.entryStr[list.selection];
            CopyString(name, outName);
            // The file is opened by its whole name; the result says whether
            // the demo chosen is the one open now.
            result = OpenDemoFile(name);
            choiceMade = true;
        }
        EndPass(list);
    }
    ModalWaitEnd(kDemos.name);

    Close(kDemos);
    CopyBits(savePMAP, backPMAP, &mainRECT, &mainRECT, srcCopy, nullptr);
    PopEventRecord();
    PopPort();
    return result;
}

void ChooseCustomLevels(uint8_t slot) {
    GH3List& list = levelsLIST;
    EventRecord record = {};
    PushEventRecord();
    SetEventRecord(&record);
    ScanFolder(list, levelsFOLD, kCustomLevelsType, kCustomLevelsCreator);
    PushPort();
    Str255 current = {0};
    if (slot < kCustomLevelSlots)
        CopyString(heroFILE.customLevelsName[slot], current);
    Open(kLevels, &record, current);
    list.GoTo(list.selection >= 0 ? int16_t(list.selection - list.top) : 0);
    ShowPointer(list, true);

    ModalWaitBegin(kLevels.name);
    while (!list.done) {
        uint8_t choice = BeginPass(kLevels, &record);
        list.CheckInputs(nullptr, &choice);
        if (ChoseEntry(list, choice) && slot < kCustomLevelSlots) {
            const Rect row = list.EntryRect();
            PlaySound_GH3(&barrierSND[1], NextChan(), &row, 255, kNote, -1, -1);
            CopyString(list.entryStr[list.selection], heroFILE.customLevelsName[slot]);
            for (int skill = 0; skill < kSkillLevels; ++skill)
                heroFILE.customTrophies[skill][slot] = 0;
            for (itemNum = kItems - 1; itemNum >= 0; --itemNum) {
                ItemGH& item = _ITEM[itemNum];
                if (item.on && item.action == FrameId::trophyFRAME && item.index == slot)
                    item.on = 0;
            }
        }
        EndPass(list);
    }
    ModalWaitEnd(kLevels.name);

    Close(kLevels);
    PopEventRecord();
    DrawStatusBar();
    if (cursorVIS) {
        PlatformHideCursor();
        cursorVIS = 0;
    }
    DisableAllEvents();
    PopPort();
}
