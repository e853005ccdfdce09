// The witch: she stirs her cauldron, pausing now and then. A hero who
// stands in front of her is bound in place; she draws a glowing creature
// out of the brew and lets it sink back, laughs, scoops it up with her
// spoon as a stone ball and flings it at him (he catches the stone-ball
// power), then casts a teleport that fades him out and sends him to
// another room.
//
// Main thread only, inside the logic tick.
#pragma once

class Boss;

// Starts the chant of the _BOSS slot bossNum names and binds the hero.
void WitchChant();
// One animation step of the witch bossNum names (frame sets 349 to 351).
void AnimateWitch();
// The teleport spell while the witch holds her casting pose (frame set
// 350): with her spell sprite thrown, the hero fades in a cloud of
// sparkles (a raised shield holds the fading off while its counter lasts)
// and, once gone, is marked to be carried off.
void WitchTeleportSpell(const Boss& witch);
