// Whether anything in the room hurts the hero this tick: the spike wall,
// the final boss, his mugs and knives, the cook's cleavers, poison gas and
// dragon fire, the swinging blade (a touch ends the pass), then the
// stalactites, crows, guards and arrows, pests, henchmen, boulders,
// buckets, brooms, mutants, eyes, fireballs, lasers, spikes and gears,
// storm clouds and the bosses. Each hit calls the hero's reaction at once
// and the tests go on; the reactions themselves ignore a dead hero. Body
// armour, the helmet and the boots turn some kills into stuns, bumps or
// lost health, and a piece's flashing status icon shields the hero for its
// 16 ticks.
//
// Main thread only, at the end of the logic tick's game pass, after
// SetHeroReal.
#pragma once

void HeroCheckHits();
