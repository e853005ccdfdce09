// The final boss MORGRATH: seated on his throne he throws mugs; brought
// down by the falling chandelier he fights on foot (walks, defends, throws
// knives, shakes and lunges, sends bats); a sword hit at no health defeats
// him. His frame set is his state. AnimateMorgrath runs first in the
// bosses' animation pass, MoveMorgrath first in their movement pass.
//
// Fields, as he uses them: timer the countdown (the shake's toggles, the
// wait after landing, the laugh's wait; the stone jitter while petrified),
// timer2 the knife countdown (the petrification's while petrified), timer3
// the shake cooldown (-1: re-armed at the next decision), count1 the throw
// octant (0 right, counted clockwise in 45-degree steps), count2 the flame
// counter (fireball hits since his last walk, shake or lunge; seated, the
// choice of the upward throw), phase 1 once a seated throw is chosen,
// toggle off the throne, drawInFront drawn after the hero, cell the throne
// cell, fallStart the bottom where his jump began, animDir his frame step,
// linkedSprite the effect that follows him.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

#include "engine/sound/QN_Sounds.h"

class Weapon;

// His sounds: [0] the throne's topple, [5] the throw, [6] a mug's bounce
// (the other slots stay empty); the footsteps; the explosion; the armour
// flying apart on Advanced, his laugh of victory below it.
extern SndCommand2 morgrathSND[10];
extern SndCommand2 mgfootstepSND[2];
extern SndCommand2 mgexplodeSND;
extern SndCommand2 mgarmorSND;

// mghealthBlink steps 0..6 every tick: the meter's frame blinks below 3.
extern int8_t mghealthBlink;
// Ticks until a bat may be released again.
extern int16_t batDelay;
// The opening and closing story of this visit have begun (room entry
// clears both).
extern uint8_t mgStartStory;
extern uint8_t mgEndStory;
// Damage by skill: the sword, and a fireball on his face.
extern const int8_t mgWeaponDAMAGE[4];
extern const int8_t fireballDAMAGE[4];

void AnimateMorgrath();
void MoveMorgrath();
// Seats him on the throne of the cell (layer 6 piece 12080) with the
// throne's top behind him; locks the keys until his opening story starts.
void PlaceMorgrath(int32_t cell);

// 1 when the hero's and his collision centres are at most 96 px apart.
bool MG_CheckRangeH();
// 1 when the bottoms of the two collision rectangles differ by under 41 px:
// the hero is on his floor.
bool MG_CheckRangeV();
void MG_FaceHero();
void MG_AlignFireFace();
void MG_Walk();
void MG_Defend();
void MG_Lunge();
void MG_Shake();
void MG_Sit();
// Off the throne: the chandelier has fallen.
void MG_Jump();
void MG_ThrowKnife();
// Moves him by his speed in steps of at most 8 px; 1 when a wall stopped
// him (turned when `turn`, sparks and a clang when `sparks`).
uint8_t MG_CheckWalls(uint8_t turn, uint8_t sparks);
// 1 when a shake began.
uint8_t MG_CheckShake();
void MG_CheckBats();

// Health changes by delta, kept within 0..100; at 0 he is defeated unless
// noDefeat is 1.
void MG_Health(int8_t delta, uint8_t noDefeat);
void MG_Defeat();
// Advanced: the prince stands where he stood and the armour flies apart.
void ActivateTavrin();
// Below Advanced: he laughs, and a mocking story line follows.
void MG_Laugh();
// The hero's held weapon reached him: the sword hurts, others clang; the
// swing turns back. Answers the weapon, null when the hero holds none.
Weapon* HitMorgrath_Weapon();

// Drawing (into buildPMAP, through DrawSprite, so the shadow pass uses them too).
void DrawMorgrath_Sitting();
void DrawMorgrath_Back();
void DrawMorgrath();
void DrawMGHealth();

// The sounds and musics of the final rooms; the throne-topple sound of
// "Morgrath 3".
void LoadMorgrath();
void DisposeMorgrath();
void LoadMGThrone();
void DisposeMGThrone();
