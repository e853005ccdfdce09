// What the player can do on the main screen: choose a hero and a skill,
// press a button with the mouse, a key or a pad, use the hero and
// preferences menus, open the hidden video modes, scroll the lists with the
// wheel; and the start of the walks into the castle and to training.
#include "engine/app/QN_Demo.h"
#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_Events.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_Keys.h"
#include "engine/app/QN_Menus.h"
#include "engine/app/QN_PrefsDialogs.h"
#include "engine/app/QN_WidgetSupport.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Prefs.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_Present.h"
#include "engine/levels/QN_Frames.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Window.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_Music.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_GameClock.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_HeroColors.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_Prefs.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_Fades.h"
#include "game/render/GH3_GameTicks.h"
#include "game/render/GH3_GameView.h"
#include "game/shell/GH3_Choosers.h"
#include "game/shell/GH3_DemoFiles.h"
#include "game/shell/GH3_GameScreens.h"
#include "game/shell/GH3_Handbook.h"
#include "game/shell/GH3_HeroRoster.h"
#include "game/shell/GH3_Lists.h"
#include "game/shell/GH3_MainNib.h"
#include "game/shell/GH3_MainScreen.h"
#include "game/shell/GH3_RoomChoice.h"
#include "game/world/GH3_LevelMusic.h"

namespace {

constexpr int32_t kEscapeKey = 0x3500;
constexpr int32_t kReturnKey = 0x2400;
// 'G' and 'H' by bit-test index.
constexpr int16_t kKeyG = 2;
constexpr int16_t kKeyH = 3;
constexpr uint8_t kNote = 60;
constexpr int16_t kDrawbridgeH = 196;
constexpr int16_t kDrawbridgeV = 260;
// The same code as the Cancel buttons' command, so a caller of VideoModesDialog cannot tell a
// refusal from a cancelled window by its result.
constexpr int32_t kNotAvailable = FourCC("not!");
constexpr int kVideoModes = 4;
constexpr const char* kVideoModeTitles[kVideoModes] = {"Normal", "Grayscale", "Sepia",
                                                       "Black & White"};
// The unlock preference that shows each mode (Normal always shows).
constexpr int kVideoModeUnlocks[kVideoModes] = {
    -1, Preferences::kGrayscaleUnlock, Preferences::kSepiaUnlock, Preferences::kBlackWhiteUnlock};
// The most a colour's value may be before AdjustColor adds to it.
constexpr int32_t kAdjustCeiling = 30000;

// ---- Navigation between the control groups ------------------------------------------------------

void ToButton(short i) {
    mainButtons->GoTo(i, 1);
    mainButtons->AlignMouse();
    guiGroup = 0;
}

// Like ToButton, moves the highlight, the mouse and guiGroup together. If guiGroup lagged behind,
// the next pad input would go to the group just left.
void ToRadio(short i) {
    skillRadios->GoTo(i, 1);
    skillRadios->AlignMouse();
    guiGroup = 1;
}

// If this moves the roster's selection, MainScreen::Events sees the difference after NavigatePad
// and loads that hero; nothing is loaded here.
void ToRosterEnd() {
    heroLIST.GoToLast();
    heroLIST.AlignMouse();
    guiGroup = 2;
}

void DeselectControls() {
    mainButtons->Deselect();
    skillRadios->Deselect();
}

// Hands the pad to one group, the one guiGroup names, and turns a step off its edge into a move to
// a neighbouring group. The two confirm flags are only filled here; Commands uses them later in
// the same event step.
void NavigatePad(uint8_t* radioConfirm, uint8_t* padConfirm) {
    // [0] up (-1) or down (+1); [1] past the first (-1) or last (+1) control.
    int16_t leave[2] = {0, 0};
    // The step past the first radio is tested first, so it wins over an up or down reported in the
    // same call: leave = {1, -1} goes to Play, not to Demo.
    if (guiGroup == 1) {
        skillRadios->CheckInputs(radioConfirm, leave);
        if (leave[1] == -1)
            ToButton(kPlayButton);
        else if (leave[0] == 1)
            ToButton(kDemoButton);
        else if (leave[0] == -1 || leave[1] == 1)
            ToRosterEnd();
    } else if (guiGroup == 2) {
        // Down (v 1) or left (h -1) off the roster leads to the first skill radio; the other edges
        // keep the pad in the roster.
        Point edge = {0, 0};
        heroLIST.CheckInputs(&edge, nullptr);
        if (edge.v == 1 || edge.h == -1)
            ToRadio(0);
    } else if (guiGroup == 0) {
        // The buttons stand in one row, so leave is not looked at here. Up is read straight from
        // heroINPUT and leads to the last radio.
        mainButtons->CheckInputs(padConfirm, leave, 0);
        if (heroINPUT.up) {
            mainButtons->Deselect();
            ToRadio(kSkillRadios - 1);
        }
    }
}

// ---- The commands ----------------------------------------------------------------------------

void ChangeSkill(short skill) {
    mainButtons->Deselect();
    guiGroup = 1;
    // Without a hero the choice lives in mainSkill only, which UpdateSkillButtons shows until a
    // hero is selected.
    if (heroLIST.selection < 0) {
        mainSkill = int8_t(skill);
        return;
    }
    // A hero whose file has gone is reported and dropped inside this call, so there is nothing
    // left to do here.
    if (!SelectedHeroPresent())
        return;
    // The profile is read again for the skill before it is saved. One that
    // can no longer be read (grown past a profile's size since the hero was
    // chosen) is refused as his choice refuses it, without Load's own alert,
    // and the hero held here is not written over it.
    const Time kept = gameTIME;
    if (const OSErr err = heroFILE.ReloadUntold(int8_t(skill)); err != noErr) {
        DropUnreadableHero(err);
        return;
    }
    heroFILE.Save();
    // The time goes back only after the save: Save runs with whatever gameTIME the reload left,
    // and the main screen then carries on with the time it had.
    gameTIME = kept;
    HERO.colorTable = heroFILE.colorTable;
    // A changed entry can sort to another row, so the hero is found again by name; the old row
    // number may now belong to someone else.
    heroLIST.UpdateEntry(heroLIST.selection, &heroFILE);
    heroLIST.Sort(1);
    heroLIST.SelectEntryString(prevHERO, 0);
}

// One button with two jobs: demoRecordMode, which follows the Option key, decides between playing
// a chosen demo and recording a new one.
void DemoButton(uint8_t* padConfirm) {
    if (!demoRecordMode) {
        const uint8_t chosen = ChooseDemo(padConfirm, demoINFO.name);
        if (*padConfirm)
            mainButtons->AlignMouse();
        if (chosen)
            PlayDemo();
        return;
    }
    // A recording that no folder could keep is refused before it is played,
    // and so is one whose custom room has gone since it was listed.
    uint8_t custom = 0;
    // The tests run from left to right and stop at the first failure: no dialog without a folder,
    // and no search for a room before one is chosen.
    if (!DemoFolderOrTell("A demo cannot be recorded: there is no \"GH3 Demos\" folder."_p) ||
        !GoToLevelDialog(demoINFO.levelName, &custom) || !FindRecordingRoom(custom))
        return;
    HideInterface();
    FadeOut_GH(1);
    // The recorder has to be running before the game screen opens. OpenScreen comes back after the
    // whole game, and the demo is saved only if the recorder is still recording by then.
    mainDEMO.Record();
    OpenScreen(&gameSCREEN, 0);
    if (mainDEMO.GetState() == kDemoRecording)
        APPL.SaveDemo();
    mainDEMO.Stop();
    mainDEMO.Reset();
    // Cleared so that a custom room chosen for this recording does not carry over to the next
    // game.
    demoCUSTOM = 0;
}

void TrainingButton(uint8_t padConfirm) {
    // NewHero can end without a hero, so the selection is tested again below before the walk
    // begins.
    if (heroLIST.selection < 0)
        NewHero(padConfirm);
    if (heroLIST.selection < 0 || !SelectedHeroPresent())
        return;
    HideInterface();
    DisableAllEvents();
    // This only starts the walk. AnimateHero carries it on in later ticks, with events off so that
    // no second command interrupts it.
    HERO.restFlag = 2;
    HERO.timer = 0;
}

void PressButton(short button, uint8_t* padConfirm) {
    switch (button) {
    case kPlayButton:
        // With no hero selected this button reads "New" and only makes one; the game itself takes
        // another press.
        if (heroLIST.selection < 0)
            NewHero(*padConfirm);
        else if (SelectedHeroPresent())
            PlayGame();
        break;
    case kQuitButton:
        // Nothing closes here. The flag makes MainScreen::Main draw one more pass and then close
        // the screen.
        applQUIT = 1;
        FlushScreenEvents();
        break;
    case kDemoButton:
        DemoButton(padConfirm);
        break;
    case kInfoButton:
        *padConfirm = ShowHandbook(0, *padConfirm);
        if (*padConfirm)
            mainButtons->AlignMouse();
        // Commands ignores the mouse and the buttons while cursorVIS is 0, so returning from the
        // handbook with a hidden cursor would leave the screen deaf.
        if (!cursorVIS) {
            PlatformShowCursor();
            cursorVIS = 1;
        }
        break;
    case kOptionsButton:
        MainPrefsDialog(0);
        UpdateWindow(mainWIND);
        break;
    case kTrainingButton:
        TrainingButton(*padConfirm);
        break;
    default:
        break;
    }
}

// Runs once per event step when no suspend, resume or window update took its place. The order
// matters: menus and the hidden keys come first, then quitting, which cuts off the rest, then the
// controls.
void Commands(uint8_t padConfirm, uint8_t radioConfirm) {
    int16_t menu = 0, item = 0;
    // The values read here only tell whether to call MainMenus, which asks for the event again
    // itself.
    if (MenuEvent(&menu, &item) || applQUIT)
        MainMenus();
    if (KeyDown(kKeyG) && KeyDown(kKeyH)) {
        // videoModeTrigger stays set while both keys are held, so one press opens the dialog once
        // and not again on each step; letting go of either key arms it anew.
        if (!videoModeTrigger)
            VideoModesDialog();
        videoModeTrigger = 1;
    } else {
        videoModeTrigger = 0;
    }
    if (KeyEvent(kEscapeKey, -1) || (heroINPUT.escape && cursorVIS))
        applQUIT = 1;
    if (applQUIT) {
        // Shows the Quit button pressed while the screen closes. The return skips PressButton, so
        // no other command can start on the way out.
        mainButtons->GoTo(kQuitButton, 1);
        mainButtons->Click(kQuitButton, 0);
        return;
    }
    // The cursor is hidden during a walk; keys and clicks must not press anything then.
    if (!cursorVIS)
        return;
    uint8_t confirm = 0;
    if (KeyEvent(kReturnKey, -1) || heroINPUT.pause) {
        // Return and the pad's pause press Play whichever control was current, so the highlight is
        // moved there first.
        mainButtons->GoTo(kPlayButton, 1);
        mainButtons->Click(kPlayButton, 1);
        confirm = 1;
    }
    uint8_t mouseChose = 0;
    const short skill = skillRadios->CheckClick(radioConfirm, &mouseChose);
    if (skill >= 0)
        ChangeSkill(skill);
    uint8_t mouseChoseButton = 0;
    const short button = mainButtons->CheckClick(confirm, &mouseChoseButton);
    if (button >= 0)
        PressButton(button, &padConfirm);
    // A mouse choice gives the pad back to the buttons. This overrides the 1 that ChangeSkill
    // sets, so after a click on a radio the pad starts from the button row.
    if (mouseChose || mouseChoseButton)
        guiGroup = 0;
}

// ---- The menus -------------------------------------------------------------------------------

void NewHeroItem() {
    NewHero(0);
    FlushScreenEvents();
}

void ConfigureItem() {
    heroFILE.Configure(0, 0);
}

void ToggleBackEvents() {
    // The menu's check mark and the saved preferences follow at once, so the setting holds without
    // a visit to the preferences window.
    backEVENTS = backEVENTS ? 0 : 1;
    CheckMenuItem(GetMenuHandle(132), 2, backEVENTS != 0);
    SavePrefs();
}

void PrefsItem() {
    MainPrefsDialog(0);
}

void InputsItem() {
    InputDevicesDialog(nullptr);
}

// A menu choice and what it runs. The action takes no arguments, which is why small wrappers stand
// above for calls that need some.
struct MenuCommandRow {
    int16_t menu;
    int16_t item;
    bool needsHero;
    void (*action)();
};

// Items 2 and 3 of menu 129 need a hero, the same two that SetHeroMenuItems disables without one;
// keep both in step when items move.
constexpr MenuCommandRow kMenuCommands[] = {
    {129, 1, false, NewHeroItem}, {129, 2, true, ConfigureItem}, {129, 3, true, DeleteHero},
    {130, 8, false, PrefsItem},   {132, 1, false, InputsItem},   {132, 2, false, ToggleBackEvents},
};

// ---- Video modes -------------------------------------------------------------------------------

bool AnyVideoUnlock() {
    // Mirroring counts as well, so the dialog can open with Normal as its only mode beside the
    // Mirrored box.
    for (int unlock : {Preferences::kBlackWhiteUnlock, Preferences::kSepiaUnlock,
                       Preferences::kGrayscaleUnlock, Preferences::kMirrorUnlock})
        if (PREFS.option[unlock])
            return true;
    return false;
}

void SetUpVideoModes(WindowRef window) {
    ControlRef group = GetControlByCommand(window, FourCC("mode"));
    Str255 title;
    // Sub-controls are numbered from 1. A radio that cannot be fetched is skipped, and the others
    // keep their numbers.
    for (uint16_t i = 0; group && i < kVideoModes; ++i) {
        ControlRef radio = nullptr;
        if (GetIndexedSubControl(group, uint16_t(i + 1), &radio) != noErr || !radio)
            continue;
        CToPStr(kVideoModeTitles[i], title);
        SetControlTitle(radio, title);
        const int unlock = kVideoModeUnlocks[i];
        if (unlock >= 0 && !PREFS.option[unlock])
            HideControl(radio);
    }
    // The group's value is the mode plus 1. Locked radios are hidden, not removed, so Sepia (mode
    // 2) is still value 3 when Grayscale is locked.
    if (group)
        SetControl32BitValue(group, heroFILE.videoMode + 1);
    if (ControlRef mirror = GetControlByCommand(window, FourCC("mirr"))) {
        SetControlTitle(mirror, "Mirrored"_p);
        SetControlValue(mirror, heroFILE.videoFlipH ? 1 : 0);
        if (!PREFS.option[Preferences::kMirrorUnlock])
            HideControl(mirror);
    }
}

// Call before the window is disposed of, since the values are read from its controls. A value of 3
// gives mode 2 and sepiaTABLE; anything outside 1 to 4 gives mode 0.
void TakeVideoModes(WindowRef window) {
    ControlRef group = GetControlByCommand(window, FourCC("mode"));
    const int32_t chosen = group ? GetControl32BitValue(group) - 1 : 0;
    heroFILE.videoMode = int8_t(chosen >= 0 && chosen < kVideoModes ? chosen : 0);
    ControlRef mirror = GetControlByCommand(window, FourCC("mirr"));
    heroFILE.videoFlipH = mirror && GetControlValue(mirror) ? 1 : 0;
    // Modes 0 and 3 both leave the table null; a reader that must tell them apart has to look at
    // heroFILE.videoMode.
    videoTABLE = heroFILE.videoMode == 1   ? grayscaleTABLE
                 : heroFILE.videoMode == 2 ? sepiaTABLE
                                           : nullptr;
    heroFILE.SavePrefs();
}

// ---- Colours --------------------------------------------------------------------------------

HSVColor HsvOf(uint16_t colour) {
    RGBColor rgb;
    IndexToRGB_16(colour, rgb);
    HSVColor hsv;
    RGBToHSV(&rgb, &hsv);
    return hsv;
}

// Keeps the top 5 bits of each 16-bit channel and leaves the highest bit clear: red 65535, green
// 32768, blue 0 become 31, 16, 0 and pack to 32256.
uint16_t Rgb555Of(const HSVColor& hsv) {
    RGBColor rgb;
    HSVToRGB(&hsv, &rgb);
    return uint16_t((rgb.red >> 11) << 10 | (rgb.green >> 11) << 5 | (rgb.blue >> 11));
}

} // namespace

// ---- The event step -----------------------------------------------------------------------------

void MainScreen::Events() {
    if (!mainButtons || !skillRadios)
        return;
    // The roster's mouse handling and the pad can both move the selection. Comparing it once after
    // both loads the hero a single time, whichever moved it.
    const int16_t before = heroLIST.selection;
    uint8_t padConfirm = 0;
    uint8_t radioConfirm = 0;
    uint8_t clickKind = 0;
    if (!applQUIT && cursorVIS) {
        if (heroLIST.HandleEvents(&clickKind, 1, &theEVENT)) {
            DeselectControls();
            guiGroup = 2;
        }
        NavigatePad(&radioConfirm, &padConfirm);
    }
    if (heroLIST.selection != before) {
        SelectHero(heroLIST.selection);
        DeselectControls();
        guiGroup = 2;
    }
    // The roster chooses nothing itself: a double click opens the hero's
    // configuration, and the row does not blink.
    if (clickKind == 2 && HERO.restFlag == 0) {
        heroFILE.Configure(0, 0);
        heroLIST.chosen = 0;
    }
    WindowRef window = nullptr;
    Rect area = {0, 0, 0, 0};
    // One branch runs per step, so commands wait while a suspend, a resume or a redraw is dealt
    // with. The two loop channels are paused apart from the music.
    if (SuspendEvent()) {
        PauseMusic(&mainMUSIC);
        PauseChannel(loopCHAN[0], 1);
        PauseChannel(loopCHAN[1], 1);
    } else if (ResumeEvent()) {
        UnPauseMusic(&mainMUSIC);
        PauseChannel(loopCHAN[0], 0);
        PauseChannel(loopCHAN[1], 0);
        InstallScrollWheelHandler();
    } else if (UpdateEvent(&window, &area) && window == mainWIND) {
        FlushToScreen_GH();
    } else {
        Commands(padConfirm, radioConfirm);
    }
}

// Called for each picture, after the still scene has been copied over the old controls. The
// current button is drawn lit unless it is clicked or the mouse button is held down.
void UpdateButtons() {
    for (short i = 0; i < mainButtons->Size(); ++i) {
        if (i != mainButtons->Current())
            mainButtons->Draw(i);
        else if (mainButtons->Clicked(i))
            mainButtons->DrawClicked(i, 0);
        else if (!mainButtons->MouseDown())
            mainButtons->DrawButton(i, 32);
        else
            mainButtons->Draw(i);
    }
    for (short i = 0; i < skillRadios->Size(); ++i) {
        if (i != skillRadios->Current())
            skillRadios->DrawRadio(i, 32);
        else if (skillRadios->Clicked(i))
            skillRadios->DrawClicked(i, 0);
        else if (!skillRadios->MouseDown())
            skillRadios->DrawRadio(i, 32);
        else
            skillRadios->Draw(i);
    }
}

// Starts the walk into the castle and returns at once. AnimateDoor lowers the drawbridge while
// AnimateHero moves the hero, and the game opens at the end of the walk.
void PlayGame() {
    HideInterface();
    DisableAllEvents();
    HERO.restFlag = 1;
    HERO.timer = 0;
    // The old action is kept before it is overwritten two lines further on; swapping them would
    // lose it.
    DOOR.prevAction = DOOR.action;
    DOOR.SetFrame(FrameSetHead(FrameId::drawbridgeFRAME));
    DOOR.action = FrameId::drawbridgeFRAME;
    DOOR.frameIndex = 0;
    DOOR.animCount = 0;
    DOOR.DisableParts();
    if (const Frame* frame = DOOR.GetFrame(0))
        CenterRectToFrame(&DOOR.rect, kDrawbridgeH, kDrawbridgeV, *frame);
    DOOR.Activate();
}

// The first row that fits decides. A command that needs a hero does nothing without one, even if
// its menu item was still enabled.
void MainMenus() {
    int16_t menu = 0, item = 0;
    if (!MenuEvent(&menu, &item))
        return;
    for (const MenuCommandRow& row : kMenuCommands) {
        if (row.menu != menu || row.item != item)
            continue;
        if (!row.needsHero || heroLIST.selection >= 0)
            row.action();
        return;
    }
}

// Works on the selected hero's own settings, so it is refused with a sound when no hero is
// selected or no mode has been unlocked.
int32_t VideoModesDialog() {
    if (!AnyVideoUnlock() || heroLIST.selection < 0) {
        PlaySound_GH3(&barrierSND[0], NextChan(), &mainRECT, 255, kNote, -1, -1);
        return kNotAvailable;
    }
    PlaySound_GH3(&secretSND, NextChan(), &mainRECT, 255, kNote, -1, -1);
    WindowRef window = GetNibWindow(mainNIB, "Video Modes");
    if (!window)
        return kNotAvailable;
    SetUpVideoModes(window);
    const OSType result = RunStandardDialog(window, nullptr, 0);
    if (result == kCommandOK)
        TakeVideoModes(window);
    DisposeWindow(window);
    return int32_t(result);
}

// ---- The mouse wheel
// ------------------------------------------------------------------------------

namespace {

WheelHandlerRef wheelHandler = nullptr;

} // namespace

void InstallScrollWheelHandler() {
    // Removing the old handler first keeps a single one installed, although this runs at start-up
    // and again on each resume.
    PlatformRemoveWheelHandler(wheelHandler);
    wheelHandler = PlatformInstallWheelHandler(ScrollWheelHandler, nullptr);
}

// Only adds to the scroll amount of the list under the mouse. The roster comes last, answers the
// vertical axis alone, and only while the main screen is the current one.
OSStatus ScrollWheelHandler(const WheelEvent* event, void*) {
    const Point where = GlobalToGame(event->where);
    if (demoLIST.active && PointInRect(where, demoLIST.frameRect))
        demoLIST.scrollDelta -= event->delta;
    else if (levelsLIST.active && PointInRect(where, levelsLIST.frameRect))
        levelsLIST.scrollDelta -= event->delta;
    else if (GetCurrentScreen() == &mainSCREEN && PointInRect(where, heroLIST.frameRect) &&
             event->axis == kWheelAxisVertical)
        heroLIST.scrollDelta -= event->delta;
    return noErr;
}

// ---- The attract demo and the colours
// -------------------------------------------------------------

void TestDemo() {
    // CountDownToDemo opens the demo named here once one second has passed without input, and
    // setDemoTime keeps that short wait for later rounds.
    CopyString("Test Demo"_p, demoName);
    setDemoTime = 1;
    demoTime = GameSecs(1);
}

void ResetDemo() {
    CopyString("Classic Demo"_p, demoName);
    setDemoTime = 60;
    demoTime = GameSecs(60);
}

// Saturation and brightness stay as they were, so a grey, whose saturation is 0, comes back grey
// whatever the hue source.
uint16_t ConvertToHue(uint16_t colour, uint16_t hueSource) {
    HSVColor hsv = HsvOf(colour);
    hsv.hue = HsvOf(hueSource).hue;
    return Rgb555Of(hsv);
}

// Brightness is cut to the ceiling before delta is added, so bright colours come out level: 65535
// with delta 5000 gives 35000, and 2000 with delta -5000 stops at 0. A delta of 0 still darkens a
// value above the ceiling.
uint16_t AdjustColor(uint16_t colour, int16_t delta) {
    HSVColor hsv = HsvOf(colour);
    int32_t value = hsv.value > kAdjustCeiling ? kAdjustCeiling : hsv.value;
    value += delta;
    hsv.value = uint16_t(value < 0 ? 0 : (value > 65535 ? 65535 : value));
    return Rgb555Of(hsv);
}
