// Letting go of an open resource file without writing it: a file made for
// a save that failed is not written back over itself. Main thread only.
#pragma once

#include "engine/platform/QN_ResourceStore.h"

// Closes the file, dropping its changes (nothing is written); the newest
// remaining file becomes current when it was. resFNotFound for a file that
// is not open.
OSErr ResDiscardFile(ResFileRef ref);
