// The custom levels files the hero's four slots name: finding one in the
// custom levels folder, saying why one cannot be used, and the Laboratory's
// check of the slots.
//
// Only a file that is gone (the folder is there and holds no item of its
// name) empties its slot. A slot whose file is there but cannot be read now
// (a folder, a pipe, a link to nothing, a damaged or unreadable file, one of
// another kind) keeps its file and its trophies: the player may mend it. So
// does every slot while the folder itself cannot be listed (not there, not a
// folder, unreadable): nothing is known then of the files in it. The tube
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
// The custom levels folder cannot be listed: nothing is at its place (it was
// removed or renamed, or its disk taken out), or something that is not a
// folder is.
constexpr OSErr kLevelsFolderGoneErr = -2701;
constexpr OSErr kLevelsFolderNotAFolderErr = -2702;

// The custom levels folder as an item, for the messages that name it ("GH3
// Custom Levels" when it could not be set up).
FSSpec CustomLevelsFolderItem();

// The custom levels file of that name (case counts): noErr with item naming
// it. fnfErr only when the folder was listed and holds no item of that name
// (the file is gone). When the folder is at fault, item names the folder
// and the answer says why: dirNFErr (it could not be set up at the start),
// kLevelsFolderGoneErr, kLevelsFolderNotAFolderErr, or why it cannot be
// read (permErr, ioErr). Otherwise why the file cannot be used, item naming
// it: notAFileErr, notRegularFileErr, brokenLinkErr, linkLoopErr, permErr,
// mapReadErr, or kNotCustomLevelsErr.
OSErr FindCustomLevelsFile(ConstStringPtr name, FSSpec* item);

// The reason line of an alert about a custom levels file, "NAME": why, for
// an answer of FindCustomLevelsFile: NAME is the item at fault, the file or
// the folder.
void CustomLevelsRefusalLine(const FSSpec& item, OSErr err, StringPtr out);

// The Laboratory's check before its doors are built: a slot whose file is
// gone is emptied with its trophy at the current skill and this is told;
// a slot whose file cannot be used keeps both and the reason is told, once
// a game; a folder that cannot be listed keeps every slot and is told once
// a game, in one alert. Empty slots are left alone.
void CheckCustomLevelSlots();

// Records that the player has been told why the named file cannot be used:
// an answer of FindCustomLevelsFile, whose item says whether the file or
// the folder is at fault.
void NoteCustomLevelsTold(ConstStringPtr name, const FSSpec& item, OSErr err);
// A new game tells every problem afresh.
void ForgetCustomLevelsTold();
