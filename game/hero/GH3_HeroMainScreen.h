// The hero on the main screen: his idle stance before the drawbridge, the
// run over the drawbridge into the castle, shrinking into the distance,
// and the run off to the left to the training ground. Each ends by opening
// the game screen in its first room.
//
// Main thread only, once per stepped logic tick of the main screen.
#pragma once

#include <cstdint>

class Hero;

// The main screen's walks: the hero's walk target (restFlag) and
// mainScreenMode.
constexpr uint8_t kToCastle = 1;
constexpr uint8_t kToTraining = 2;

// The walk that opened the game screen (0 none: a demo, a test run). It
// holds until the main screen opens again, so it tells a game in the
// training ground from one in the castle; a teleport or a zap that lands
// the hero in the castle makes a training game the castle's.
extern uint8_t mainScreenMode;

// The hero starts the run-in (frame set 233) where he stands.
void EnterCastle();
// The hero starts the run off to training (frame set 155).
void EnterTraining();

// Frame set 232: the stance steps 0 to 4, drifting back to 2 and now and
// then out to 0 or 4; starts the walk the player chose (restFlag).
void AnimateHero_Stance();
// Frame set 233: the run-in; on its 49th tick the game screen opens at
// "Ante Room ll" (a hero who has reached a save room) or "Trouble 3".
void AnimateHero_RunEnter();
// The run of frame set 155 while no game is played: off to the left,
// faster after the first tick, fading and quieter near the left edge; at
// silence training starts in "Holvik's House". True when it did (a game
// has been played since, and the main screen opened again).
bool RunOffToTraining(Hero& hero);
