// The gang of three chained slaves (SLAVES): the heads look at the hero
// among them, nod while he stands at the chosen end of their chain
// (levelEXTRA.itemChoice: 0 the left end, 1 the right), and freeze for the
// whip's crack.
//
// Main thread only.
#pragma once

// One logic tick of the gang.
void MoveSlaves();
