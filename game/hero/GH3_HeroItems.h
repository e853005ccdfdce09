// What the hero picks up and carries: taking items (GetItem), the pick-up
// rings of the powers and armour, placing a bomb from the stock, the free
// slots of thrown rocks and bombs, the graveyard (a tombstone broken by a
// landing, sinking into grave dirt), and the refill and save of the save
// rooms. The stock lives in heroFILE.info, which the status bar shows.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

// Takes the item the hero touches: the item sprite of _ITEM slot `slot` when
// HERO.cell is -1, else the layer-4 item piece at HERO.cell. An item within
// its limit is applied, sounded and removed; one past it (or of an unknown
// kind, reported to DebugDialog) groans and stays. True when taken.
bool GetItem(int8_t slot);
// The most keys the hero carries.
int8_t KeysLimit();
// The ring of light over the hero while he takes a power or an armour piece
// (SPELL); he cannot be hit meanwhile.
void HeroGetFireball();
void HeroGetStoneball();
void HeroGetArmor();
// One bomb from the stock into the slot FreeBomb found (bombNum), and the
// placing action (or, flying the pack, the lean with the bomb arm).
void HeroPlaceBomb();
// The highest free _ROCK (_BOMB) slot, rockNum (bombNum) left on it; -1
// when every slot is on.
int8_t FreeRock();
int8_t FreeBomb();
// A tombstone (layer 3, 0x12e0) under the hero's feet breaks the grave
// below; true when one broke.
bool CheckTombstone();
// 1 when the hero stands in grave dirt (he is then clipped at the dirt
// line and fitted into the grave); with kill set he sinks and dies.
uint8_t HeroCheckGraveDirt(uint8_t kill);
// At each room reset: in a save room the stats display's countdown starts
// (refillAsk), elsewhere a save is due at the next save room (gameSAVE).
void CheckHeroStats();
// When the countdown ends: in a save room the lives refill starts, or the
// maximum lives are checked when none are missing.
void RefillHeroStats();
// The per-tick countdown of refillAsk; RefillHeroStats at its end.
void CountDownStatsDelay();
// The turn to reach into the pocket (unused by the game's own rooms).
void HeroUseKey();
