// Stand-ins for what the hero's motion calls in later work on the hero
// (stairs, ladders, exits, harm and death; ropes, haystacks, the flying
// pack, traps, pests and grave dirt), each named as the real function so
// that its owner's definition takes its place (delete the stand-in here
// when it lands):
//   HeroFall: the fall starts without a cry or a dropped weapon: fallStart
//     set when 0, fallFRAME at step 0 around the anchor (0 centre, > 0
//     right edge kept, < 0 left edge kept) played forward, hSpeed 0,
//     vSpeed 12, no lift, headFlag 1;
//   HeroStopWall: hSpeed 0; running, HeroStand; crawling, HeroDuck;
//     jumping, flung or hitting the head, HeroFall(1, 0);
//   HeroHitHead, HeroTrip: the damage (the trip's -15), then HeroFall(1, 0);
//   HeroDizzy, HeroShake: HeroStand, or HeroKill at health 0;
//   HeroKill, HeroDeath: alive 0, health -100, and, unless a death
//     countdown already runs, deathCount 30 (7 on the last life);
//   HeroUsingShield, HeroCheckRopes, HeroCheckGraveDirt, the chopper's
//     sinking (ChopSinkOffset): false, 0 or null; TrapSlot: the slot of
//     _TRAP (null outside the table);
//   HeroActionUp: upKey := 1;
//   PackBroken (the pack worn broken): false;
//   CountDownStatsDelay (the status bar's refill countdown), HeroAimMouse
//     and HeroActions_ (no key reads until their work lands), the ladder
//     descent of the down control, the weapon toggle: nothing;
//   HeroCatchSwing, HeroFallContacts (haystacks, the catapult, water and
//     trees), HeroCheckExitPiece, PlateSwitchBusy (the switch animation):
//     false or 0;
//   StartPlateSwitch, MoveEnemy_Stoned, the pack's hazards, crash and
//     checkpoints, HeroGrabBar, CheckSideExit, DropWeapon,
//     HeroDuckDropWeapon, AnimateHeroParts: nothing;
//   every other one: nothing.
//
// Main thread only.
#pragma once

#include <cstdint>

class Hero;
class SpriteGH;

void HeroFall(uint8_t sayWhoa, int8_t anchor);
void HeroStopWall(int16_t wallH, uint8_t hard);
void HeroHitHead(uint8_t shake, int8_t damage);
void HeroTrip();
void HeroDizzy(Hero* hero);
void HeroShake(Hero* hero);
void HeroKill(int8_t facing);
void HeroDeath();
bool HeroUsingShield();
uint8_t HeroCheckRopes(Hero* hero);
uint8_t HeroCheckGraveDirt(uint8_t kill);
int8_t ChopSinkOffset();
const SpriteGH* TrapSlot(int slot);
void HeroStompPests();
void HeroEnterHaySide();
void CheckChopperHazard();
void AdjustRopeStoppers();
void CheckTombstone();
void HeroPackTouchdown();
void HeroActionUp();
bool PackBroken();
void CountDownStatsDelay();
void HeroAimMouse();
void HeroActions_();
void CheckHeadBump();
void CheckStairsDown();
void ClimbDownLadder();
void TurnOnStairs(int8_t dir, int16_t id);
void ToggleWeapon();
void HeroTeleport();
void TavrinStand();
bool HeroCatchSwing();
bool HeroFallContacts();
uint8_t HeroCheckExitPiece();
bool PlateSwitchBusy();
void StartPlateSwitch(int32_t cell);
void MoveEnemy_Stoned(SpriteGH* sprite, int32_t splashVolume);
void CheckPackHazards();
void CrashFallingPack();
void PackCheckpoints();
void HeroGrabBar();
void CheckSideExit();
void DropWeapon(SpriteGH* holder, uint8_t a, uint8_t b, uint8_t c);
void HeroDuckDropWeapon();
void AnimateHeroParts();
