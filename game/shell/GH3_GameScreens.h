// The game screen and the end screen. Constructed with the other screens;
// the game screen's passes are GH3_GameScreen.cpp, the end screen comes
// with the end sequence.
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

class EndScreen : public Screen {
public:
    EndScreen();
};

extern GameScreen gameSCREEN;
extern EndScreen endSCREEN;
