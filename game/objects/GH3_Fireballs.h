// The enemies' projectile pool _FIRE: the eyes' fireballs and stone balls,
// the mutants' rocks, acid drops and the puddles they leave.
//
// Main thread only.
#pragma once

// One logic tick of every slot: its kind's movement, then the common
// ageing.
void MoveFireballs();
