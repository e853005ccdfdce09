// The custom levels files the hero's four slots name: finding one in the
// custom levels folder, saying why one cannot be used, and the Laboratory's
// check of the slots.
//
// Only a file that is gone (the folder holds no item of its name) empties
// its slot. A slot whose file is there but cannot be read now (a folder, a
// pipe, a link to nothing, a damaged or unreadable file, one of another
// kind) keeps its file and its trophies: the player may mend it. The tube
// says why at each ride, since the player asked for the file; the
// Laboratory tells a problem once in a game, and not one the tube has just
// told.
//
// Main thread only.
#pragma once

#include "engine/platform/QN_FileSystem.h"

// An item of the custom levels folder that can be read but is no custom
// levels file: its type or creator is another's.
constexpr OSErr kNotCustomLevelsErr = -2700;

// The custom levels file of that name (case counts): noErr with item naming
// it. fnfErr when the folder holds no item of that name (the file is gone);
// otherwise why it cannot be used, item naming what is at fault: the
// folder's error (item the folder) when it cannot be listed, notAFileErr,
// notRegularFileErr, brokenLinkErr, linkLoopErr, permErr, mapReadErr, or
// kNotCustomLevelsErr.
OSErr FindCustomLevelsFile(ConstStringPtr name, FSSpec* item);

// The reason line of an alert about a custom levels file, "NAME": why.
void CustomLevelsRefusalLine(const FSSpec& item, OSErr err, StringPtr out);

// The Laboratory's check before its doors are built: a slot whose file is
// gone is emptied with its trophy at the current skill and this is told;
// a slot whose file cannot be used keeps both and the reason is told, once
// a game. Empty slots are left alone.
void CheckCustomLevelSlots();

// Records that the player has been told why the named file cannot be used.
void NoteCustomLevelsTold(ConstStringPtr name, OSErr err);
// A new game tells every problem afresh.
void ForgetCustomLevelsTold();
