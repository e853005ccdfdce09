// The main screen, the game's menu: the living castle scene by the water,
// the roster of heroes, the four skill radios and the six buttons. Opened
// once by MainProgram and kept for the whole run; each game, each visit to
// the training ground and each demo runs on the game screen above it, and
// the main screen opens afresh when that one ends.
//
// GH3_MainScreen.cpp holds the screen, its scene and the hero selection;
// GH3_MainControls.cpp what the player can do on it.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/app/QN_Screens.h"
#include "engine/graphics/QN_Ripple.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Mouse.h"
#include "engine/sound/QN_Sounds.h"
#include "game/render/GH3_ScrollLayer.h"

class GH3Buttons;
class GH3Radios;

class MainScreen : public Screen {
public:
    MainScreen();
    void Initialize() override;
    void Open() override;
    void OpenEffect() override;
    void Main() override;
    void CloseEffect() override;
    void Close() override;
    void Dispose() override;
    void Events() override;

    // The mouse of this pass and of the previous one (game coordinates);
    // the event layer has an oldMouse of its own.
    static Point mouse;
    static Point oldMouse;
};

extern MainScreen mainSCREEN;

// The buttons by index.
enum MainButton : short {
    kPlayButton,
    kQuitButton,
    kDemoButton,
    kInfoButton,
    kOptionsButton,
    kTrainingButton,
    kMainButtons
};
constexpr int kSkillRadios = 4;
constexpr int kWaterStrips = 6;

extern GH3Buttons* mainButtons;
extern GH3Radios* skillRadios;
// The control group pad navigation is in: 0 buttons, 1 skill radios, 2 roster.
extern int8_t guiGroup;
// The skill chosen while no hero is selected: 0 to 3, Beginner at start.
extern int8_t mainSkill;
extern uint8_t demoRecordMode;   // Option held: button 2 reads "Record"
extern uint8_t videoModeTrigger; // 'G' and 'H' were both down at the last check
extern int32_t setDemoTime;      // seconds without input before the attract demo
extern Str255 demoName;          // the attract demo's file in the demo folder
extern int32_t demoTime;         // the attract-demo countdown, in passes
extern int8_t scrollDelay;       // the clouds move on every second logic tick
extern ScrollLayer cloudScroll;
extern RippleInfo ripInfo[kWaterStrips];
extern Rect logoRect;
extern SndCommand2 windSnd;
extern SndCommand2 trashSnd;
extern SndCommand2 animalSnd[2];

// The scene's geometry (game coordinates), set once by Initialize.
extern Rect waterPict;   // the water picture in otherPMAP
extern Rect reflectPict; // the reflection work area in otherPMAP
extern Rect waterRect;   // the water on the screen
extern Rect reflectRect; // the sky mirrored in the water
extern Rect ripplePict[kWaterStrips];
extern Rect rippleRect[kWaterStrips];

// Today's date through the clock: 25 December sets christmasMODE, 25 to 31
// October halloweenMODE. Neither is cleared: both stay for the run.
void CheckDateModes();
// One logic tick of the scene.
void AnimationLoop_Main();
// Draws and presents one picture of the main screen.
void GraphicsLoop_Main();
void DrawMainWater();
// The hero's shadow pass, then the hero.
void DrawHero2();
// Makes the roster entry at display position index the current hero
// (heroFILE, open for writing, loaded with its stored skill; a hero held in
// memory is read from there), or none for a negative index: the clock at
// midnight, "New" on button 0. An entry whose file has gone or cannot be
// opened or read is reported; the roster is built again and no hero is
// current, so nothing is saved into another hero's file.
void SelectHero(short index);
// The current hero's profile could not be read (err: Load's answer, or the
// file's): told once, naming the file and why, as a choice of him tells it;
// the roster is built again without him and no hero is current, so that
// nothing is saved into a file that could not be read.
void DropUnreadableHero(OSErr err);
// True while the selected hero's file is still in the hero folder (or he is
// held in memory); else the alert, the roster built again and no hero
// selected.
bool SelectedHeroPresent();
// The skill radios from the current hero, or from mainSkill.
void UpdateSkillButtons();
void FadeEffectIn();
void FadeEffectOut();

// ---- GH3_MainControls.cpp ----
void UpdateButtons();
// Starts the walk into the castle: the drawbridge lowers.
void PlayGame();
// Carries out the chosen menu item (also from the game screen).
void MainMenus();
// 'ok  ', another result of the dialog, or 'not!' when it is not available.
int32_t VideoModesDialog();
void InstallScrollWheelHandler();
OSStatus ScrollWheelHandler(const WheelEvent* event, void* userData);
// The attract demo: "Test Demo" after one second, or back to the defaults.
void TestDemo();
void ResetDemo();
// RGB 5-5-5 colour helpers: colour with hueSource's hue; colour's value
// (cut to 30000 first) moved by delta.
uint16_t ConvertToHue(uint16_t colour, uint16_t hueSource);
uint16_t AdjustColor(uint16_t colour, int16_t delta);

// Hooks for tools and tests (null removes): called before every pass of
// the main screen and after every logic tick of its scene. While either is
// set, a headless main screen does not quit by itself.
using MainPassProc = void (*)(void* user);
void SetMainPassProc(MainPassProc proc, void* user);
void SetMainTickProc(MainPassProc proc, void* user);
// The passes a headless main screen makes before it asks to quit.
constexpr int kHeadlessMainPasses = 10;
