/*
 * Starts, advances and ends the hero's training by resetting lesson progress and switching the
 * control flags together.
 */
#include "game/model/GH3_HelpSystem.h"

#include "game/model/GH3_ShellLink.h"
#include "game/model/ObjectModel.h"

void HelpSystem::StartTraining() {
    active = 1;
    delay = 0;
    stage = 0;
    count = 0;
    DisableAll();
    LinkUntickHelpSkip();
}

void HelpSystem::EndTraining() {
    active = 0;
    stage = 0;
    count = 0;
    delay = -1;
    trainMARK.SetOn(0);
    EnableAll();
}

// The done marks and control flags stay as they are; changing them is left to the caller.
void HelpSystem::NextStage(int16_t ticks) {
    delay = ticks;
    ++stage;
    count = 0;
    subStep = 0;
    boxClosed = 0;
}

// A new control flag must join this list, or StartTraining and EndTraining will not switch it.
void HelpSystem::EnableControls(uint8_t on) {
    for (uint8_t* flag :
         {&allowRun,      &allowJump,   &allowDuck,    &allowCrawl,  &allowAim,  &allowStairs,
          &allowLadders,  &allowDoors,  &allowPickup,  &allowAction, &allowDrop, &allowBombs,
          &allowTeleport, &allowShield, &allowWeapon,  &allowExits,  &allowUp,   &duckDone,
          &jumpDone,      &runJumpDone, &jumpDownDone, &swingDone,   &blockDone})
        *flag = on;
}
