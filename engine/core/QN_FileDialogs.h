// The engine's file dialogs: choosing a file to open and naming a file to
// save, through the platform's file chooser; and the type list they filter
// by, laid out as the
// Mac's Navigation Services type list so callers that store or pass it
// on see the same bytes.
//
// Layout (big-endian), in a zero-filled handle of 4 x n + 12 bytes:
//   0  4      the application's creator code (APPL.creator)
//   4  2      reserved, 0
//   6  2      number of file types n
//   8  4 x n  the file types
//   then 4 spare zero bytes
#pragma once

#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Memory.h"

class FileClass;

// A type list of count types (none when types is null or count is 0 or
// less). Running out of memory is a fatal report; null is answered if the
// report returns.
Handle NewTypeList(const OSType* types, short count);
Handle NewTypeList(OSType type);

// Lets the user choose a file of one of count types (any file when count
// is 0) and opens it into file (OpenFile with the three flags): 1 when it
// was chosen and opened; 0 when it was chosen but could not be opened (an
// alert says so); 2 when the chooser was cancelled, file unchanged.
short GetOpenFile(const OSType* types, short count, FileClass* file, uint8_t dataFork,
                  uint8_t writable, uint8_t noReadOnlyRetry);
// Lets the user name a new file (prompt and defaultName may be empty or
// null), creates it with the type and creator (a resource file, or with
// dataFork a plain file) and opens it writable into file: 1; 2 when
// cancelled; 3 when it could not be created. An existing name: without
// replace, 1 with file naming it, not opened; with replace, the new empty
// file is saved over it (FSReplaceDataFile, FSReplaceResourceFile), and
// the save's error is the answer, the old file then left as it was.
short GetNewFile(OSType type, OSType creator, FileClass* file, ConstStringPtr prompt,
                 ConstStringPtr defaultName, uint8_t dataFork, uint8_t replace);
