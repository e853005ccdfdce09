// The spell sprite SPELL in its forms: the wizard's fireball, the witch's
// stoneball, the pickup ring that grants a power, the zap and the cauldron
// spell.
//
// Main thread only.
#pragma once

// One logic tick of the spell.
void MoveSpells();
// One animation step of the spell; the pouring-water streams follow.
void AnimateSpells();
