// The wizard: he reads at his desk and now and then turns a page. A hero
// who stands or runs in front of him is bound in place; the wizard chants,
// conjures a fireball that floats over the hero and drops onto him (the
// hero catches the fireball power), then strikes him with lightning that
// marks him to be carried off to another room. The witch binds the hero
// the same way.
//
// Main thread only, inside the animation step of the tick.
#pragma once

#include <cstdint>

// Starts the chant of the _BOSS slot bossNum names and binds the hero.
void WizardChant();
// One animation step of the wizard bossNum names (frame sets 352 to 355).
void AnimateWizard();

// The caster hold: the hero stands, turned to the front facing the caster
// (facing +1 the wizard, -1 the witch), held in the pose, no longer alive
// and out of the wall eyes' reach; the eyes freeze.
void BindHeroToCaster(int8_t facing);
