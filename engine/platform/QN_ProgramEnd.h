// How the program ends. Exit runs the exit handlers and the destructors of
// static objects, in the reverse order of their making: a game's objects
// may then be released after things they lean on (the fonts, the lists
// that hold them) are gone. So while the program ends, the failure channel
// shows no window and asks nothing: a report goes to standard error alone.
#pragma once

// Marks the program ending, then exits with the status as std::exit does.
// Every exit the engine makes goes through here.
[[noreturn]] void PlatformExit(int status);

// Ends the process at once with the status, standard output and error
// flushed: no exit handler, destructor or device's close runs. For an end
// where running them is unsafe (the window system gone, a failure while
// ending).
[[noreturn]] void PlatformEndNow(int status);

// Whether the program is ending: PlatformExit was called, or exit began
// another way (main returned, a library called exit) once
// PlatformWatchExit had run.
bool PlatformEnding();

// The status the ending program exits with; 0 while it is not ending.
int PlatformEndingStatus();

// From here on, an exit the engine did not make marks the program ending
// too, before the static objects made before this call are destroyed.
// Choosing the back end calls it; more calls do nothing.
void PlatformWatchExit();
