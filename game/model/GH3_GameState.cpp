/*
 * Defines the run-wide flags, all zero when the program starts.
 */
#include "game/model/GH3_GameState.h"

uint8_t gamePLAY = 0;
uint8_t gamePAUSE = 0;
uint8_t applQUIT = 0;
uint8_t testRunMODE = 0;
