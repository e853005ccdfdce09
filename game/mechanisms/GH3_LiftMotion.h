// Lifts: the moving platforms of _LIFT and the family of objects that share
// the pool (chain lifts, slide platforms, logs, tombstones, rock lifts,
// boats). A lift's kind is its frame set; the record's fields:
//
//   facing, dirV     horizontal and vertical direction, -1, 0 or +1
//   hSpeed, vSpeed   pixels per logic tick
//   restFlag         1 while it waits for its switch action (it does not move)
//   index            that switch action plus 1 (1 to 9), 0 none
//   animDir          state: logs 1 falling / -1 landed, slide platforms
//   kind             type: platforms 0 Small 1 Large; slide platforms 1 repeating
//   timer, timer2    per-kind counters
//   stepV            target speed of chain lifts and boats
//   paramA           hits left before a platform crumbles, -1 never
//   floatLine        a log's water line
//   isPlatform       solid: CheckLifts sees only solid lifts
//
// A rider is a sprite of the sprite list whose rideSprite is the lift.
// liftNum is the pool's shared cursor: BobLog and BounceLift act on the lift
// it names.
//
// Main thread only, in the logic tick (AnimateLifts in the animation pass).
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

class SpriteClass;
class SpriteGH;

// A lift from the marker at cell; (h, v) the cell's horizontal centre and
// top. liftNum names it, -1 when none was made.
void NewLift(int32_t cell, short h, short v, uint16_t marker);
// Moves every rider of the lift by (dh, dv).
void AdjustLiftSprites(SpriteGH* lift, short dh, short dv);
// One pixel step of a lift pushed back out of a wall: the lift and its
// collision rectangle move by d, total grows by d and the probe moves back
// by the lift's direction.
void AdjustLiftH(SpriteGH* lift, short d, short& probe, short& total);
void AdjustLiftV(SpriteGH* lift, short d, short& probe, short& total);
// The point (v, h) just ahead of the lift in its direction of travel.
Point CalcLiftCheck(const SpriteGH* lift);
// 1 when the sprite is one of _WEAP (weapNum left on it, else -1).
uint8_t IsWeapon(const SpriteClass* sprite);
// The width of the Large platform frame: where every lift turns at stoppers.
short StandardLiftWidth();

void MoveLifts();
void AnimateLifts();
void BobLog();
void BounceLifts();
// Reverses the lift liftNum names, snapped against the stopper rectangle
// it met (or not, for null).
void BounceLift(const Rect* rect);
