#include "game/render/GH3_RenderStandIns.h"
