/*
 * Supplies an empty DisposeMusicProcess, so calling it repeatedly changes nothing.
 */
#include "engine/sound/QN_StandInsMusicTimer.h"

void DisposeMusicProcess() {}
