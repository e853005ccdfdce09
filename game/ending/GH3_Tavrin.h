// The prince TAVRIN: a second Hero moved and stepped by the hero's own
// routines, steered by the input record tavrinINPUT that the scripted
// ending writes, and drawn from his own sheet in the poses of the hero's
// states. The final boss's defeat brings him in; room reset places him in
// the end rooms.
//
// Main thread only, inside the logic tick (DrawTavrin while a picture is
// drawn).
#pragma once

class Hero;

// Standing at (h, v) (his centre), facing right for h up to 319, else left.
void PlaceTavrin(short h, short v);
// The standing state (the hero's 154) in the prince's standing frame.
void TavrinStand();
// The prince and the hero turn to the viewer and the story begins.
void TavrinTurnForward();
// The prince turns toward the hero, his speed with him.
void Tavrin_FaceHero();
// One logic tick of his input, the scripted ending and his movement.
void MoveTavrin();
// One logic tick of his steps and his dizzy stars.
void AnimateTavrin();
// The end sequence's effect sprites, then the prince.
void DrawTavrin();
// The sprite one step darker; black after 32 steps from the neutral tint.
void DarkenHero(Hero& hero);
// Nothing to load or release: his sheet is made with the room.
void LoadTavrin();
void DisposeTavrin();
