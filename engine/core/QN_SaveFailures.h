// Saves that fail: the second line of the report, in words for the player,
// and letting go of a file that a failed save made.
#pragma once

#include "engine/core/QN_Files.h"
#include "engine/platform/QN_MacTypes.h"

// The file's name (Mac Roman) and why, as "NAME": why ("the disk is full",
// "permission denied", "its name cannot be used for a file"...).
void SaveFailureLine(ConstStringPtr name, OSErr err, StringPtr out);

// Closes a resource file made for a save that failed without writing what
// it holds, and deletes it, so that no half-saved file is left; one made by
// CreateFileForSave that never reached the disk is only let go of.
OSErr DiscardNewFile(FileClass* file);
