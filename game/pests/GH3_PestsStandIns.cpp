#include "game/pests/GH3_PestsStandIns.h"
