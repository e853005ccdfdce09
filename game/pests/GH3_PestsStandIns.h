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

uint8_t CheckPestStomp(uint8_t fromStand);
extern std::vector<int8_t> stompCHECKS;
short NewSpider(short h, short v, short generator);
short NewRat(short h, short v, short generator, uint8_t perched, char kind);
short NewSnake(short h, short v, short generator, uint8_t perched);
short NewGrub(short h, short v, short generator, uint8_t perched);
short NewMosquitoBird(char kind, short h, short v);

void MovePests();
void AnimatePests();
