/*
 * Moves the process between the headless and SDL back ends, and turns pixels into PNG files and
 * back. Selecting and leaving a back end go in pairs around a test, since the choice is
 * process-wide. Screen shots and the window manager rely on outside programs (import, xprop,
 * evilwm), so they report failure to the caller instead of failing the test themselves.
 */
#include "tests/support/SdlWindowTests.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "engine/platform/QN_PictureCodec.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XDisplay.h"

extern char** environ;

std::string SelectSdlBackendForTest() {
    // Checked before anything is changed, so a test that skips itself has no back end to restore.
    std::string reason = WhyNoXDisplay();
    if (!reason.empty())
        return reason;
    // SDL's silent audio device unless the caller chose one: a machine
    // without a sound device would otherwise tell of it in an alert that
    // stands over the window the test uses.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    HeadlessResetEvents();
    PlatformSelectBackend(PlatformBackend::SDL);
    return {};
}

void SelectHeadlessBackendAfterTest() {
    PlatformSelectBackend(PlatformBackend::Headless);
    HeadlessResetEvents();
}

void KeepWindowShot(const char* folderVariable, const std::string& name, int width, int height,
                    const std::vector<uint32_t>& pixels) {
    const char* folder = std::getenv(folderVariable);
    if (!folder || !*folder)
        return;
    std::vector<uint8_t> rgb;
    rgb.reserve(pixels.size() * 3);
    // The top byte is dropped: 0x00112233 becomes the bytes 11, 22, 33.
    for (uint32_t pixel : pixels)
        rgb.insert(rgb.end(), {uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel)});
    std::vector<uint8_t> png;
    // A failed assertion returns from this function alone, before the file is opened; the caller
    // goes on.
    ASSERT_EQ(EncodePNG(rgb.data(), uint32_t(width), uint32_t(height), 3, &png), noErr);
    std::ofstream(std::string(folder) + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

bool TakeScreenShot(int* width, int* height, std::vector<uint32_t>* pixels) {
    TempFolder folder("qn-screen");
    if (folder.Path().empty())
        return false;
    const std::string file = folder.Path() + "/screen.png";
    // The png24 prefix asks for plain RGB, so a screen of few colours is not stored as a palette
    // or grey picture.
    if (std::system(("import -window root 'png24:" + file + "'").c_str()) != 0)
        return false;
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    // The outputs are written only after this check, so they keep their old values on failure.
    DecodedPicture picture;
    if (bytes.empty() || DecodePicture(bytes.data(), bytes.size(), &picture) != noErr ||
        picture.channels < 3)
        return false;
    *width = int(picture.width);
    *height = int(picture.height);
    pixels->resize(size_t(picture.width) * picture.height);
    // Stepping by the channel count skips an alpha byte: with 4 channels, pixel 2 starts at byte
    // 8.
    for (size_t i = 0; i < pixels->size(); ++i) {
        const uint8_t* p = &picture.pixels[i * picture.channels];
        (*pixels)[i] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    return true;
}

WindowManagerRunning::WindowManagerRunning() {
    // evilwm wants a core font; the server's "fixed" is always there.
    char program[] = "evilwm";
    char fontOption[] = "-fn";
    char font[] = "fixed";
    char* argv[] = {program, fontOption, font, nullptr};
    pid_t pid = -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int failed = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return;
    pid_ = pid;
    // Up once it names itself on the root window (two seconds at most).
    for (int i = 0; i < 100; ++i) {
        // The shell returns grep's status, so 0 means the property was found.
        if (std::system("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'") ==
            0)
            return;
        int status = 0;
        // The manager has already exited and is reaped here. Clearing pid_ makes Running() false
        // and keeps the destructor from signalling a number the system may have reused.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

WindowManagerRunning::~WindowManagerRunning() {
    // This guard matters: kill with -1 would signal every process the user may signal.
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    int status = 0;
    // Waiting reaps the child and holds the test until the manager is gone.
    waitpid(pid_, &status, 0);
}
