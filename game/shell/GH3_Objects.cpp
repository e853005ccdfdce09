/*
 * Defines the single instance of each global its header declares.
 */
#include "game/shell/GH3_Objects.h"

Henchman _HENCH[kHenchSlots];
int8_t henchNum = 0;
Fireplace FPLACE;
StatusBar statusBAR;
