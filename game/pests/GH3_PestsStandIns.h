// Stand-ins for routines of the pests that later work builds, each named as the
// real routine so that its definition takes the place of the stand-in (delete
// the stand-in here when it lands). GH3_PestsStandIns.cpp says what each stands
// for and does until then.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphics/QN_ColorTypes.h"
#include "engine/platform/QN_MacTypes.h"

class SpriteGH;

uint8_t CheckPestStomp(uint8_t fromStand);
extern std::vector<int8_t> stompCHECKS;
// The creators store the generator index they are given (-1 or 255 none)
// and make the pest alive; the rat family and NewBottle raise the
// generator's live count, NewSpider does not.
short NewSpider(short h, short v, short generator);
short NewRat(short h, short v, short generator, uint8_t perched, char kind);
short NewSnake(short h, short v, short generator, uint8_t perched);
short NewGrub(short h, short v, short generator, uint8_t perched);
short NewMosquitoBird(char kind, short h, short v);
short NewBottle(short h, short v, short generator);

// The pests' hit reaction on the entry pestNum names; answers 1.
int16_t HitPest(int8_t hitKind);
// Every pest against the hero.
void HeroTouchPests();
// A stone pest that came to rest breaks up; EnemyKill until then.
void PestShatter(SpriteGH* pest);

void MovePests();
void AnimatePests();
