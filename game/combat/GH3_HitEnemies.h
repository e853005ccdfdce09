// The one test through which every attack of the hero reaches the enemies:
// the attacking sprite, the rectangle it covers this tick and the hit kind
// go through the families in a fixed order (mugs, knives, cleavers, rolling
// objects, hopping buckets, crows, guards, pests, henchmen, brooms,
// mutants, eyes), each table from its top slot down, and each entry the
// rectangle touches gets its family's rule.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

class SpriteClass;

// The hit kinds.
enum : int8_t {
    kHitRock = 0,
    kHitFireball = 1,
    kHitStoneball = 2, // petrifies
    kHitBlast = 3,     // explosions and bombs
    kHitThrown = 4,    // a thrown weapon (weapNum names it)
    kHitHand = 5,      // a held weapon other than the sword
    kHitBolt = 6,
    kHitSword = 7,
};

// A statue breaks under a blast, a thrown or held weapon, or the sword.
inline bool BreaksStatue(int8_t hitKind) {
    return hitKind == kHitBlast || hitKind == kHitThrown || hitKind == kHitHand ||
           hitKind == kHitSword;
}

// Health a hand weapon takes from a henchman, by skill.
extern const int8_t weaponDAMAGE[4];

// 1 when something was hit. With multi 0 the test stops at the first entry
// hit; a few rules end it at once whatever multi says (a stone bucket). The
// cursor of every family scanned is left where its scan stopped, -1 after
// a full scan. Kinds 0 to 2 act on the rock rockNum names. The rectangle is
// only read; the attacker only goes on to the guards.
uint8_t HitEnemies(SpriteClass* attacker, Rect* area, int8_t hitKind, uint8_t multi);
