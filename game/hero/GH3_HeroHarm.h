// The hero's reactions to harm: killed, falling, stunned, shocked or burnt,
// turned to stone, squashed, poisoned, dizzy, shaking his head, giving up,
// dusting himself off, and the common end of a life. Each changes, in one
// call, the hero's health, state, speeds and flags; his step machine then
// plays the new state.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

class Hero;

// Thrown toward dir (-1, 0 straight down, 1); once per life.
void HeroKill(int8_t dir);
// anchor: 0 centre kept, > 0 right edge kept, < 0 left edge kept.
void HeroFall(uint8_t sayWhoa, int8_t anchor);
// 1 when the hero survived and was knocked down, 0 when he was dead or died.
uint8_t HeroStun(int8_t dir, int8_t damage);
// kind 0 shock, 1 burn, 2 burn in the laser's colours, 3 in the slime's.
void HeroShock(int8_t kind);
// Starts the death countdown (30 ticks, 7 on the last life) unless it runs.
void HeroDeath();
// A dead hero (outside training) loses a life; with none left the game is over.
void HeroLoseLife();
void HeroStone();
void HeroSquash();
// kind 1 a poison item, 2 lasting poison.
void HeroPoison(int8_t kind);
// For the player's hero or the prince.
void HeroDizzy(Hero* hero);
void HeroShake(Hero* hero);
void HeroGiveUp();
void HeroDustOff();
// The hero's stairs starts: a kill or stun while walking stairs rolls him
// down them.
void HeroRollStairs();
