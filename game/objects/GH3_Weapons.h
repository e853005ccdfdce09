// Weapons lying and flying: the loose side of the ten _WEAP slots. A holder
// lets go of its weapon (DropWeapon), a loose weapon tumbles, bounces and
// comes to rest (WeaponOnFloor), the hero drops the weapon kept in his
// profile (DropStoredWeapon), and MoveWeapons moves every loose weapon once
// per logic tick, keeps the hero's morning star in his hand and lets it hit
// while it swings.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

class SpriteGH;
class Weapon;

// Once per logic tick, after the hero has moved.
void MoveWeapons();
// The holder lets go of its weapon with starting speeds (dh, dv), pushed
// out of solid walls away from the holder; heroMark marks an involuntary
// loss by the hero. A nil holder is a code fault and fatal.
void DropWeapon(SpriteGH* holder, uint8_t heroMark, int8_t dh, int8_t dv);
// Loose, at rest, in its falling pose.
void WeaponFall(Weapon* weapon);
// Lays the weapon down in its lying pose and settles it on the floor below;
// 1 when a floor was found.
uint8_t WeaponOnFloor(Weapon* weapon);
// The weapon kept in the profile drops beside the hero (the status bar's
// slot empties even when no _WEAP slot is free).
void DropStoredWeapon();
// Clears the motion state of the weapon in slot weapNum.
void ResetWeapon();
