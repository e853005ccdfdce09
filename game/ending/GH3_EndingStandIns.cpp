#include "game/ending/GH3_EndingStandIns.h"

// Stand-in: the scripted ending; does nothing.
void EndGameProcess() {}
