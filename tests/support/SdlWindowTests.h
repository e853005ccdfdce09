// What the window tests share: the SDL back end taken up for a test and
// left again, and snapshots of the window kept for a person to look at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Selects the SDL back end from fresh headless events, with SDL's dummy
// audio driver unless SDL_AUDIODRIVER names another, or answers why the
// window tests cannot run here (then nothing is selected and the test
// skips itself).
std::string SelectSdlBackendForTest();
// Back to the headless back end with fresh events. SDL itself stays up
// until the process ends, as it does in the game: quitting it closes the X
// display, and with it the GL driver is unloaded, whose allocations then
// show as leaks of a module no longer there (how a driver tears down varies
// with the driver and the processor). A window test never quits SDL.
void SelectHeadlessBackendAfterTest();

// Saves the pixels (0x00RRGGBB, rows from the top) as a PNG of that name in
// the folder the environment variable names; nothing while it is unset or
// empty.
void KeepWindowShot(const char* folderVariable, const std::string& name, int width, int height,
                    const std::vector<uint32_t>& pixels);

// The whole X screen as shown (0x00RRGGBB, rows from the top), taken with
// ImageMagick's import; false when it could not be taken.
bool TakeScreenShot(int* width, int* height, std::vector<uint32_t>* pixels);

// A small window manager (evilwm) on the test's X server for as long as the
// object lives; Running() is false when none could be started.
class WindowManagerRunning {
public:
    WindowManagerRunning();
    ~WindowManagerRunning();
    WindowManagerRunning(const WindowManagerRunning&) = delete;
    WindowManagerRunning& operator=(const WindowManagerRunning&) = delete;

    bool Running() const { return pid_ > 0; }

private:
    int pid_ = -1;
};
