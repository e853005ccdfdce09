// What happens when the hero meets a wall or a ceiling: a running hero stops
// or bumps, a jumping one slams into the wall, a hurled one breaks through
// breakable wall pieces, a pushed one bounces off, a walker trips, a jumper
// hits his head, and a ducking hero bumps his head under a low ceiling.
// ShakeScreen starts the screen shake that goes with the hard ones.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

struct Rect;

// The signs of the directions are dropped; a new shake replaces a running one.
void ShakeScreen(int8_t dirH, int8_t dirV, int8_t valueH, int8_t valueV, uint8_t count);
void HeroBumpWall();
// edge: the x of the obstacle's face, -1 for none.
void HeroHitWall(int16_t edge);
// wallH: the x of the wall met (-1 none); hard: met at full speed.
void HeroStopWall(int16_t wallH, uint8_t hard);
// dir: the side the hero is pushed to; rect: the obstacle, or null.
void HeroBounce(int8_t dir, const Rect* rect);
void HeroTrip();
// 1 when the hero survived, 0 when he died or the stun on stairs failed.
uint8_t HeroHitHead(uint8_t shake, int8_t damage);
void CheckHeadBump();
