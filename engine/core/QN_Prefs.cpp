// The preferences file, the display settings and the online section.
#include "engine/core/QN_Prefs.h"

#include <string>
#include <vector>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/platform/QN_FileIO.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_PlatformGraphics.h"

MainPrefs mainPREFS;
int8_t monitorMODE;
uint8_t prefsNEW;
uint8_t prefsWARNING;
uint8_t _prefsLoaded;

namespace {

// Write-protection errors of the original file system that Linux never
// answers, kept so the list of refusals stays whole.
constexpr OSErr writErr = -20;
constexpr OSErr afpAccessDenied = -5000;
constexpr OSErr afpVolLocked = -5031;

// Set when the file could not be read during the start-up load: the values
// in memory are then not the user's, and no save may replace the file.
bool savesStopped = false;
// The read failure has been reported during this run.
bool readFailureShown = false;
// The file was read as damaged and no save has replaced it yet: the first
// save keeps the original beside it.
bool damagedOriginalKept = true;

// A refusal to write: the run goes on without the file (or read-only).
// permErr is how Linux refuses a user access to a folder or file.
bool IsWriteProtection(OSErr err) {
    return err == wPrErr || err == wrPermErr || err == writErr || err == vLckdErr ||
           err == afpVolLocked || err == afpAccessDenied || err == permErr;
}

// A report about the file, "^0" naming it without ".plist". Never fatal:
// the file is the user's.
void ReportPrefsFile(ConstStringPtr message, OSErr err) {
    ParamText_(APPL.prefsName, nullptr, nullptr, nullptr);
    ErrorDialog(message, err, 0, 0);
}

void SetMainDefaults() {
    monitorMODE = 1;
    mainPREFS.fullScreen = 1;
    mainPREFS.graphicsMode = PlatformFastOpenGLRenderer() ? 0 : 1;
}

// The display settings have never had a value: the zero start of the run.
bool MainAtStart() {
    return monitorMODE == 0 && mainPREFS.fullScreen == 0 && mainPREFS.graphicsMode == 0;
}

bool IsMonitorMode(int32_t n) {
    return n >= 0 && n <= 2;
}

// Every display setting out of range takes its default.
void RepairMain() {
    if (!IsMonitorMode(monitorMODE))
        monitorMODE = 1;
    if (mainPREFS.fullScreen > 1)
        mainPREFS.fullScreen = 1;
    if (mainPREFS.graphicsMode > 1)
        mainPREFS.graphicsMode = PlatformFastOpenGLRenderer() ? 0 : 1;
}

void ReadMain(PlistTag& root) {
    int32_t mode = 0;
    if (root.GetNumber("Monitor Mode", &mode, 0))
        monitorMODE = static_cast<int8_t>(IsMonitorMode(mode) ? mode : 1);
    root.GetBoolean("Full Screen", &mainPREFS.fullScreen, 0);
    root.GetBoolean("Graphics Mode", &mainPREFS.graphicsMode, 0);
}

// Copies the file as it is now to "<name>.damaged" beside it, replacing an
// older copy: the user keeps what the reader could not make sense of.
OSErr KeepDamagedOriginal() {
    std::string path;
    OSErr err = FSSpecToPath(prefsFILE.spec, &path);
    std::vector<uint8_t> bytes;
    if (err == noErr)
        err = ReadWholeFile(path, bytes);
    // A file just created is empty: it holds nothing to keep.
    if (err == noErr && !bytes.empty())
        err = WriteFileAtomically(path + ".damaged", bytes.data(), bytes.size());
    return err;
}

bool IsDamage(OSErr err) {
    return err == plistNoDictErr || err == plistDamagedErr;
}

} // namespace

// ---- Trees ----------------------------------------------------------------------------

bool PrefsTreeWritable(OSErr err) {
    return err == noErr || err == fnfErr || err == plistNoDictErr || err == plistDamagedErr;
}

OSErr LoadPrefsTree(PlistTag& root) {
    root.DeleteChildren();
    if (!prefsFILE.isOpen)
        return fnOpnErr;
    const OSErr err = root.LoadFile(&prefsFILE);
    // What the reader salvaged from damaged text is used; nothing else of a
    // file that failed.
    if (err != noErr && !IsDamage(err))
        root.DeleteChildren();
    if (IsDamage(err))
        damagedOriginalKept = false;
    if (!PrefsTreeWritable(err)) {
        if (!_prefsLoaded)
            savesStopped = true;
        if (!readFailureShown) {
            readFailureShown = true;
            ReportPrefsFile(
                "The file \"^0\" could not be read, so settings cannot be saved to it."_p, err);
        }
    }
    return err;
}

OSErr SavePrefsTree(PlistTag& root) {
    if (!prefsFILE.isOpen)
        return fnOpnErr;
    if (savesStopped)
        return ioErr;
    if (!damagedOriginalKept) {
        // Without the copy the save would destroy the user's file.
        const OSErr err = KeepDamagedOriginal();
        if (err != noErr)
            return err;
        damagedOriginalKept = true;
    }
    return root.SaveFile(&prefsFILE);
}

// ---- The file ---------------------------------------------------------------------------

OSErr FindPrefsFolder(FileClass* folder) {
    folder->spec.vRefNum = 0;
    folder->spec.parID = 0;
    folder->dirID = 0;
    // The platform creates the folder when it is missing.
    const std::string path = PlatformPreferencesFolder();
    const int32_t id = path.empty() ? 0 : FSDirIDForPath(path);
    FSSpec own;
    FSCatalogInfo info;
    if (id == 0 || FSMakeSpec(id, nullptr, &own) != noErr ||
        FSGetCatalogInfo(own, &info) != noErr || !info.isFolder) {
        ErrorDialog("Unable to locate the Preferences folder."_p, "FindPrefsFolder()"_p, 0, 0);
        return fnfErr;
    }
    folder->spec.vRefNum = own.vRefNum;
    folder->spec.parID = id;
    CopyString(own.name, folder->spec.name);
    folder->dirID = id;
    folder->isOpen = 1;
    folder->isFolder = 1;
    folder->isAlias = 0;
    folder->isValid = 1;
    return noErr;
}

void OpenPrefsFile() {
    savesStopped = false;
    readFailureShown = false;
    damagedOriginalKept = true;
    Str255 fileName = {0};
    CopyString(APPL.prefsName, fileName);
    AddString(".plist"_p, fileName);
    if (!prefsFOLD.isOpen && FindPrefsFolder(&prefsFOLD) != noErr)
        return;

    prefsFILE.Init();
    // Only the name is looked up: any type and creator will do, and a link
    // is opened through to its target.
    OSErr err = FindFile(&prefsFILE, fileName, &prefsFOLD, kAnyTypeCreator, kAnyTypeCreator, 0);
    bool created = false;
    if (err == kNotFoundErr) {
        prefsNEW = 1;
        err = CreateFile(&prefsFILE, fileName, &prefsFOLD, kAnyTypeCreator, kAnyTypeCreator, 0);
        if (err != noErr) {
            if (!IsWriteProtection(err))
                ReportPrefsFile("Unable to create a new \"^0\" file."_p, err);
            return;
        }
        created = true;
    } else if (err != noErr) {
        ReportPrefsFile("The file \"^0\" could not be opened."_p, err);
        return;
    }

    err = OpenFile(&prefsFILE, 1, 1, 0);
    // A file the user may not change is read as on a locked volume.
    if (IsWriteProtection(err) || err == fLckdErr)
        err = OpenFile(&prefsFILE, 1, 0, 0);
    if (err != noErr) {
        ReportPrefsFile("The file \"^0\" could not be opened."_p, err);
        return;
    }
    if (created)
        NewPrefs();
}

void NewPrefs() {
    SetMainDefaults();
    if (APPL.onlinePane)
        NewOnlinePrefs();
    audioPREFS.New();
    APPL.NewCustomPrefs();
    SavePrefs();
}

void LoadPrefs() {
    PushFile();
    if (_prefsLoaded) {
        DebugDialog("LoadPrefs() should be called only once."_p, ""_p, 0);
        PopFile();
        return;
    }
    if (!prefsFILE.isOpen)
        OpenPrefsFile();
    if (MainAtStart())
        SetMainDefaults();
    if (prefsFILE.isOpen) {
        PrefsTree root;
        const OSErr err = LoadPrefsTree(root);
        if (IsDamage(err))
            ReportPrefsFile("The file \"^0\" is damaged.  The settings it still holds are used, "
                            "and the damaged file is kept as \"^0.plist.damaged\"."_p,
                            err);
        ReadMain(root);
        if (APPL.onlinePane)
            LoadOnlinePrefs(root);
        audioPREFS.Load(root);
        APPL.LoadCustomPrefs();
    } else {
        // Without a file the audio settings still need their defaults and
        // the device's limits before any mixer starts.
        audioPREFS.Load();
    }
    RepairMain();
    _prefsLoaded = 1;
    PopFile();
}

void SavePrefs() {
    if (!prefsFILE.isOpen)
        return;
    PrefsTree root;
    if (PrefsTreeWritable(LoadPrefsTree(root))) {
        root.NewChar("Monitor Mode", monitorMODE);
        root.NewBoolean("Full Screen", mainPREFS.fullScreen);
        root.NewBoolean("Graphics Mode", mainPREFS.graphicsMode);
        SavePrefsTree(root);
    }
    if (APPL.onlinePane)
        SaveOnlinePrefs();
    audioPREFS.Save();
    APPL.SaveCustomPrefs();
}

// ---- The online section ------------------------------------------------------------------

void LoadOnlinePrefs(PlistTag& root) {
    root.FindDictionary("Online Prefs", 1);
}

void SaveOnlinePrefs() {
    if (!prefsFILE.isOpen)
        return;
    PrefsTree root;
    if (!PrefsTreeWritable(LoadPrefsTree(root)))
        return;
    root.FindDictionary("Online Prefs", 1);
    SavePrefsTree(root);
}

void NewOnlinePrefs() {
    if (prefsFILE.isOpen)
        SaveOnlinePrefs();
}
