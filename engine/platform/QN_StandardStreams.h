// The standard streams at a program's start. A descriptor among 0, 1 and 2
// that the caller left closed (`cmd >&-`) is the one the next file or
// socket the program opens takes: SDL's sockets, a save's temporary. What
// the program then writes to its standard output or error would reach that
// file, and what it reads as input would come from it. Every program calls
// PlatformOpenStandardStreams first thing in main, before anything (SDL
// included) opens a file, so that no file it opens takes one of them.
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
StandardStreamsClosed PlatformOpenStandardStreams();
