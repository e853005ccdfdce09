// Stand-ins for routines of the bosses that later work builds, each named as
// the real routine so that its definition takes the place of the stand-in
// (delete the stand-in here when it lands). GH3_BossesStandIns.cpp says what
// each stands for and does until then.
//
// Main thread only.
#pragma once

// The armour chase: placed at a room's reset, moved by the bosses' pass.
void PlaceMorgrathArmor();
void MoveMorgrathArmor();
// The skull jaw on the _BOSS slot bossNum names.
void MoveSkullJaw();
