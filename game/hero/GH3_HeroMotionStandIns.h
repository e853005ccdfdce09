// Stand-ins for what the hero's motion calls in later work on the hero
// (stairs, ladders, exits, harm and death; the pests), each named as the
// real function so that its owner's definition takes its place (delete the
// stand-in here when it lands):
//   HeroStompPests: the pest slots' stomp tests after a landing; nothing
//     (no pests yet);
//   HeroUsingShield: false (no shield yet);
//   HeroKill: alive 0, health -100, and, unless a death countdown already
//     runs, deathCount 30 (7 on the last life).
//
// Main thread only.
#pragma once

#include <cstdint>

void HeroStompPests();
void HeroKill(int8_t facing);
bool HeroUsingShield();
