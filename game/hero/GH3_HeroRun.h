// A held direction turned into motion (running, crawling, the duck turn, the
// morning star's side step, turning on stairs) and the start of a jump. Each
// takes the hero it acts on: the player's hero or the prince. They set the
// state, speeds and position; the motion step applies the speeds and the
// step machine plays the frames.
//
// Main thread only, inside the logic tick.
#pragma once

class Hero;

void HeroRight(Hero& hero);
void HeroLeft(Hero& hero);
void HeroRunRight(Hero& hero);
void HeroRunLeft(Hero& hero);
// Neither direction held: a run or crawl slows for a tick, then stops.
void HeroStop(Hero& hero);
// Starts the jump the hero's state allows; one per press (jumpLatch) and not
// before two ticks on the ground (jumpDelay).
void HeroJump(Hero& hero);
