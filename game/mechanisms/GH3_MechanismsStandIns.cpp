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

// Stand-in: barriers and spike walls.
void DoBarrier(int32_t, int32_t, uint8_t, uint8_t) {}

// Stand-in: moon gates.
void OpenMoonGate(int32_t cell) {
    LogRequest("OpenMoonGate", {cell});
}

// Stand-in: moon gates.
void CloseMoonGate(int32_t cell) {
    LogRequest("CloseMoonGate", {cell});
}

// Stand-in: moon gates.
void SetMoonGatePieces(int32_t, uint8_t, uint8_t) {}

// Stand-in: sun, moon and stars.
void MoveSunMoon() {}

// Stand-in: sun, moon and stars.
void ShowHideStars() {}

// Stand-in: doors.
void CloseDoor(int32_t, uint8_t) {}

// Stand-in: secret passages.
void CloseSecret(int32_t, int8_t) {}

// Stand-in: gates and side gates.
void CloseGate(int32_t) {}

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

// Stand-in: doors.
// The drawbridge only: it creaks as it starts, slams on its last step but
// one and then stays down.
void AnimateDoor() {
    if (!DOOR.on || DOOR.action != FrameId::drawbridgeFRAME)
        return;
    if (DOOR.frameIndex == 0)
        PlaySound_GH3(&dbridgeSND[0], NextChan(), &DOOR.drawRect, 255, 60, -1, -1);
    else if (DOOR.frameIndex == 9)
        PlaySound_GH3(&dbridgeSND[1], NextChan(), &DOOR.drawRect, 255, 60, -1, -1);
    if (DOOR.frameIndex < 10)
        ++DOOR.frameIndex;
}

// Stand-in: pull chains, pull switches and switch animati.
void AnimateSwitches() {}

// Stand-in: lift motion and animation.
void AnimateLifts() {}

// Stand-in: game clock.
void DayNightProcess() {}

// Stand-in: lift motion and animation.
void MoveLifts() {}

// Stand-in: lift bouncing.
void BounceLifts() {}

// Stand-in: sky colours.
void InitDayNight() {}

// Stand-in: sun, moon and stars.
void AnimateStars() {}
