#include "game/shell/GH3_HeroFile.h"

HeroFile heroFILE;
