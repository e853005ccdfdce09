#include "game/shell/GH3_GameScreens.h"

#include "engine/core/QN_Strings.h"

// The game's screens keep the menu bar and the normal event handling.
GameScreen::GameScreen() {
    normalEvents = 1;
    SetName("GameScreen"_p);
}

EndScreen::EndScreen() {
    normalEvents = 1;
    SetName("EndScreen"_p);
}
