// The levels area's chief header: rooms (Level), piece sets, sky maps, the
// tile blitters and the sprite copies through the level cache.
#pragma once

#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_LevelSprites.h"
#include "engine/levels/QN_PieceSet.h"
#include "engine/levels/QN_SkyMap.h"
#include "engine/levels/QN_TileBlit.h"
