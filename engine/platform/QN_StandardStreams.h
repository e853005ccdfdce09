// The standard streams at a program's start. A descriptor among 0, 1 and 2
// that the caller left closed (`cmd >&-`) is the one the next file or
// socket the program opens takes: SDL's sockets, a save's temporary. What
// the program then writes to its standard output or error would reach that
// file, and what it reads as input would come from it. Every program calls
// PlatformOpenStandardStreams first thing in main, before anything (SDL
// included) opens a file, so that no file it opens takes one of them.
//
// A write to a pipe or socket whose reader went away would kill the
// program by SIGPIPE, silently, in the middle of whatever it was doing (a
// save, a recording, a clean-up). Every program ignores the signal instead,
// set once here, so that such a write fails with EPIPE and the program says
// so, or ends its printing, and finishes its work.
#pragma once

// Which of the three were closed when the program started.
struct StandardStreamsClosed {
    bool input = false;  // descriptor 0
    bool output = false; // descriptor 1
    bool error = false;  // descriptor 2
};

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed (for
// reading on 0, for writing on 1 and 2), inherited by programs started
// later as standard streams are; the others are left as they are. Answers
// which were closed. One that /dev/null cannot be opened on stays closed.
// The descriptors the program was started with are noted then
// (PlatformNoteGivenDescriptors), and SIGPIPE is ignored from then on (the
// programs it starts get the default back: PlatformLaunchProgram,
// PlatformOpenURL).
StandardStreamsClosed PlatformOpenStandardStreams();

// The status of a program run for what it prints on standard output, once
// its work is done (status its own). An output closed at the start (on
// /dev/null since) or a write to it that failed (a full disk, a device that
// refuses) is a failure: said on standard error with its reason, status 1,
// so that a caller never takes a missing output for an empty result. A
// run that failed keeps its status. A pipe or socket whose reader went away
// (`| head`) ends it quietly with 128 + SIGPIPE, the status of a command a
// closed pipe ends, so that a pipeline that checks each command sees that
// not all was read: the printing stopped there, the work went on to its
// end.
int PlatformStatusAfterPrinting(const char* program, int status, bool outputClosed);
// The same for a program that printed through a stream of its own onto
// standard output, flushed and closed by now, which kept why its first
// write failed (writeError, an errno; 0 when all was written).
int PlatformStatusAfterPrinting(const char* program, int status, bool outputClosed, int writeError);
