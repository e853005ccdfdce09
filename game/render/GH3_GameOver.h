// The game over: the last life lost. The profile goes back to its last
// save; a normal hero's last picture of play darkens under "Your quest has
// ended...", two rats scurry in beside his body, and the scene waits for
// any input (the modal wait "GameOver"). gameOVER is then set, and gameQUIT
// too when the hero never stood in a save room.
//
// While a demo is recorded or played the game over ends the demo instead:
// gameOVER and gameQUIT, no scene and the profile as it is.
//
// Main thread only; the scene holds the game loop, 20 steps a second.
#pragma once

void GameOver();
