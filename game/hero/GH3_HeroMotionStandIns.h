// Stand-ins for what the hero's motion calls in later work on the hero
// (ropes, haystacks, the flying pack, doors, weapons, traps, pests, grave
// dirt and the effects), each named as the real function so that its
// owner's definition takes its place (delete the stand-in here when it
// lands):
//   HeroUsingShield, HeroCheckRopes, HeroCheckGraveDirt, the chopper's
//     sinking (ChopSinkOffset): false, 0 or null; TrapSlot: the slot of
//     _TRAP (null outside the table);
//   PackBroken (the pack worn broken): false; ChopperNoGas (the empty
//     pack starts failing): nothing;
//   CountDownStatsDelay (the status bar's refill countdown), HeroAimMouse
//     and HeroActions_ (no key reads until their work lands), the weapon
//     toggle: nothing;
//   HeroCatchSwing, HeroFallContacts (haystacks, the catapult, water and
//     trees), PlateSwitchBusy (the switch animation): false or 0;
//   StartPlateSwitch, MoveEnemy_Stoned, the pack's hazards, crash, tumble
//     and checkpoints, HeroGrabBar, DropWeapon, HeroDuckDropWeapon,
//     AnimateHeroParts, DoBarrier, BlastWall, HitEnemy_Stone, DoSmokePuff,
//     DoDust, DisableEyes, the doors' and the tube's steps: nothing;
//   CheckPestStomp (a landing hero stomps the pest of slot pestNum)
//     keeps the slots it was asked about, in call order, and stomps
//     nothing;
//   every other one: nothing.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

class Hero;
class SpriteGH;

bool HeroUsingShield();
uint8_t HeroCheckRopes(Hero* hero);
uint8_t HeroCheckGraveDirt(uint8_t kill);
int8_t ChopSinkOffset();
const SpriteGH* TrapSlot(int slot);
uint8_t CheckPestStomp(uint8_t fromStand);
extern std::vector<int8_t> stompCHECKS;
void HeroEnterHaySide();
void CheckChopperHazard();
void AdjustRopeStoppers();
void CheckTombstone();
void HeroPackTouchdown();
bool PackBroken();
void ChopperNoGas();
void CountDownStatsDelay();
void HeroAimMouse();
void HeroActions_();
void ToggleWeapon();
void HeroTeleport();
void TavrinStand();
bool HeroCatchSwing();
bool HeroFallContacts();
bool PlateSwitchBusy();
void StartPlateSwitch(int32_t cell);
void MoveEnemy_Stoned(SpriteGH* sprite, int32_t splashVolume);
void CheckPackHazards();
void CrashFallingPack();
void PackCheckpoints();
void HeroGrabBar();
// The held weapon falls away with speed (h, v) when drop is set.
void DropWeapon(SpriteGH* holder, uint8_t drop, int8_t h, int8_t v);
void HeroDuckDropWeapon();
void AnimateHeroParts();
void ChopperTumble(int16_t h, int16_t v, int16_t frameSet);
void HitEnemy_Stone(SpriteGH* sprite, uint8_t a, SpriteGH* by);
void DoBarrier(int32_t cell, int32_t piece, uint8_t a, uint8_t failed);
void BlastWall(int32_t cell);
void DoSmokePuff(int16_t h, int16_t v);
void DoDust(int16_t h, int16_t v, int8_t dir);
void DisableEyes();
