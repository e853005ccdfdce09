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

// The final boss jumps off his throne.
void MG_Jump();
void DrawMorgrath_Sitting();
void DrawMorgrath_Back();
void DrawMorgrath();
void DrawMugs();
void DrawMGHealth();
void PlaceMorgrathArmor();
void LoadMorgrath();
void LoadMGThrone();
void DisposeMGThrone();
extern uint8_t mgStartStory;
extern uint8_t mgEndStory;
void DisposeMorgrath();

// The bounces of the current mug (mugNum), the current knife (bossPowNum)
// and a cook's cleaver.
void BounceMug(uint8_t hard);
void BounceKnife(uint8_t sendBack);
void BounceCleaver(Weapon* cleaver, const Rect* off, uint8_t withSound);
void MoveMugs();

// The final boss, the prince and the armour chase, which the bosses'
// dispatch calls every tick; the knives' steps on the _BOSSPOW slot
// bossPowNum names.
void MoveMorgrath();
void AnimateMorgrath();
void MoveTavrin();
void MoveMorgrathArmor();
void AnimateKnife();
void StickKnife();
// The banshee, the skull jaw, the wizard and the witch on the _BOSS slot
// bossNum names.
void MoveBanshee();
void MoveSkullJaw();
void AnimateWizard();
void WizardChant();
void AnimateWitch();
void WitchChant();

// The henchman's knife falls from his hand.
void DropKnife(Weapon* weapon);
// The throne's sounds; [0] its topple (LoadMGThrone loads them).
extern SndCommand2 morgrathSND[1];
// 1 when the final boss stands on the hero's floor.
bool MG_CheckRangeV();
void MG_Defend();
