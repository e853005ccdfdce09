/*
 * Builds and runs the main screen. Open lays the still scene into backPMAP, fills the roster and
 * loads the sounds; OpenEffect fades it in; Main then runs pass after pass until applQUIT closes
 * it. A pass checks for a quit, an idle time-out and a waiting test run, then advances the scene
 * in AnimationLoop_Main and composes it into buildPMAP in GraphicsLoop_Main. A step that may run a
 * whole game opens this screen afresh before it returns, so the code around it compares openings
 * and gives up its pass. SelectHero ties a roster row to heroFILE, and prevHERO carries the choice
 * by name.
 */
#include "game/shell/GH3_MainScreen.h"

#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_Events.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_Keys.h"
#include "engine/app/QN_Menus.h"
#include "engine/app/QN_Startup.h"
#include "engine/app/QN_WidgetSupport.h"
#include "engine/blit/QN_SpriteBlit.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Prefs.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_StartupGlobals.h"
#include "engine/core/QN_Strings.h"
#include "engine/core/QN_Version.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_GLFader.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/graphics/QN_Present.h"
#include "engine/graphics/QN_ProgramUtils.h"
#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/levels/QN_SpriteRects.h"
#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_Text.h"
#include "engine/platform/QN_Window.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_Music.h"
#include "game/hero/GH3_AnimateHero.h"
#include "game/hero/GH3_DrawHero.h"
#include "game/hero/GH3_HeroMainScreen.h"
#include "game/mechanisms/GH3_DayNight.h"
#include "game/mechanisms/GH3_Doors.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_FrameClock.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_GameClock.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_MemoryHeroes.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Prefs.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_WaterTorches.h"
#include "game/render/GH3_DrawRects.h"
#include "game/render/GH3_Drawers.h"
#include "game/render/GH3_Fades.h"
#include "game/render/GH3_GameTicks.h"
#include "game/render/GH3_GameView.h"
#include "game/render/GH3_SkyDraw.h"
#include "game/render/GH3_SpriteDraw.h"
#include "game/shell/GH3_DemoFiles.h"
#include "game/shell/GH3_GameScreen.h"
#include "game/shell/GH3_GameScreens.h"
#include "game/shell/GH3_Handbook.h"
#include "game/shell/GH3_HeroExits.h"
#include "game/shell/GH3_HeroRoster.h"
#include "game/shell/GH3_Lists.h"
#include "game/shell/GH3_LogicTick.h"
#include "game/shell/GH3_TickTrace.h"
#include "game/world/GH3_LevelMusic.h"
#include "game/world/GH3_RoomEntry.h"
#include "game/world/GH3_RoomSpecials.h"

extern Level mainLEVEL;

GH3Buttons* mainButtons = nullptr;
GH3Radios* skillRadios = nullptr;
// The group the pad steers: 0 the buttons, 1 the skill radios, 2 the roster.
int8_t guiGroup = 0;
// The skill shown and chosen while no hero is selected; 1 is Beginner in the radios' order.
int8_t mainSkill = 1;
uint8_t demoRecordMode = 0;
uint8_t videoModeTrigger = 0;
int32_t setDemoTime = 60;
// A Pascal string: the first byte is the length, 12, and must be changed together with the
// letters.
Str255 demoName = {12, 'C', 'l', 'a', 's', 's', 'i', 'c', ' ', 'D', 'e', 'm', 'o'};
// Passes left before the idle demo starts. CountDownToDemo takes one off per pass and any input
// sets it back.
int32_t demoTime = 0;
Point MainScreen::mouse = {0, 0};
Point MainScreen::oldMouse = {0, 0};
ScrollLayer cloudScroll;
RippleInfo ripInfo[kWaterStrips] = {};
Rect logoRect = {0, 0, 0, 0};
SndCommand2 windSnd;
SndCommand2 trashSnd;
SndCommand2 animalSnd[2];

// Rect fields run top, left, bottom, right. The clean water lies at the right in otherPMAP, and
// the work area beside it, equally large (256 by 120), takes the reflection.
Rect waterPict = {360, 384, 480, 640};
Rect reflectPict = {360, 128, 480, 384};
// On the screen the water starts at v 320. The strip reflected in it is the 120 rows of sky just
// above that line, from 200 to 320.
Rect waterRect = {320, 408, 440, 640};
Rect reflectRect = {200, 384, 320, 640};
Rect ripplePict[kWaterStrips] = {};
Rect rippleRect[kWaterStrips] = {};

namespace {

constexpr int16_t kHeroMenu = 129;
// How far down the drawbridge picture lies in otherPMAP. BuildScenePictures places it there, and
// Initialize moves its frames by the same amount.
constexpr int16_t kDrawbridgeShift = 88;
constexpr int16_t kStripHeight = 20;
constexpr int16_t kButtonCentreV = 460;
constexpr int16_t kButtonGap = 8;
constexpr int16_t kFirstButtonCentre = 84;
constexpr int16_t kButtonWidths[kMainButtons] = {80, 80, 80, 80, 92, 100};
// The order has to match the button constants, since PressButton acts on the index that Add gave
// out.
constexpr const char* kButtonTexts[kMainButtons] = {"Play", "Quit",    "Demo",
                                                    "Info", "Options", "Training"};
constexpr int16_t kRadioLeft = 264;
constexpr int16_t kRadioHeight = 16;
constexpr int16_t kRadioTops[kSkillRadios] = {342, 372, 392, 412};
constexpr const char* kSkillTexts[kSkillRadios] = {"Novice", "Beginner", "Intermediate",
                                                   "Advanced"};
constexpr int16_t kTorchFrameSet = 347;
constexpr int16_t kSceneHorizon = 440;
// Keys by bit-test index: Option, Caps Lock.
constexpr int16_t kOptionKey = 0x3D;
constexpr int16_t kCapsLockKey = 0x3E;
// Smaller movements between two passes count as jitter and do not hold off the idle demo.
constexpr int16_t kMouseSlack = 3;
constexpr uint16_t kMouseAndKeys = 62;
constexpr int16_t kVersionColor = 104;
constexpr int16_t kVersionText = 103;
// A sun or moon reflected in the water: its top lands at 680 minus its
// bottom, and it lies 12 pixels left of the mirrored sky.
constexpr int16_t kBodyMirrorSum = 680;
constexpr int16_t kBodyReflectShift = 12;

// Hooks for a driver: passProc runs at the start of each pass, tickProc at the end of a logic
// tick. While either is set, a headless run is not ended by its pass count.
MainPassProc passProc = nullptr;
void* passUser = nullptr;
MainPassProc tickProc = nullptr;
void* tickUser = nullptr;
int headlessPasses = 0;
uint64_t mainNextTime = 0;
// Counts the screen's openings: a walk, a demo or a test run that ran a
// game has opened the screen afresh by the time the call returns, and the
// pass that started it does no more.
uint32_t openings = 0;

// Returns the caller's buffer, so a conversion can stand inside a call's arguments; the buffer has
// to outlive that call.
Str255& PascalOf(const char* text, Str255& out) {
    CToPStr(text, out);
    return out;
}

// Item 1 makes a hero and depends on first alone; items 2 and 3, configure and delete, follow the
// selection.
void SetHeroMenuItems(bool first, bool selected) {
    MenuRef menu = GetMenuHandle(kHeroMenu);
    if (first)
        EnableMenuItem(menu, 1);
    else
        DisableMenuItem(menu, 1);
    for (int16_t item = 2; item <= 3; ++item) {
        if (selected)
            EnableMenuItem(menu, item);
        else
            DisableMenuItem(menu, item);
    }
}

// Draws at the picture's own size and reports in placed where it landed. The picture is looked up
// by name, so callers switch to grafxFILE beforehand.
void PlaceGraphic(const char* name, PixMapHandle map, int16_t h, int16_t v, Rect* placed) {
    Str255 pict;
    PlacePicture_Point(FourCC("PICT"), PascalOf(name, pict), map, h, v, nullptr, placed);
}

void PlaceGraphicScaled(const char* name, PixMapHandle map, Rect area) {
    Str255 pict;
    PlacePicture_Rect(FourCC("PICT"), PascalOf(name, pict), map, &area, nullptr, nullptr);
}

// ---- Open, step by step ---------------------------------------------------------------------

// The view at (0, 0). After a game the level holds no room, and the view
// would be larger than it, which SetXY reports as fatal: the position alone
// is reset then.
void ViewAtOrigin() {
    // Widened to 32 bits before multiplying, so that a large level cannot overflow the comparison
    // below.
    const int32_t width = int32_t(mainLEVEL.sizeX) * mainLEVEL.pieceWidth;
    const int32_t height = int32_t(mainLEVEL.sizeY) * mainLEVEL.pieceHeight;
    const Rect& view = mainLEVEL.destRect;
    if (width >= view.right - view.left && height >= view.bottom - view.top) {
        mainLEVEL.SetXY(0, 0);
        return;
    }
    mainLEVEL.levelX = mainLEVEL.levelY = 0;
}

void MakeButtons() {
    // One object serves all openings. Dispose clears the last opening's buttons; without it Add
    // would go on after them and the indices would no longer fit the constants.
    static GH3Buttons buttons;
    mainButtons = &buttons;
    mainButtons->Dispose();
    mainButtons->Init(0, &buttonSND, nullptr, 0);
    mainButtons->dstPixMap = buildPMAP;
    mainButtons->backPixMap = backPMAP;
    mainButtons->QuickClick(0);
    mainButtons->Sticky(1);
    // The buttons stay off while the scene is being built; Open turns them on near its end.
    mainButtons->TurnOff(1);
    mainButtons->trackProc = AnimationLoop_Main;
    const int16_t height = int16_t(buttonPICT[0].bottom - buttonPICT[0].top);
    const int16_t top = int16_t(kButtonCentreV - height / 2);
    // Only the first button is placed by its centre, and the rest follow its right edge: the first
    // starts at 84 - 40 = 44 and ends at 124, so the second starts at 132.
    int16_t left = int16_t(kFirstButtonCentre - kButtonWidths[0] / 2);
    Str255 text;
    for (short i = 0; i < kMainButtons; ++i) {
        Rect r = {top, left, int16_t(top + height), int16_t(left + kButtonWidths[i])};
        mainButtons->Add(&r);
        mainButtons->SetText(i, PascalOf(kButtonTexts[i], text));
        left = int16_t(r.right + kButtonGap);
    }
    // The third button has just been given the text "Demo", so the mode must say the same, or
    // ShowRecordMode would not change the text while Option is held.
    demoRecordMode = 0;
}

// Built like the buttons: one lasting object, emptied first and left off until the scene is ready.
void MakeRadios() {
    static GH3Radios radios;
    skillRadios = &radios;
    skillRadios->Dispose();
    skillRadios->Init(0, &checkboxSND, nullptr, 0);
    skillRadios->dstPixMap = buildPMAP;
    skillRadios->backPixMap = backPMAP;
    skillRadios->TurnOff(1);
    Str255 text;
    for (short i = 0; i < kSkillRadios; ++i) {
        // Each radio is as wide as its label's picture plus 16, so the clickable area follows the
        // length of the text.
        const int16_t width = int16_t(mainSkillPICT[i].right - mainSkillPICT[i].left + 16);
        Rect r = {kRadioTops[i], kRadioLeft, int16_t(kRadioTops[i] + kRadioHeight),
                  int16_t(kRadioLeft + width)};
        skillRadios->Add(&r);
        skillRadios->SetText(i, PascalOf(kSkillTexts[i], text));
    }
}

void PlaceLogo() {
    const int16_t w = int16_t(logoPICT.right - logoPICT.left);
    const int16_t h = int16_t(logoPICT.bottom - logoPICT.top);
    // The lower right corner is fixed at h 636, v 440, and the logo grows up and left from it: one
    // of 200 by 60 gets left 436 and top 380.
    logoRect = {int16_t(440 - h), int16_t(636 - w), 440, 636};
}

void LoadSkies() {
    SkyMap& sky = mainLEVEL.skyMap;
    const char* names[4] = {"Day Sky", "Sunset Sky", "Night Sky", "Sunrise Sky"};
    for (int i = 0; i < 4; ++i)
        if (sky.skyPmap[i])
            PlaceGraphicScaled(names[i], sky.skyPmap[i], mainRECT);
    sky.useDrift = 1;
    sky.fourLayers = 1;
    sky.parallaxH = sky.parallaxV = 0;
    sky.driftH = -0.5;
    sky.driftV = 0;
    // Comes after the layers are loaded and the sky is set up, since it works on both.
    UpdateSkyColors(1);
}

// Close disposes of these again, so a sound added here needs a matching line there.
void LoadMainSounds() {
    LoadGHSound(&windSnd, "Loops/Wind");
    LoadGHSound(&dbridgeSND[0], "Screens/DB Creak");
    LoadGHSound(&dbridgeSND[1], "Screens/DB Slam");
    LoadGHSound(&animalSnd[1], "Animals/Wolf");
    LoadGHSound(&trashSnd, "Interface/Trash");
}

void PlaceTorches() {
    for (SpriteGH& torch : _TORCH)
        torch.on = 0;
    // Point holds v before h: both torches stand at v 464, one near each side of the screen.
    const Point centres[2] = {{464, 20}, {464, 620}};
    for (int i = 0; i < 2; ++i) {
        SpriteGH& torch = _TORCH[i];
        torch.SetFrame(FrameSetHead(kTorchFrameSet));
        torch.action = kTorchFrameSet;
        // The torches start on frames 0 and 2, so that they do not flicker in step.
        torch.frameIndex = int8_t(i * 2);
        if (const Frame* frame = torch.GetFrame(torch.frameIndex))
            CenterRectToFrame(&torch.rect, centres[i].h, centres[i].v, *frame);
        torch.Activate();
    }
}

// Uses buildPMAP as scratch space: a picture is drawn there, then copied onto backPMAP without its
// background. GraphicsLoop_Main repaints buildPMAP later, so the remains do no harm.
void BuildScenePictures() {
    PlaceGraphic("Main Screen", backPMAP, 0, 0, nullptr);
    Rect scroll = {0, 0, 0, 0};
    PlaceGraphic("Scroll", buildPMAP, 376, 10, &scroll);
    // BuildRoster lays out its rows from this frame, so the scroll must be placed before it runs.
    heroLIST.frameRect = scroll;
    CopyBits(buildPMAP, backPMAP, &scroll, &scroll, transparent, nullptr);
    if (halloweenMODE) {
        Rect costume = {0, 0, 0, 0};
        PlaceGraphic("Halloween", buildPMAP, 0, 0, &costume);
        Rect at = costume;
        // Moves the costume from where it was drawn to left 32, top 328, whatever its size.
        qn_sprite_rects::OffsetRect16(&at, 32 - costume.left, 328 - costume.top);
        CopyBits(buildPMAP, backPMAP, &costume, &at, transparent, nullptr);
    }
    PlaceGraphic("Drawbridge", otherPMAP, 0, kDrawbridgeShift, nullptr);
    PlaceGraphicScaled("Water", otherPMAP, waterPict);
}

// Stands the hero still at his starting place, whatever the last game left in HERO. It runs before
// BuildRoster, whose SelectHero replaces the no-hero colours with the chosen hero's.
void PlaceHero() {
    HERO.SetFrame(FrameSetHead(FrameId::stanceFRAME));
    HERO.action = FrameId::stanceFRAME;
    HERO.frameIndex = 0;
    HERO.animCount = 0;
    HERO.DisableParts();
    HERO.Activate();
    HERO.subMode2 = 2;
    HERO.facing = 0;
    HERO.timer = 0;
    HERO.flipH = 0;
    HERO.fadeLevel = 32;
    HERO.tint.Reset();
    if (const Frame* frame = HERO.GetFrame(0))
        CenterRectToFrame(&HERO.rect, 176, 412, *frame);
    // The main level's view is at (0, 0): room and screen coordinates agree.
    HERO.clip = mainRECT;
    // 0 means no walk is under way; PlayGame sets 1 and TrainingButton 2. A double click on the
    // roster is obeyed only at 0.
    HERO.restFlag = 0;
    HERO.flying = 0;
    helpSYST.active = 0;
    HERO.colorTable = noheroTABLE;
}

void BuildRoster() {
    heroLIST.SetupRects(kScrollCurls);
    BuildHeroList();
    // The last hero is looked for by name, since the list has just been read again and rows may
    // have moved.
    heroLIST.SelectEntryString(prevHERO, 0);
    heroLIST.HandleEvents(nullptr, 0, &theEVENT);
    // Called even when nothing is selected: a negative index sets up the no-hero state.
    SelectHero(heroLIST.selection);
    PushPort();
    // The title goes into the still scene once; the entries and arrows change, so
    // GraphicsLoop_Main draws them for each picture.
    SetPort_(backPMAP, nullptr);
    heroLIST.DrawTitle();
    PopPort();
}

void StartSoundAndMusic() {
    loopSND[0] = &windSnd;
    StartLoopSound(loopSND[0], loopCHAN[0], 320);
    // The music is only loaded here, at its lowest volume. OpenEffect starts it, or leaves it
    // silent on a first start.
    LoadMusicFile(&mainMUSIC, "Main.ogg");
    mainMUSIC.MinVolume();
}

void ShowHandCursor() {
    // Clicks and keys left over from the last screen are thrown away, or they would press
    // something here.
    PlatformFlushEvents(kMouseAndKeys);
    SetCCursor2(handCURS, 0);
}

// ---- The pass ---------------------------------------------------------------------------------

bool InputHappened() {
    Point& mouse = MainScreen::mouse;
    const Point& oldMouse = MainScreen::oldMouse;
    // Writes the shared mouse position even when the answer is no; CountDownToDemo then keeps it
    // as the old one.
    mouse = GetGameMouse();
    // Each axis is judged alone: from (100, 100), a move to (102, 102) is no input, one to (103,
    // 100) is.
    const bool moved = std::abs(mouse.h - oldMouse.h) >= kMouseSlack ||
                       std::abs(mouse.v - oldMouse.v) >= kMouseSlack;
    int16_t h = 0, v = 0, menu = 0, item = 0;
    return moved || ClickEvent(&h, &v) || KeyEvent(-1, -1) || AutoKeyEvent(-1) ||
           MenuEvent(&menu, &item) || KeyDown(kCapsLockKey) || AnySprocketInput(0) ||
           !IsFrontProcess();
}

// Starts the idle demo once setDemoTime seconds have passed without input. The count stands still
// while another program is in front.
void CountDownToDemo() {
    if (!IsFrontProcess())
        return;
    const bool input = InputHappened();
    // Has to follow InputHappened, which compares the two positions; done earlier, no movement
    // would ever be seen.
    MainScreen::oldMouse = MainScreen::mouse;
    if (input) {
        demoTime = GameSecs(float(setDemoTime));
        return;
    }
    if (demoTime != 0) {
        --demoTime;
        return;
    }
    if (OpenDemoFile(demoName))
        PlayDemo();
    else
        demoTime = GameSecs(float(setDemoTime));
}

// Acts only when the Option key changes, so the button's text is not set again on each pass.
// Recording needs a hero, and without one the button is disabled until the key is released.
void ShowRecordMode() {
    const bool option = KeyDown(kOptionKey) != 0;
    if (option && !demoRecordMode) {
        mainButtons->SetText(kDemoButton, "Record"_p);
        if (heroLIST.selection < 0)
            mainButtons->Disable(kDemoButton);
        demoRecordMode = 1;
    } else if (!option && demoRecordMode) {
        mainButtons->SetText(kDemoButton, "Demo"_p);
        mainButtons->Enable(kDemoButton, 0);
        demoRecordMode = 0;
    }
}

// Why the item of the test run's name is not a custom levels file it can
// open: a folder, a file that cannot be read, a damaged one, or another
// kind of file.
void ReportUnusableTestRunFile(FileClass* item) {
    const char* why = item->isFolder ? FSReadFailureText(notAFileErr)
                                     : FSReadFailureText(FSCheckContainer(item->spec));
    Str255 reason;
    CToPStr(why ? why : "it is not a custom levels file", reason);
    // Fills the ^0 of the alert's message, so it must come right before the alert.
    ParamText_(testRunFileNAME, ""_p, ""_p, ""_p);
    AlertDialog("The file \"^0\" could not be opened."_p, reason, "OK"_p);
}

// The level editor's test run: the named file of the custom levels folder.
// A folder item or a file that cannot be read or opened is reported and the
// main screen stays; without an item of that name nothing happens.
void StartTestRun() {
    // Every way out of this function clears testRunMODE; left set, Main would start the run, or
    // repeat its alert, on each pass.
    if (heroLIST.selection < 0) {
        Beep();
        AlertDialog("Please select a hero before doing a test run from the Level Editor."_p, ""_p,
                    "OK"_p);
        testRunMODE = 0;
        return;
    }
    // The custom levels file a custom room's demo left open is let go: the
    // walk fills levelsFILE, and an open one would be used in place of the
    // file the run names.
    CloseFile(&levelsFILE);
    levelsFILE.Init();
    FolderIterator folder;
    bool found = false;
    FileClass unusable;
    bool named = false;
    if (folder.Init(&levelsFOLD) == noErr) {
        // The search walks with levelsFILE itself, so when it stops on a match the file to open is
        // already in place.
        while (!found && folder.Next(&levelsFILE) == noErr) {
            if (const OSErr err = levelsFILE.GetInfo(); err != noErr) {
                Str255 why;
                RefusalLine(levelsFILE.spec, err, why);
                AlertDialog("Couldn't get file information.  A levels file may be corrupted."_p,
                            why, "OK"_p);
                testRunMODE = 0;
                return;
            }
            if (!EqualStr(levelsFILE.spec.name, testRunFileNAME, true, true))
                continue;
            // The name alone is not enough: type and creator must also be those of a custom levels
            // file.
            found = levelsFILE.finderInfo.fdType == FourCC("CUST") &&
                    levelsFILE.finderInfo.fdCreator == FourCC("GH3E");
            // The first item with the right name but the wrong kind is remembered, and the search
            // goes on. It is reported only if no usable file turns up.
            if (!found && !named) {
                unusable = levelsFILE;
                named = true;
            }
        }
    }
    if (!found) {
        if (named)
            ReportUnusableTestRunFile(&unusable);
        testRunMODE = 0;
        return;
    }
    if (const OSErr err = OpenFile(&levelsFILE, 0, 0, 0); err != noErr) {
        // A resource fork that cannot be read answers -1: damaged.
        Str255 why;
        RefusalLine(levelsFILE.spec, err == -1 ? mapReadErr : err, why);
        ParamText_(testRunFileNAME, ""_p, ""_p, ""_p);
        AlertDialog("The file \"^0\" could not be opened."_p, why, "OK"_p);
        testRunMODE = 0;
        return;
    }
    HideInterface();
    FadeOut_GH(1);
    // The game runs inside this call, and the main screen has been opened again when it returns.
    OpenScreen(&gameSCREEN, 0);
    testRunMODE = 0;
}

// One pass of work: logic ticks as the schedule asks, then one picture, then the wait for the
// next.
void RunLogicAndDraw() {
    CatchUpLogicSchedule();
    // With enhanced frame rate, GraphicsLoop_Main flips fpsInterpolate after each picture, so the
    // logic runs on every second pass while each pass draws.
    if (!EnhancedFPS() || fpsInterpolate) {
        if (!EnhancedFPS())
            fpsInterpolate = 0;
        const uint32_t opened = openings;
        AnimationLoop_Main();
        // Makes up for lost time without drawing: a timerLag of 3 gives the tick above and two
        // more here, then one picture. The loop stops at once if a tick has run a game.
        while (PREFS.option[Preferences::kSkipFrames] && timerLag > 1 && opened == openings) {
            AnimationLoop_Main();
            --timerLag;
        }
        if (opened != openings)
            return;
    }
    GraphicsLoop_Main();
    UpdateFrameRate();
    grafxTimer = curTimer;
    PaceLoop(&mainNextTime);
    // Lag still left is dropped, so a long stall does not turn into a burst of ticks.
    timerLag = 0;
}

void DrawVersion() {
    Str255 version;
    GetApplicationVersion(nullptr, version, 0);
    PushPort();
    SetPort_(buildPMAP, nullptr);
    TextFont(blackmoorFONT);
    TextSize(12);
    if (mainCLUT && *mainCLUT)
        RGBForeColor(&(**mainCLUT).ctTable[kVersionColor].rgb);
    // Set flush right: the text ends at h 628, so a version 50 pixels wide starts at 578.
    const int16_t width = StringWidth(version);
    DrawString2(version, int16_t(628 - width), 422, 0, -1, kVersionText, 0, grayINDEX[15]);
    RGBForeColor(&blackRGB);
    PopPort();
}

} // namespace

// ---- The screen -----------------------------------------------------------------------------

void CheckDateModes() {
    // The flags are only set here, not cleared. Open calls this before BuildScenePictures, which
    // reads halloweenMODE.
    CheckMainDate();
    if (mainDATE.month == 12 && mainDATE.day == 25)
        christmasMODE = 1;
    if (mainDATE.month == 10 && mainDATE.day >= 25)
        halloweenMODE = 1;
}

MainScreen mainSCREEN;

MainScreen::MainScreen() {
    normalEvents = 1;
    SetName("MainScreen"_p);
}

void MainScreen::Initialize() {
    for (int i = 0; i < kWaterStrips; ++i) {
        const int16_t offset = int16_t(kStripHeight * i);
        // Cuts the work area and the water on the screen into matching strips of 20 rows: strip 1
        // takes rows 380 to 400 and lands on 340 to 360. The source begins 12 pixels inside the
        // work area and ends 12 before its edge.
        ripplePict[i] = {int16_t(360 + offset), 140, int16_t(380 + offset), 372};
        rippleRect[i] = {int16_t(320 + offset), 408, int16_t(340 + offset), 640};
        ripInfo[i].Init();
        // The limit grows from 1 to 5 down the water, so the nearer strips can ripple more than
        // those at the far shore.
        ripInfo[i].limit = int16_t(i < 5 ? i + 1 : 5);
        ripInfo[i].scale = 256;
    }
    // Moves the shared frames in place, so this must run once only; a second call would shift them
    // another 88 rows, off the picture.
    for (Frame& frame : drawbridgeFRAME) {
        frame.frameRect.top = int16_t(frame.frameRect.top + kDrawbridgeShift);
        frame.frameRect.bottom = int16_t(frame.frameRect.bottom + kDrawbridgeShift);
    }
    InitDayNight();
    InstallScrollWheelHandler();
}

void MainScreen::Open() {
    // The first pass waits for nothing: the last opening's schedule is not
    // this one's.
    mainNextTime = 0;
    SetHeroMenuItems(true, true);
    StopLoopChannel(loopCHAN[0]);
    StopLoopChannel(loopCHAN[1]);
    ViewAtOrigin();
    mainLEVEL.skyMap.Dispose();
    // The controls come before the roster, because choosing a hero there sets the Play button's
    // text and the skill radios.
    MakeButtons();
    MakeRadios();
    PlaceLogo();
    // PushFile and PopFile keep the current resource file around the pictures' loading; each
    // switch to grafxFILE needs its pair.
    PushFile();
    SwitchFile(&grafxFILE);
    LoadSkies();
    PopFile();
    LoadMainSounds();
    CheckDateModes();
    if (cursorVIS) {
        PlatformHideCursor();
        cursorVIS = 0;
    }
    PushPort();
    SetPort_(buildPMAP, nullptr);
    PaintRect(&mainRECT);
    PopPort();
    PlaceTorches();
    // The clouds scroll only above the water, in rows 0 to 320; the water below is drawn from its
    // own pictures.
    cloudScroll.source = cloudScroll.dest = {0, 0, waterRect.top, 640};
    cloudScroll.Init(0);
    PushFile();
    SwitchFile(&grafxFILE);
    BuildScenePictures();
    PlaceGraphic("Buttons", guiPMAP, 0, 0, nullptr);
    PlaceGraphic("Buttons (alpha)", GetPixMapAlpha(guiPMAP), 0, 0, nullptr);
    PlaceGraphicScaled("Hero Animations", heroPMAP, mainRECT);
    PlaceGraphicScaled("Hero Animations Main", heroPMAP2, (**heroPMAP2).bounds);
    PopFile();
    PlaceHero();
    BuildRoster();
    DrawHero2();
    // The screen is kept dark until OpenEffect has drawn a finished picture to fade in.
    MinBright_GL();
    StartSoundAndMusic();
    ShowHandCursor();
    PushFile();
    SwitchFile(&grafxFILE);
    PlaceGraphic("Torches", torchPMAP, 0, 0, nullptr);
    PlaceGraphic("Torches (alpha)", GetPixMapAlpha(torchPMAP), 0, 0, nullptr);
    PopFile();
    SwitchFile(&homeFILE);
    helpSYST.EnableAll();
    helpSYST.EndTraining();
    mainButtons->TurnOn(0);
    mainButtons->GoTo(kPlayButton, 0);
    mainButtons->AlignMouse();
    skillRadios->TurnOn(0);
    // Repeated here because the roster's call came while the radios were still switched off.
    UpdateSkillButtons();
    guiGroup = 0;
    mainLEVEL.skyMap.useDrift = 1;
    mainLEVEL.skyMap.horizon = kSceneHorizon;
    EnableAllEvents();
    // A quit that is still wanted is not lost: Main raises the flag again from PlatformQuitAsked
    // or quitAfterGAME.
    applQUIT = 0;
    OpenDemoFolder();
    demoTime = GameSecs(float(setDemoTime));
    headlessPasses = 0;
    mainScreenMode = 0;
    // Callers further up, whose pass ran a game, see by this count that their state is out of
    // date.
    ++openings;
}

namespace {

// The demo a quit signal kept when the game last ended, told once, over the
// main screen of the next start (not on the way out of the run that kept it).
void TellKeptDemo() {
    if (keptDEMO[0] == 0 || PlatformQuitAsked())
        return;
    ParamText_(keptDEMO, ""_p, ""_p, ""_p);
    // Emptied as soon as the name has been handed to the alert, so that later openings stay quiet.
    keptDEMO[0] = 0;
    AlertDialog("The demo being recorded when the game was last closed was saved as \"^0\"."_p,
                ""_p, "OK"_p);
}

} // namespace

void MainScreen::OpenEffect() {
    MinBright_GL();
    // One tick and one picture are made in the dark, so the fade shows the complete scene and not
    // the last screen's remains.
    AnimationLoop_Main();
    GraphicsLoop_Main();
    if (!prefsNEW)
        PlayMusic(&mainMUSIC, 1);
    // Back from a game a quit ended (a signal, the window's close), the
    // program quits at the first pass: fading the scene in only to fade it
    // out would hold the quit past its second.
    if (!PlatformQuitAsked() && !quitAfterGAME)
        FadeEffectIn();
    SetApplCursor();
    if (!cursorVIS) {
        PlatformShowCursor();
        cursorVIS = 1;
    }
    AdvanceScreenState();
    // On the very first start the handbook opens by itself, and the music is held back above. The
    // flag is cleared afterwards, so later openings behave normally.
    if (prefsNEW) {
        ShowHandbook(0, 1);
        if (!cursorVIS) {
            PlatformShowCursor();
            cursorVIS = 1;
        }
    }
    prefsNEW = 0;
    TellKeptDemo();
}

void MainScreen::Main() {
    if (passProc)
        passProc(passUser);
    // A quit (a signal, the window's close), or a game ended on Quit after
    // the window's close, quits the program from here, with the Quit
    // button's look and the fade.
    if (PlatformQuitAsked() || quitAfterGAME) {
        quitAfterGAME = 0;
        applQUIT = 1;
    }
    // Both the idle demo and the test run can run a whole game, so the count is compared after
    // each; going on would draw and close on behalf of an older opening.
    const uint32_t opened = openings;
    if (!applQUIT)
        CountDownToDemo();
    if (opened != openings)
        return;
    ShowRecordMode();
    if (testRunMODE && !applQUIT)
        StartTestRun();
    if (opened != openings)
        return;
    // Without a player, headless runs end by themselves.
    if (PlatformIsHeadless() && !passProc && !tickProc && ++headlessPasses >= kHeadlessMainPasses)
        applQUIT = 1;
    // Runs even when the program is quitting, so that the pressed Quit button is seen before the
    // screen closes.
    RunLogicAndDraw();
    if (applQUIT)
        CloseScreen();
}

void MainScreen::CloseEffect() {
    if (cursorVIS) {
        PlatformHideCursor();
        cursorVIS = 0;
    }
    FadeEffectOut();
    AdvanceScreenState();
}

void MainScreen::Close() {
    SetHeroMenuItems(false, false);
    // The channels are silenced before the sounds are disposed of; one still playing would read
    // freed data.
    QuietAllChans();
    DisposeSound(&windSnd);
    DisposeSound(&dbridgeSND[0]);
    DisposeSound(&dbridgeSND[1]);
    DisposeSound(&animalSnd[0]);
    DisposeSound(&animalSnd[1]);
    DisposeSound(&trashSnd);
}

void MainScreen::Dispose() {}

void FadeEffectIn() {
    FadeIn_GH();
}

void FadeEffectOut() {
    FadeOut_GH(1);
}

void SetMainPassProc(MainPassProc proc, void* user) {
    passProc = proc;
    passUser = user;
}

void SetMainTickProc(MainPassProc proc, void* user) {
    tickProc = proc;
    tickUser = user;
}

// ---- The scene ------------------------------------------------------------------------------

void AnimationLoop_Main() {
    // Comes before anything moves, so that the positions kept are those of the last tick.
    Traced("SetSpriteOldRects", SetSpriteOldRects);
    Traced("DayNightProcess", DayNightProcess);
    // scrollDelay goes 0, 1, 0, so the clouds move one pixel on every second tick.
    if (scrollDelay == 0) {
        TraceCall("ScrollClouds");
        cloudScroll.Scroll(1, 0);
        scrollDelay = 1;
    } else {
        --scrollDelay;
    }
    const uint32_t opened = openings;
    Traced("AnimateHero", AnimateHero);
    // The walk's end may have run a whole game: nothing more of this tick.
    if (opened != openings)
        return;
    Traced("AnimateDoor", AnimateDoor);
    Traced("AnimateStars", AnimateStars);
    Traced("AnimateTorches", AnimateTorches);
    TraceCall("AdvanceRipple");
    for (RippleInfo& ripple : ripInfo)
        AdvanceRipple(&ripple);
    // Runs last, so the procedure sees a finished tick; a tick whose walk ran a game does not
    // reach it.
    if (tickProc)
        tickProc(tickUser);
}

// Paints from back to front: clouds, sun and moon, water, then the still scene, whose transparent
// parts let all of these show through, then the moving figures and the controls.
void GraphicsLoop_Main() {
    CopyBits(scenePMAP, buildPMAP, &cloudScroll.sourceA, &cloudScroll.destA, srcCopy, nullptr);
    // The scrolled sky comes in two pieces when it wraps round; the second has no width when it
    // does not, and is then left out.
    if (cloudScroll.sourceB.right > cloudScroll.sourceB.left)
        CopyBits(scenePMAP, buildPMAP, &cloudScroll.sourceB, &cloudScroll.destB, srcCopy, nullptr);
    SetSpriteDrawRects_GH();
    DrawSunMoon();
    DrawMainWater();
    CopyBits(backPMAP, buildPMAP, &mainRECT, &mainRECT, transparent, nullptr);
    DrawDoor();
    DrawTorches(&mainRECT);
    DrawHero2();
    UpdateButtons();
    heroLIST.DrawEntries();
    heroLIST.DrawArrows();
    CopySpriteRGB(guiPMAP, buildPMAP, nullptr, &logoPICT, &logoRect, &mainRECT, 0, -1, nullptr,
                  nullptr, 0, 0, 0, nullptr, GetPixMapAlpha(guiPMAP), nullptr);
    DrawVersion();
    DrawFPS();
    FlushToScreen_GH();
    if (EnhancedFPS())
        fpsInterpolate = !fpsInterpolate;
}

void DrawMainWater() {
    // The work area still holds the last picture's reflection, so clean water is copied over it
    // first; otherwise the reflections would pile up.
    CopyBits(otherPMAP, otherPMAP, &waterPict, &reflectPict, srcCopy, nullptr);
    RGBAColor mirror;
    mirror.a = 8;
    CopySpriteRGB(scenePMAP, otherPMAP, nullptr, &reflectRect, &reflectPict, &reflectPict, 0, -1,
                  nullptr, &mirror, 0, 1, 0, nullptr, nullptr, nullptr);
    // The sun and the moon are drawn on the picture, not into the sky map:
    // their reflections are drawn into the work area on their own, mirrored
    // about v 340 and 12 pixels further left than the sky's.
    RGBAColor bodyMirror;
    bodyMirror.a = 16;
    // Works out at -(12 + 256) = -268. A moon at top 220, left 500, bottom 260, right 540 moves
    // down by 680 - 260 - 220 = 200, to top 420, left 232, inside the work area.
    const int16_t shiftH = int16_t(-(kBodyReflectShift + (waterPict.right - waterPict.left)));
    for (const SpriteGH& body : SUNMOON) {
        const Frame* frame = body.on ? CurrentFrame(body) : nullptr;
        if (!frame || !skyStuffPMAP)
            continue;
        Rect at = body.rect;
        qn_sprite_rects::OffsetRect16(&at, shiftH,
                                      int16_t(kBodyMirrorSum - body.rect.bottom - body.rect.top));
        // A reflection wholly outside the work area is skipped; one partly inside is clipped by
        // the call below.
        if (qn_sprite_rects::RectWidth16(qn_sprite_rects::SectRect16(at, reflectPict)) == 0)
            continue;
        CopySpriteRGB(skyStuffPMAP, otherPMAP, nullptr, &frame->frameRect, &at, &reflectPict, 0, -1,
                      nullptr, &bodyMirror, 0, 1, 0, nullptr, GetPixMapAlpha(skyStuffPMAP),
                      nullptr);
    }
    // Only now does the finished reflection reach the picture, strip by strip, each with its own
    // ripple.
    for (int i = 0; i < kWaterStrips; ++i)
        RippleBits(otherPMAP, buildPMAP, backPMAP, &ripplePict[i], &rippleRect[i], &rippleRect[i],
                   &ripInfo[i], nullptr, 0);
}

// The shadow is drawn first so that the hero covers it, and shadowMode is left at 0 for whoever
// draws next.
void DrawHero2() {
    shadowMode = 1;
    DrawHero();
    shadowMode = 0;
    DrawHero();
}

// ---- The hero -------------------------------------------------------------------------------

namespace {

// No current hero: nothing of heroFILE's can be saved into a file.
void NoHero() {
    CloseFile(&heroFILE);
    heroFILE.inMemory = 0;
    heroLIST.selection = -1;
    prevHERO[0] = 0;
    HERO.colorTable = noheroTABLE;
    // A hero can be dropped when no buttons have been made yet, hence the test.
    if (mainButtons)
        mainButtons->SetText(kPlayButton, "New"_p);
    // The sky follows gameTIME, so the time is reset before its colours are worked out.
    Time::Set(&gameTIME, 0, 0, 0);
    CalcSkyColors();
    UpdateSkyColors(1);
    videoTABLE = nullptr;
    heroFILE.videoMode = 0;
    heroFILE.videoFlipH = 0;
}

// The first 'HERO' file of the hero folder named exactly name; the search
// ends at an item whose information cannot be read.
bool FindHeroFile(ConstStringPtr name, FileClass* found) {
    FolderIterator folder;
    if (folder.Init(&heroFOLD) != noErr)
        return false;
    FileClass item;
    while (folder.Next(&item) == noErr) {
        if (item.GetInfo() != noErr)
            return false;
        if (item.finderInfo.fdType == kHeroFileType && EqualStr(item.spec.name, name, true, true)) {
            *found = item;
            return true;
        }
    }
    return false;
}

// The selected entry cannot be played: said once, and the roster shows
// what is there now, with nothing selected.
// The alert names the file and says why it could not be read.
void DropEntry(ConstStringPtr message, const FSSpec& file, OSErr err) {
    // Must come before NoHero, which empties prevHERO, the name the message shows.
    ParamText_(prevHERO, ""_p, ""_p, ""_p);
    Str255 why = {0};
    if (err != noErr)
        HeroFileRefusalLine(file, err, why);
    AlertDialog(message, why, "OK"_p);
    // The roster read again leaves the file out, and does not name it twice.
    const FSSpec told = file;
    // Given a copy because file may be heroFILE's own spec, which later steps can change. With no
    // error there is no file to leave out, and null is passed.
    BuildHeroList(err != noErr ? &told : nullptr);
    SetHeroMenuItems(true, false);
    NoHero();
}

} // namespace

// Makes a roster row the current hero, or none for a negative index. On success prevHERO,
// heroFILE, the colours, the menus and the buttons all agree; on failure the entry is dropped and
// nothing stays selected.
void SelectHero(short index) {
    if (index < 0) {
        SetHeroMenuItems(true, false);
        NoHero();
        UpdateSkillButtons();
        return;
    }
    if (index >= heroLIST.Size())
        return;
    // Rows are shown in sorted order, so the row goes through sort to reach its entry. The name is
    // kept because later checks and openings search by it.
    CopyString(heroLIST.entryStr[heroLIST.sort[index]], prevHERO);
    OSErr err = noErr;
    if (MemoryHeroExists(prevHERO)) {
        // No file: the profile is read from memory.
        CloseFile(&heroFILE);
        heroFILE.Init();
        CopyString(prevHERO, heroFILE.spec.name);
        heroFILE.inMemory = 1;
        err = heroFILE.Load(nullptr, -1, 0);
    } else {
        FileClass found;
        if (!FindHeroFile(prevHERO, &found)) {
            DropEntry("Unable to locate the file \"^0.\""_p, found.spec, noErr);
            UpdateSkillButtons();
            return;
        }
        // The last hero's file is closed before its record is overwritten, or it would stay open
        // with nothing left to close it.
        CloseFile(&heroFILE);
        // Only the file part of heroFILE is replaced here; the profile is filled by Load below.
        heroFILE.FileClass::operator=(found);
        heroFILE.inMemory = 0;
        // Size, opening and loading run in turn, each only if the one before succeeded, so err
        // holds the first failure.
        err = CheckHeroFileSize(&heroFILE);
        if (err == noErr)
            err = OpenFile(&heroFILE, 0, 1, 0);
        if (err == noErr)
            err = heroFILE.Load(nullptr, -1, 0);
    }
    if (err != noErr) {
        DropUnreadableHero(err);
        return;
    }
    HERO.colorTable = heroFILE.colorTable;
    SetHeroMenuItems(true, true);
    heroLIST.ScrollToSelection(1);
    if (mainButtons)
        mainButtons->SetText(kPlayButton, "Play"_p);
    videoTABLE = heroFILE.videoMode == 1   ? grayscaleTABLE
                 : heroFILE.videoMode == 2 ? sepiaTABLE
                                           : nullptr;
    UpdateSkillButtons();
}

void DropUnreadableHero(OSErr err) {
    DropEntry("An error occured while trying to open the hero file."_p, heroFILE.spec, err);
    UpdateSkillButtons();
}

// Asks again whether the hero is still there, as his file may have gone since he was chosen. A
// false answer has already been told to the player and the roster rebuilt, so callers simply
// return.
bool SelectedHeroPresent() {
    FileClass found;
    if (heroLIST.selection >= 0 && heroFILE.inMemory && MemoryHeroExists(prevHERO))
        return true;
    if (heroLIST.selection >= 0 && FindHeroFile(prevHERO, &found))
        return true;
    DropEntry("Unable to locate the file \"^0.\""_p, found.spec, noErr);
    UpdateSkillButtons();
    return false;
}

void UpdateSkillButtons() {
    if (!skillRadios)
        return;
    // All radios are cleared before one is set, so a skill outside their range leaves none marked.
    for (short i = 0; i < skillRadios->Size(); ++i)
        skillRadios->SetState(i, 0, 0);
    const int8_t skill = heroLIST.selection >= 0 ? heroFILE.SkillLevel() : mainSkill;
    if (skill >= 0 && skill < skillRadios->Size())
        skillRadios->SetState(skill, 1, 0);
}
