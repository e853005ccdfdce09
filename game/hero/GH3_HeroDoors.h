// The hero's ways out through doors: the up control's doorway, maze and
// exit-3 doors, the 0x257a door and the Laboratory's tubes, the passage
// they start (HeroEnterDoor), the down control's front door and its climbs
// down through the floor, and the crawl into a low exit opening. Each only
// sets the state the step machines play out.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

// Starts going through the door whose door-exit marker is piece, the hero
// centred at h; acts only for a marker 0x700-0x707, or anywhere in the
// hedge maze (there piece may be -1).
void HeroEnterDoor(short h, long piece);
// The up control's rows 1-4 for a standing or running hero; true when the
// tube took him (the up control then ends at once).
bool HeroUpThroughDoors();
// The down control's rows 11-13: through the floor, the secret way down,
// out through a front door.
void HeroDownThroughDoors();
// The crawl into a low exit opening that carries a door-exit marker; cell is
// the cell at the hero's centre, 24 px above his feet.
void HeroCrawlIn(int32_t cell);
