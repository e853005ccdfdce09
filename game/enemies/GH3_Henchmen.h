// The henchmen of _HENCH: the whip-cracking slave driver (kind 0), the rock
// thrower (1), the shovel man (2), the brewery man who throws what his pile
// holds and fights with any weapon near him (3) and the cook who throws
// knives (4). MoveHenchmen and AnimateHenchmen are their per-tick entries;
// every other routine here acts on the henchman henchNum names and leaves
// the cursor where it is.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

class Henchman;
class SpriteGH;

// ---- Movement (once per tick, from MoveEnemies) --------------------------------------------
// Lowers each henchman's throw timer and runs the mover of his kind;
// henchNum ends at -1.
void MoveHenchmen();
// Kinds 1 and 3: the weapon check while standing, the fighter's recovery.
void MoveRockHenchmen();
// Kind 2: looks up when the hero comes near, lies back when he leaves.
void MoveShovelHenchmen();
// Health regain and getting up from the fall pose of a fighter.
void Henchmen_FightMove();
// Looks for a weapon near him (weapNum left on it, -1 none) and queues the
// grab of a standing brewery man with the hero in reach.
void HenchCheckGrabWeapon();
// The weapon in slot weapNum goes into his hand with the frame set given.
void HenchHoldWeapon(int16_t frameSet);
// The whip henchman's tick: his delay, his bouts of cracks, fall and get-up.
void MoveWhipHench();

// ---- Animation (once per tick, from AnimateEnemies) ----------------------------------------
// Counts each henchman's step delay down and runs the step of his kind and
// pose when it has run out (the whip henchman steps himself); henchNum ends
// at -1.
void AnimateHenchmen();
void AnimateHenchmen_Throwing();
void AnimateHenchmen_Fighting();
void AnimateShovelHenchmen();
void AnimateCookHenchmen();
// One step of a fallen henchman of kinds 0, 1 and 4.
void HenchFall();

// ---- Throws -------------------------------------------------------------------------------
// The pile 40 pixels to the sprite's left, else to its right, at 16 pixels
// above its bottom: its object's frame set through type (-1 none) and its
// side through dir (left untouched when there is none).
void HenchCheckThrowType(SpriteGH* sprite, int8_t* dir, int16_t* type);
// Launches the object in his hands in his facing direction; his hands empty.
void HenchThrowBoulder(Henchman* henchman);
// A felled henchman's boulder, barrel, log or drum rolls off at 4 pixels a
// tick; anything else stays in his hands.
void HenchDropBoulder(Henchman* henchman);

// ---- Knock-downs and the hero -------------------------------------------------------------
// Kinds 0 and 1, and kinds 2 to 4, felled by the hit kind given.
void KillWhipHench(int8_t hitKind);
void KillShovelHench(int8_t hitKind);
// 1 with his rectangle copied into rect when an active henchman stands on
// the hero's floor line (slot 1 first), else 0 with rect untouched.
uint8_t CheckHenchmanPosition(Rect* rect);
// The swing's blow, walking into him and the whip's crack against the hero.
void HeroHitHench();
