#include "game/mechanisms/GH3_MechanismsStandIns.h"

#include "engine/sound/QN_MixerChannels.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_PlaceRequests.h"

// Stand-in: the plate switches' animation.
bool PlateSwitchBusy() {
    return false;
}

// Stand-in: the plate switches.
void StartPlateSwitch(int32_t) {}

// Stand-in: what the switch stand-ins were asked, for the tests.
std::vector<int32_t> switchedPIECES;

// Stand-in: what the switch stand-ins were asked, for the tests.
std::vector<int16_t> switchedACTIONS;

// Stand-in: switch pieces and switch actions.
void DoSwitchPiece(int32_t cell, uint8_t) {
    switchedPIECES.push_back(cell);
}

// Stand-in: switch pieces and switch actions.
void DoSwitchAction(int16_t action, int16_t, uint8_t) {
    switchedACTIONS.push_back(action);
}

// Stand-in: pull chains, pull switches and switch animati.
void AnimateSwitches() {}

// Stand-in: lift motion and animation.
void AnimateLifts() {}

// Stand-in: lift motion and animation.
void MoveLifts() {}

// Stand-in: lift bouncing.
void BounceLifts() {}
