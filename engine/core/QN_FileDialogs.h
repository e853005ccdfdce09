// The type list the engine's file dialogs filter by, laid out as the
// original platform's navigation type list so callers that store or pass it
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

// A type list of count types (none when types is null or count is 0 or
// less). Running out of memory is a fatal report; null is answered if the
// report returns.
Handle NewTypeList(const OSType* types, short count);
Handle NewTypeList(OSType type);
