// The close a window manager asks of a window (a click on its close box):
// a WM_DELETE_WINDOW message sent to it through the X server.
#pragma once

#include <string>

// Asks the window of that title to close; false when it could not be
// found or the server could not be reached.
bool AskWindowToClose(const std::string& title);
