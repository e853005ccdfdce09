// The empty armour of the defeated final boss: twelve pieces in _BOSSPOW
// (frame set mgarmorFRAME, one frame a piece) that drift with momentum
// toward a target point wandering at random inside armorBounds. They are
// decoration: nothing hits them. The final boss's defeat makes them in the
// throne room, the armour's own timeline makes them in "The End" 38 s into
// the ending, and room reset scatters half-size ones in "The End 2".
// MoveMorgrathArmor also runs the ending's last events: the chase music at
// 40 s and, past 83 s, the fade to black that ends the game.
//
// Fields of a piece: bounceFactor the drift factor, timer the countdown
// before it fades in, tint alpha its fade-in, sizeScale its 16.16 scale,
// driftTargetH/V its target point, driftStateH/V and driftLimitH/V the
// momentum state and limit of each axis.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

class SpriteGH;

// The area the targets wander in.
extern Rect armorBounds;

// The piece numbered `piece` begun in the highest free _BOSSPOW slot
// (bossPowNum left on it): reset, frame set mgarmorFRAME at that frame;
// null (bossPowNum -1) when no slot is free. The caller places it and
// finishes it with FinishArmourPiece.
SpriteGH* NewArmourPiece(int8_t piece);
// On, drawn from morgrathPMAP with its alpha.
void FinishArmourPiece(SpriteGH& piece);

// In "The End 2" only: twelve half-size pieces scattered in their area,
// visible and drifting from the first tick. Any other room draws no random
// number.
void PlaceMorgrathArmor();
// One tick of every piece, the chase music and the closing fade.
void MoveMorgrathArmor();

// ---- Exposed for the tests -----------------------------------------------------------------

// One drifting tick of a visible piece: the momentum step, the move by
// speed x drift factor, the target's wander and clamp, the factor's growth
// (full size only) and the re-size to the scale.
void DriftArmourPiece(SpriteGH& piece);
