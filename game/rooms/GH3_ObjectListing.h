// A text listing of the room's objects, for tests and gh3sim --objects:
// one line per active object of every object table and free sprite, in the
// object model's order. The tables listed are those of kListedTables: add a
// table there and it is listed.
//
//   obj TABLE SLOT action A kind K marker M cell C rect TOP LEFT BOTTOM RIGHT
//     (M the marker piece as 0x100 and C the marker cell, or - for none);
//   obj _GENER SLOT kind K area TOP LEFT BOTTOM RIGHT
//   obj NAME SLOT frameSet F quad TOP LEFT BOTTOM RIGHT  (free sprites: the
//     drawn vertices' bounds)
#pragma once

#include <string>
#include <vector>

std::vector<std::string> ListRoomObjects();
