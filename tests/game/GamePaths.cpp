/*
 * Turns the path macros set by the build into linkable constants.
 */
#include "tests/game/GamePaths.h"

const char* const kGameBinary = GH3_BINARY;
const char* const kGameDataDir = GH3_DATA_DIR;
const char* const kSimBinary = GH3SIM_BINARY;
