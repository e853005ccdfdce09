// The services of other engine areas that start-up, shut-down and the game
// window call before those areas exist, one file per owning area. When an
// area lands, its own definitions replace a file here: delete that file and
// its line below (the names are the owners' own, so two definitions would
// collide at link time).
#pragma once

// The font numbers (GetFontNum) that start-up and the logo screen look up
// live with the styled text.
#include "engine/app/QN_StyledText.h"

// Start-up and shut-down make and free the blitters' scale table.
#include "engine/blit/QN_ScaleTable.h"
