// The free sprites that move each logic tick: the two swinging ropes, the
// catapult's arm with its bowl and the swinging blade, and the placing of
// the hero on a rope's end, on the blade's handholds and of the bowl on the
// arm's end. MoveRopes runs them in the tick's fixed order; the drawing
// asks where the hero hangs on a quad turned half a step further.
//
// Main thread only, inside the logic tick (the Hero*Rect queries also
// while a picture is drawn: they write nothing).
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

class FreeSprite;
struct FreeRect;

// One tick of every free sprite that is on: ropes (slot 1, then 0), the
// catapult, the blade, the chandelier or the throne, the tumbling flying
// machine.
void MoveRopes();
// One pendulum step of a rope between 35 and 145 degrees.
void MoveSprite_Rope(FreeSprite* rope);
// The hero hangs by his hands (his frame's align point 4) from the swing's
// end (its turned align point 1), then drops what he holds.
void AlignHeroToSwing(FreeSprite* swing);
// The hero hangs by his frame's align point 3 from one of the blade's
// handholds (turned align points 4 and 5).
void AlignHeroToBlade(FreeSprite* blade);
// The bowl's pivot on the arm's turned align point 1, at the arm's angle.
void AlignCatapultBowl();
// A switch asks the swinging blade to stop: it winds down over its next
// swings and hangs still (only a new placement clears the request).
void StopSwingBlade();

// Where the hero's rectangle goes (room coordinates) when he hangs from
// the quad's turned align point `point` by his frame's align point
// `heroPoint`; also leaves his frame's size in rectW and rectH.
Rect HeroHangRect(const FreeRect& quad, int8_t point, int8_t heroPoint);
// The handhold of the blade the hero holds: 4 or 5 by his mirror and step.
int8_t BladeHandhold();
