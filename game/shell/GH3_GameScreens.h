// The game screen and the end screen. Constructed with the other screens;
// the game screen's passes are GH3_GameScreen.cpp, the end screen's
// GH3_EndScreen.cpp (its scene is game/ending/GH3_EndScene).
#pragma once

#include "engine/app/QN_Screens.h"

// The screen a game is played on: Open prepares a new game for the current
// hero and enters the first room; each pass runs the logic ticks the clock
// asks for, draws and presents one picture and sleeps until the next pass
// is due; Close and Dispose end the game.
class GameScreen : public Screen {
public:
    GameScreen();
    void Initialize() override;
    void Open() override;
    void OpenEffect() override;
    void Main() override;
    void CloseEffect() override;
    void Close() override;
    void Dispose() override;
    void Events() override;
};

// The last screen of a game won on Advanced, in place of the game screen:
// the ship on the ocean under the time-of-day sky and the credits. Any
// input fades it out and closes it.
class EndScreen : public Screen {
public:
    EndScreen();
    void Initialize() override;
    void Open() override;
    void OpenEffect() override;
    void Main() override;
    void CloseEffect() override;
    void Close() override;
    void Dispose() override;
    void Events() override;
};

extern GameScreen gameSCREEN;
extern EndScreen endSCREEN;
