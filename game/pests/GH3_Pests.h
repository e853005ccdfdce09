// The pests: the small creatures and traps that share _PEST (bats, rats,
// mosquitoes, snakes, vultures, birds, books, plant pods, bottles, spiders
// and grubs), told apart by their kind byte. Their spawners, the bounds
// test, the two per-tick passes and the movers of each kind, the hits they
// take and what they do to the hero.
//
// Every per-pest routine here works on the slot pestNum names; the
// spawners leave pestNum on the slot they filled (-1 when the pool is
// full), the two passes and HeroTouchPests leave it at -1.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

class SpriteGH;

// Pest kinds (the kind byte).
enum PestKind : uint8_t {
    kPestNone = 0,
    kPestBat = 1,
    kPestRat = 2,
    kPestMosquito = 3,
    kPestSnake = 4,
    kPestVulture = 5,
    kPestBird = 6,
    kPestBook = 7,
    kPestPod = 8,
    kPestBottle = 9,
    kPestSpider = 10,
    kPestGrub = 11,
};

// ---- Spawning ----------------------------------------------------------------------------
// Rats (kind 2), snakes (4) and grubs (11); generator -1 for none. 1 when
// a pest was made, 0 when the pool is full.
short NewRat(short h, short v, short generator, uint8_t perched, char kind);
short NewSnake(short h, short v, short generator, uint8_t perched);
short NewGrub(short h, short v, short generator, uint8_t perched);
// Hung under the ceiling above (h, v); the generator is not used.
short NewSpider(short h, short v, short generator);
// A bottle sliding off the generator's shelf. A generator outside 0-15
// gives it no shelf zone.
short NewBottle(short h, short v, short generator);
// Kind 3 a mosquito, any other a bird (white when the room says so).
short NewMosquitoBird(char kind, short h, short v);
// Switches the current pest off once it has left the activation area,
// giving a marker pest its marker back.
void CheckPestBounds();
// Smashes the current bottle (its generator is not re-armed).
void BreakBottle();

// ---- Hits and the hero -------------------------------------------------------------------
// Hit kinds 0 rock, 1 fireball, 2 stoneball, 3 blast, 4 thrown weapon, 5
// hand weapon (and a stomp), 6 crossbow bolt, 7 sword. 1 when it counted.
int16_t HitPest(int8_t hitKind);
// A petrified pest breaks into stone pieces and leaves play.
void PestShatter(SpriteGH* pest);
// Every pest against the hero, once a tick.
void HeroTouchPests();
// 1 when the hero, wearing the boots, stomped the current pest; fromStand
// is set only by HeroStand.
uint8_t CheckPestStomp(uint8_t fromStand);

// ---- The passes --------------------------------------------------------------------------
void MovePests();
void AnimatePests();

// ---- Movement helpers --------------------------------------------------------------------
// Sets the exit flag over a pest exit (never clears it); answers it.
uint8_t CheckPestExit(SpriteGH* sprite);
// The current pest turns around: facing, mirror and horizontal speed.
void PestReverse();
// 1 when a bomb-wall piece lies 8 or 16 px ahead (the clip rectangle then
// set to the part of its cell the pest may enter), else 0.
uint8_t CheckBombWalls(SpriteGH* sprite);

// ---- The movers (the current pest) -------------------------------------------------------
void MoveRats();
void MoveGrubs();
void MoveMosquito();
void MoveSpider();
void MoveSnakes();
void SnakeFall();
