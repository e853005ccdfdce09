// The sprite blitters' chief header: the blit front-ends and dispatchers,
// the loop contracts and jump tables, the scale table, the pixel colour
// tests, the pixel utilities and thick lines.
#pragma once

#include "engine/blit/QN_BlitArgs.h"
#include "engine/blit/QN_ColorTests.h"
#include "engine/blit/QN_PixelUtils.h"
#include "engine/blit/QN_ScaleTable.h"
#include "engine/blit/QN_SpriteBlit.h"
#include "engine/blit/QN_ThickLines.h"
