// Moth swarms: a moth marker becomes a generator (kind 265, its point the
// swarm's) and two moths of _FLY around it when its cell comes into view.
// A moth: posH/posV its centre in 1/256 pixel, fadeLevel its brightness,
// animDir +1, generator the swarm's slot, restFlag 1 when it glows.
//
// Main thread only.
#pragma once

#include <cstdint>

// The swarm of the marker piece at cell around (h, v); the marker is taken
// out of layer 8 while the swarm lives. Nothing without a free generator.
void ActivateMoths(long cell, uint16_t piece, short h, short v);
