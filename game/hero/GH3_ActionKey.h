// The action key: on a new press the hero starts at most one action, chosen
// by what he holds, his state and what lies at fixed probe points around him
// (racks, weapons, items, orbs, the shield, the pack, doors, locks, hooks,
// cords, chains, switches and the special objects), tested in one fixed
// order. The handler only starts the action; the step machines play it out.
//
// Main thread only, once per logic tick from HeroActions.
#pragma once

// The handler of the action control; the press is latched in heroINPUT.
void HeroActions_();
// The hero's rectangle centred on x (and on its own vertical centre) with
// the shown frame's size; his active parts move with him; centerH keeps the
// old centre minus the new one.
void CenterHeroOn(short x);
// The facing toward a cord or chain anchored at x: away from a floor edge
// beside him, else toward x.
void FaceEdge(short x);
