// Stand-ins for routines of the castle's mechanisms (switches, doors, gates,
// lifts, the clock and the sky) that later work builds, each named as the real
// routine so that its definition takes the place of the stand-in (delete the
// stand-in here when it lands). GH3_MechanismsStandIns.cpp says what each
// stands for and does until then.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphics/QN_ColorTypes.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

bool PlateSwitchBusy();
void StartPlateSwitch(int32_t cell);
// The switch stand-ins keep what they were asked, for the tests of the
// automatic switches: the cells of DoSwitchPiece and the actions of
// DoSwitchAction, in call order.
void DoSwitchPiece(int32_t cell, uint8_t flag);
void DoSwitchAction(int16_t action, int16_t a, uint8_t b);
extern std::vector<int32_t> switchedPIECES;
extern std::vector<int16_t> switchedACTIONS;
void AnimateSwitches();
void AnimateLifts();
void MoveLifts();
void BounceLifts();
