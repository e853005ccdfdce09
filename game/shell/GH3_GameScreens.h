// The game screen and the end screen. Constructed with the other screens;
// what they do comes with the game screen and the end sequence.
#pragma once

#include "engine/app/QN_Screens.h"

class GameScreen : public Screen {
public:
    GameScreen();
};

class EndScreen : public Screen {
public:
    EndScreen();
};

extern GameScreen gameSCREEN;
extern EndScreen endSCREEN;
