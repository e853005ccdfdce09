// The second line of a report about a file that could not be saved or
// made, in words for the player.
#pragma once

#include "engine/platform/QN_MacTypes.h"

// The file's name (Mac Roman) and why, as "NAME": why ("the disk is full",
// "permission denied", "its name cannot be used for a file"...).
void SaveFailureLine(ConstStringPtr name, OSErr err, StringPtr out);
