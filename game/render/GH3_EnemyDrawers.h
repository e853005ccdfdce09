// Drawers of the enemies, pests and bosses (the drawer family of
// GH3_Drawers.h).
//
// Main thread only, while a picture is drawn.
#pragma once

#include <cstdint>

// The game-over scene's rats (active pests in the rat's walking frame set),
// from the top slot down, at opacity alpha (0 unseen to 32 opaque).
void DrawDeathRats(int8_t alpha);
// Bosses, crows, hopping buckets, guard doors, guards, pests, brooms and
// mutants, in that order.
void DrawEnemies();
void DrawBosses();
void DrawBrooms();
void DrawGuards();
void DrawMutants();
void DrawHenchmen();
// The wall eyes with their pupils (an eye of kind 1 hangs upside down).
void DrawEyes();
// The wizard and the witch.
void DrawWizard();
// Once per logic tick at its end: the chanting or casting wizard's
// spell counters step.
void WizardTickEnd();
void DrawSkullJaw();
// The gargoyle's flame, the banshee and the flapping gargoyle with its claw.
void DrawGargoyle();
