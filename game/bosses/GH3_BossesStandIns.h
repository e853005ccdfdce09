// Stand-ins for routines of the bosses that later work builds, each named as
// the real routine so that its definition takes the place of the stand-in
// (delete the stand-in here when it lands). GH3_BossesStandIns.cpp says what
// each stands for and does until then.
//
// Main thread only.
#pragma once

// The banshee, the wizard and the witch on the _BOSS slot bossNum names.
void MoveBanshee();
void AnimateWizard();
void WizardChant();
void AnimateWitch();
void WitchChant();
