// Stand-ins for the game's loader of its game-pad layer and for the link
// notice, until the game shell and the launching of web addresses land.
// The owners' definitions replace these (delete this file and its line in
// QN_StandIns.h).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

// Starts the game-pad layer (QN_GamePads.h) and sets ispREADY: 0, or -1
// when it cannot start (ispREADY stays 0).
int16_t InitPadwright();

// The link notice: the message, the address and one button (buttonTitle,
// the default). The address is shown as text here, not as a link, so the
// answer is always the button's command ('ok  '). Reads extraWidth,
// extraHeight, iconCode, parentWindow and useSheet of dlogPARAMS.
OSType LaunchURLDialog(ConstStringPtr message, ConstStringPtr url, ConstStringPtr buttonTitle,
                       int16_t iconID);
