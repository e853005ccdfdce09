// Drawers of the enemies and pests.
//
// Main thread only, while a picture is drawn.
#pragma once

#include <cstdint>

// The game-over scene's rats (active pests in the rat's walking frame set),
// from the top slot down, at opacity alpha (0 unseen to 32 opaque).
void DrawDeathRats(int8_t alpha);
