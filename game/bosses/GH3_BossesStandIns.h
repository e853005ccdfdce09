// Stand-ins for routines of the bosses that later work builds, each named as
// the real routine so that its definition takes the place of the stand-in
// (delete the stand-in here when it lands). GH3_BossesStandIns.cpp says what
// each stands for and does until then.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/QN_MacTypes.h"
#include "engine/sound/QN_Sounds.h"

class SpriteGH;
class Weapon;

void DisableEyes();
void PlaceMorgrathArmor();

// The eyes' hit reaction on the eye eyeNum names; answers 1.
int16_t HitEye(int8_t hitKind);
// A gargoyle or big bird back to its waiting state.
void ResetGargoyle(SpriteGH* gargoyle);
void ResetBigBird(SpriteGH* bird);

// The bosses' passes; the final boss, his knives and the prince run in them
// (MoveMorgrath and MoveTavrin, AnimateMorgrath and AnimateKnife).
void MoveBosses();
void MoveEyes();
void AnimateBosses();

// Recorded: the wall eyes move again after a scripted take.
void EnableEyes();
// The gargoyle held back, let go, sent in at once (the final boss's
// controls of it).
void DisableGargoyle();
void EnableGargoyle();
void SendGargoyle();
