// Feeds arbitrary bytes as the preferences file and reads it as the game
// does at start: every setting ends within its range, whatever the file
// held; the save that follows writes a file that reads back whole, and a
// damaged file is first kept beside it, byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Prefs.h"
#include "engine/platform/QN_FileIO.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The preferences folder inside the scratch folder, set before first use.
const std::string& PrefsPath() {
    static const std::string path = [] {
        const std::string& home = FuzzScratchFolder();
        Require(setenv("HOME", home.c_str(), 1) == 0);
        Require(setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1) == 0);
        std::filesystem::create_directories(home + "/config/gravenhold3");
        return home + "/config/gravenhold3/GH3 Prefs.plist";
    }();
    return path;
}

// A fresh start of the program, as far as the preferences go.
void StartRun() {
    if (prefsFILE.isOpen)
        CloseFile(&prefsFILE);
    prefsFILE.Init();
    prefsFOLD.Init();
    prefsNEW = prefsWARNING = _prefsLoaded = _audioPrefsLoaded = 0;
    mainPREFS = MainPrefs{};
    monitorMODE = 0;
    audioPREFS = AudioPrefs{};
    APPL.SetName("Gravenhold 3"_p, "GH3"_p);
}

void CheckRanges() {
    Require(monitorMODE >= 0 && monitorMODE <= 2);
    Require(mainPREFS.fullScreen <= 1 && mainPREFS.graphicsMode <= 1);
    const AudioPrefs& a = audioPREFS;
    Require(a.soundOn <= 1 && a.musicOn <= 1 && a.stereo <= 1);
    Require(a.soundVol >= 0 && a.soundVol <= 256 && a.musicVol >= 0 && a.musicVol <= 256);
    Require(a.sampSize == 8 || a.sampSize == 16);
    Require(a.sampRate == kRate44100 || a.sampRate == kRate22050);
    Require(a.numChans == 2 || a.numChans == 4 || a.numChans == 6 || a.numChans == 8);
}

std::vector<uint8_t> Read(const std::string& path) {
    std::vector<uint8_t> bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SaveWithoutFlushing();
    SetErrorReportHook(RefuseFatalReports);
    const std::string& path = PrefsPath();
    const std::string copy = path + ".damaged";
    std::filesystem::remove(copy);
    WriteScratchFile(path, data, size);

    StartRun();
    LoadPrefs();
    CheckRanges();
    PrefsTree salvaged;
    const OSErr read = LoadPrefsTree(salvaged);
    Require(read == noErr || read == plistNoDictErr || read == plistDamagedErr);

    SavePrefs();
    PrefsTree saved;
    Require(LoadPrefsTree(saved) == noErr);
    const std::vector<uint8_t> input(data, data + size);
    if (read != noErr && size > 0)
        Require(Read(copy) == input);
    else
        Require(!std::filesystem::exists(copy));

    // The next run reads what was saved, and the settings stay as they were.
    const int8_t mode = monitorMODE;
    const AudioPrefs audio = audioPREFS;
    StartRun();
    LoadPrefs();
    Require(monitorMODE == mode && audioPREFS.soundVol == audio.soundVol &&
            audioPREFS.musicVol == audio.musicVol && audioPREFS.numChans == audio.numChans);
    return 0;
}
