// The descriptors a program was started with: those a caller may name to
// it as an output (/dev/stdout, /dev/fd/3 with 3>file). A descriptor the
// program opened for itself (a data file, a socket of the window system)
// is never one of them, whatever number it took.
#pragma once

#include "engine/platform/QN_StandardStreams.h"

// Notes every descriptor open now, with the file each holds, and which of
// the standard streams were found closed and put on /dev/null. Called by
// PlatformOpenStandardStreams, first thing in main; a test calls it once
// it has opened the descriptors that stand for those a program is given.
void PlatformNoteGivenDescriptors(const StandardStreamsClosed& closed);
// Whether fd was open when they were noted and holds the same file still.
bool PlatformDescriptorGiven(int fd);
// Whether fd is a standard stream that was closed at the start, on
// /dev/null since: an output written there is lost, so it counts as closed
// still.
bool PlatformStreamClosedAtStart(int fd);
