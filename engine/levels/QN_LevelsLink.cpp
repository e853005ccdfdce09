/*
 * Forwards a caution question through a function slot the shell fills.
 */
#include "engine/levels/QN_LevelsLink.h"

LevelsLink levelsLINK;

uint8_t LinkConfirmCaution(ConstStringPtr message, ConstStringPtr okTitle) {
    return levelsLINK.ConfirmCaution ? levelsLINK.ConfirmCaution(message, okTitle) : 0;
}
