// Reaching outside the program: a web address handed to the desktop's
// default handler, and an executable file started as a process of its own.
//
// SDL: the address goes to SDL_OpenURL (xdg-open on Linux). Headless: the
// address is only written to stderr, so runs without a desktop open nothing.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/platform/QN_MacTypes.h"

// noErr when the handler took the address (UTF-8), else -1.
OSErr PlatformOpenURL(const std::string& url);
// Starts the file at path (UTF-8) with no arguments, not through a shell,
// and answers its process number through pid. fnfErr when there is no such
// file, permErr when it cannot be run.
OSErr PlatformLaunchProgram(const std::string& path, int32_t* pid);
