// Stand-ins for parts of the game that later work replaces, each named as
// the real function so that its owner's definition takes its place (delete
// the stand-in here when it lands):
//   the main screen (MainScreen, mainSCREEN): a plain picture until the
//     player quits;
//   the developer logo and the video fades (TDRLMovie, VideoFadeOut,
//     VideoFadeIn): no movie; the engine's gamma to black and back;
//   the developer's still logo (TDRLScreen): returns at once;
//   the game's fade (FadeOut_GH): the engine's fader;
//   sprite typing (AssignSpriteTypes): nothing yet;
//   the application hooks (InitLocalMenus, CustomEvents, AE_OpenFile): the
//     Window menu, the screen's events and the quit request, and a check
//     that a document opens as a resource file.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/app/QN_Screens.h"
#include "engine/platform/QN_FileSystem.h"

// The main screen: a plain picture, closed once applQUIT is set (Escape,
// a closed window or a quit request). Headless, it asks to quit after a few
// passes.
class MainScreen : public Screen {
public:
    MainScreen();
    void Main() override;

    int passes = 0;
};

extern MainScreen mainSCREEN;
// The passes a headless main screen makes before it asks to quit.
constexpr int kHeadlessMainPasses = 10;

void TDRLMovie();
void TDRLScreen();
void VideoFadeOut();
void VideoFadeIn();
void FadeOut_GH(uint8_t stopMusic);
void AssignSpriteTypes();
void InitLocalMenus();
void CustomEvents();
OSErr AE_OpenFile(FSSpec* file);
