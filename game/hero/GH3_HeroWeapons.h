// The weapon in the hero's hand and the missile on his arm: taking a weapon
// into the hand, keeping it placed on his hand frame by frame (frame,
// rotation, mirror and drawing order for every state), the swing's hit, a
// blocked swing played back, the pick-up action, putting the weapon down
// while ducking, and the weapon control's store turn (ToggleWeapon).
//
// Main thread only, inside the logic tick (HeroAlignWeapon also from the
// hero's drawing, where it only places the weapon again).
#pragma once

#include <cstdint>

// The morning star of _WEAP slot weapNum comes into the hand.
void HeroHoldMStar();
// The weapon of _WEAP slot weapNum comes into the hand as the given kind.
void HeroHoldWeapon(int16_t frameSet);
// The held weapon placed for the hero's state and step; on the forward pass
// through step 2 of a hand-weapon swing the swing sounds and hits, once.
void HeroAlignWeapon();
// The held rock or ball onto the throwing arm.
void HeroAlignRock();
// A blocked swing plays backward after a 2-tick pause.
void HeroReverseWeaponSwing();
// Starts picking up (bending, or from the duck); sets the action latch.
void HeroPickup();
// The held weapon laid at the hero's feet; he goes on ducking.
void HeroDuckDropWeapon();
// The weapon control: the held weapon goes into the status bar's slot (the
// one kept there dropped first), or the stored one comes out.
void ToggleWeapon();
