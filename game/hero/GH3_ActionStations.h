// The action key's rows for the hero's equipment stations and powers: the
// flying pack off at a station (row 2) and on at another (13), the shield
// held up to the night sky (8), orbs taken from and placed on pedestals (9
// to 12), the shield taken from and put back on its stands (24 to 27) and
// the shield power (35). Each row only starts the action.
//
// Main thread only, from HeroActions_.
#pragma once

// The row's test and start; true when it acted (the press is latched).
bool OrbsShieldAndPack(int row);
