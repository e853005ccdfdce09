// The gargoyle: it waits unseen, screeches four times from nearer and
// nearer beyond the view, sweeps across at the hero's head height, snatches
// him and carries him off (to another room, or back over a pit it saw and
// drops him there); a fireball sets it burning, a stoneball petrifies it,
// and it comes back after its respawn countdown. The final boss switches
// it off, on and sends it in.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

class SpriteGH;

// One tick of the _BOSS slot bossNum names (frame set -1, 104 or 114).
void MoveGargoyle();
// 1 when an open pit lies below the claws of the gargoyle bossNum names
// (its pit flag then set), else 0.
uint8_t GargoyleCheckPit();
// Back to waiting: the respawn countdown from its start (150 ticks longer
// while the final boss is on), four calls, no tint or colour table, no
// facing chosen.
void ResetGargoyle(SpriteGH* gargoyle);
// The final boss's controls; each walks bossNum from 2 down itself.
void DisableGargoyle();
void EnableGargoyle();
void SendGargoyle();
// The hero's attack on the flying gargoyle bossNum names: a fireball sets
// it burning, any other kind does nothing.
void HitBoss(int8_t hitKind);
