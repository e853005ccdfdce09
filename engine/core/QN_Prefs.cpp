// The preferences file, the display settings and the online section.
#include "engine/core/QN_Prefs.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_SaveFailures.h"
#include "engine/core/QN_TextBuffer.h"
#include "engine/platform/QN_FileIO.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_FolderProblems.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_PlatformGraphics.h"
#include "engine/platform/QN_Window.h"

MainPrefs mainPREFS;
int8_t monitorMODE;
uint8_t prefsNEW;
uint8_t prefsWARNING;
uint8_t _prefsLoaded;

namespace {

// Write-protection errors of the Mac's file system that Linux never
// answers, kept so the list of refusals stays whole.
constexpr OSErr writErr = -20;
constexpr OSErr afpAccessDenied = -5000;
constexpr OSErr afpVolLocked = -5031;

// Set when the file could not be read during the start-up load: the values
// in memory are then not the user's, and no save may replace the file.
bool savesStopped = false;
// The read failure has been reported during this run.
bool readFailureShown = false;
// A save failed and was reported: the next failures are not, until a save
// succeeds again.
bool saveFailureShown = false;

// The bytes of a file, told apart by their size and a hash.
struct Fingerprint {
    size_t size = 0;
    size_t hash = 0;
    bool operator==(const Fingerprint&) const = default;
};

Fingerprint FingerprintOf(const uint8_t* bytes, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    return {size, std::hash<std::string_view>{}(text)};
}

// What the last save of this run wrote, and what was last copied to
// "<name>.damaged": neither is copied (again) when a read finds it damaged,
// so the copy keeps the user's original.
Fingerprint ownWrite;
Fingerprint keptCopy;

// What became of the damaged file the last read found.
enum class DamageCopy {
    kept,    // "<name>.damaged" holds it
    nothing, // it was empty, or the game's own save: nothing to keep
    failed,  // the copy failed: no save may replace the file
};
DamageCopy damageCopy = DamageCopy::nothing;
OSErr damageCopyErr = noErr;
// The failure was the copy's save, not the read of the file.
bool damageCopySaveFailed = false;

// While SavePrefs runs its writers, each writer's tree is gathered here and
// the next writer reads it back instead of the file: the file is written
// once, whole, so a save cut short leaves the old file or the new one.
bool gathering = false;
PrefsTree* gathered = nullptr;

// The deepest container the game writes: a dictionary in the root. Deeper
// ones in what is salvaged from damaged text are dropped.
constexpr int kDeepestContainer = 1;
// Each container salvaged from damaged text keeps at most this many
// children, so that with the keys the writers add the file the game writes
// reads back whole.
constexpr uint32_t kSalvagedChildren = kMaxPlistChildren - 1024;

// A refusal to write: the run goes on without the file (or read-only).
// permErr is how Linux refuses a user access to a folder or file.
bool IsWriteProtection(OSErr err) {
    return err == wPrErr || err == wrPermErr || err == writErr || err == vLckdErr ||
           err == afpVolLocked || err == afpAccessDenied || err == permErr;
}

bool IsDamage(OSErr err);

// The line that says why the damaged file's copy failed: a failed save of
// the copy names the copy (or its folder) as a save names its file.
void DamageCopyFailureLine(StringPtr why) {
    if (!damageCopySaveFailed) {
        RefusalLine(prefsFILE.spec, damageCopyErr, why);
        return;
    }
    FSSpec copy = prefsFILE.spec;
    AddString(".damaged"_p, copy.name);
    SaveFailureLine(copy, damageCopyErr, why);
}

// A report about the file, "^0" in the message naming it without ".plist",
// followed by a line that names the file and says why: for a failed save,
// why the write failed, not what the file holds. Never fatal: the file is
// the user's.
void ReportPrefsFile(ConstStringPtr message, OSErr err, bool saving = false) {
    Str255 why;
    if (saving)
        SaveFailureLine(prefsFILE.spec, err, why);
    else
        RefusalLine(prefsFILE.spec, IsDamage(err) ? mapReadErr : err, why);
    ErrorDialogWhenSeen(message, why, APPL.prefsName);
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

// Copies the damaged file as it is now to "<name>.damaged" beside it,
// replacing an older copy: the user keeps what the reader could not make
// sense of. An empty file holds nothing to keep; the game's own save is not
// the user's original, and one already kept is not copied again.
void KeepDamagedOriginal() {
    damageCopy = DamageCopy::failed;
    damageCopySaveFailed = false;
    std::vector<uint8_t> bytes;
    damageCopyErr = prefsFILE.ReadDataFork(&bytes);
    if (damageCopyErr != noErr)
        return;
    const Fingerprint file = FingerprintOf(bytes.data(), bytes.size());
    if (bytes.empty() || file == ownWrite) {
        damageCopy = DamageCopy::nothing;
        return;
    }
    if (file == keptCopy) {
        damageCopy = DamageCopy::kept;
        return;
    }
    std::string path;
    damageCopyErr = FSSpecToPath(prefsFILE.spec, &path);
    if (damageCopyErr == noErr) {
        damageCopyErr = WriteFileAtomically(path + ".damaged", bytes.data(), bytes.size());
        damageCopySaveFailed = damageCopyErr != noErr;
    }
    if (damageCopyErr != noErr)
        return;
    keptCopy = file;
    damageCopy = DamageCopy::kept;
}

// Exact equality of two length-prefixed texts, as the tree matches keys.
bool SameText(ConstStringPtr a, ConstStringPtr b) {
    return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

bool IsContainerTag(const PlistTag* node) {
    return EqualStr(node->type, "dict") || EqualStr(node->type, "array");
}

// Drops from a salvaged tree the containers deeper than the game writes
// and the children past kSalvagedChildren, closing up each list once.
void PruneSalvaged(PlistTag* node, int depth) {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < node->child.Size(); ++i) {
        PlistTag* child = node->child[i];
        if (kept >= kSalvagedChildren || (IsContainerTag(child) && depth >= kDeepestContainer)) {
            child->parent = nullptr;
            child->DeleteChildren();
            delete child;
            continue;
        }
        PruneSalvaged(child, depth + 1);
        node->child[kept++] = child;
    }
    if (kept != node->child.Size())
        node->child.Resize(kept);
}

// The size of the file in bytes; fsDataTooBigErr past kMaxPrefsFileSize. A
// size that cannot be learnt is left to the read.
// The prefs file's size in bytes; false when it cannot be asked.
bool PrefsFileSize(uintmax_t* size) {
    std::string path;
    if (FSSpecToPath(prefsFILE.spec, &path) != noErr)
        return false;
    std::error_code error;
    *size = std::filesystem::file_size(path, error);
    return !error;
}

OSErr CheckPrefsSize() {
    uintmax_t size = 0;
    return PrefsFileSize(&size) && size > kMaxPrefsFileSize ? fsDataTooBigErr : noErr;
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
    if (gathered) {
        gathered->CopyTo(&root);
        return noErr;
    }
    OSErr err = CheckPrefsSize();
    if (err == noErr)
        err = root.LoadFile(&prefsFILE);
    // What the reader salvaged from damaged text is used; nothing else of a
    // file that failed.
    if (err != noErr && !IsDamage(err))
        root.DeleteChildren();
    damageCopy = DamageCopy::nothing;
    if (IsDamage(err)) {
        KeepDamagedOriginal();
        PruneSalvaged(&root, 0);
    }
    if (!PrefsTreeWritable(err)) {
        if (!_prefsLoaded)
            savesStopped = true;
        if (!readFailureShown) {
            readFailureShown = true;
            if (err == fsDataTooBigErr)
                ReportPrefsFile("The file \"^0\" is larger than 4 MB, far more than settings take, "
                                "so it is not read and settings cannot be saved to it."_p,
                                err);
            else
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
    // Without the copy the save would destroy the user's file.
    if (damageCopy == DamageCopy::failed)
        return damageCopyErr;
    if (gathering) {
        if (!gathered)
            gathered = new PrefsTree;
        gathered->DeleteChildren();
        root.CopyTo(gathered);
        return noErr;
    }
    TextBuffer text;
    root.SaveBuffer(&text);
    const OSErr err = text.SaveFile(&prefsFILE);
    if (err == noErr)
        ownWrite =
            FingerprintOf(reinterpret_cast<const uint8_t*>(text.Start()), size_t(text.DataSize()));
    // A save refused for lack of space or rights is said (the old file
    // stays as it was), once until a save succeeds again.
    if (err != noErr && !saveFailureShown)
        ReportPrefsFile("The file \"^0\" could not be saved."_p, err, true);
    saveFailureShown = err != noErr;
    return err;
}

PlistTag* ClaimPrefsKey(PlistTag* dict, const char* type, const char* key) {
    Str31 t;
    Str31 k;
    CToPStr(type, t);
    CToPStr(key, k);
    auto underKey = [&](const PlistTag* child) { return SameText(child->name, k); };
    // The child that stays: the first of the type, else the first of all;
    // it takes the first one's place.
    uint32_t first = dict->child.Size();
    PlistTag* keeper = nullptr;
    for (uint32_t i = 0; i < dict->child.Size(); ++i) {
        PlistTag* child = dict->child[i];
        if (!underKey(child))
            continue;
        if (first == dict->child.Size())
            first = i;
        if (SameText(child->type, t)) {
            keeper = child;
            break;
        }
    }
    if (first == dict->child.Size())
        return nullptr;
    if (!keeper)
        keeper = dict->child[first];
    // One pass closes up the list; nothing is written past the child read.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < dict->child.Size(); ++i) {
        PlistTag* child = dict->child[i];
        if (i == first)
            dict->child[kept++] = keeper;
        else if (!underKey(child))
            dict->child[kept++] = child;
        if (underKey(child) && child != keeper) {
            child->parent = nullptr;
            child->DeleteChildren();
            delete child;
        }
    }
    if (kept != dict->child.Size())
        dict->child.Resize(kept);
    if (!SameText(keeper->type, t)) {
        keeper->DeleteChildren();
        keeper->Init();
        keeper->parent = dict;
        CopyString(t, keeper->type);
        CopyString(k, keeper->name);
    }
    return keeper;
}

PlistTag* PrefsDictionary(PlistTag* dict, const char* key) {
    ClaimPrefsKey(dict, "dict", key);
    return dict->FindDictionary(key, 1);
}

void SetPrefsNumber(PlistTag* dict, const char* key, int32_t n) {
    ClaimPrefsKey(dict, "integer", key);
    dict->SetNumber(key, n);
}

void SetPrefsBoolean(PlistTag* dict, const char* key, unsigned char flag) {
    ClaimPrefsKey(dict, "boolean", key);
    dict->SetBoolean(key, flag);
}

void SetPrefsString(PlistTag* dict, const char* key, const char* text) {
    ClaimPrefsKey(dict, "string", key);
    dict->SetString(key, text);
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
        // The line says which folder is in the way and why.
        std::string problem = PlatformPreferencesFolderProblem();
        if (problem.empty())
            problem = "\"" + path + "\": it cannot be used";
        Str255 why;
        CToPStr(Utf8ToMacRoman(problem).c_str(), why);
        ErrorDialogWhenSeen("Unable to locate the Preferences folder."_p, why, APPL.prefsName);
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

namespace {

// The text of a property list without settings, as a new file holds it
// until its defaults are saved.
std::vector<uint8_t> EmptyPrefsText() {
    PrefsTree root;
    TextBuffer text;
    root.SaveBuffer(&text);
    const auto* start = reinterpret_cast<const uint8_t*>(text.Start());
    return std::vector<uint8_t>(start, start + text.DataSize());
}

// Whether the item is a link, or a chain of links, that leads to nothing:
// a dotfiles layout whose file is not made yet.
bool LinkToNothing(const FSSpec& spec) {
    return FSCheckContainer(spec) == brokenLinkErr;
}

// The new file, holding a property list without settings: it is made whole
// under its name or not at all, so a start cut short (a full disk, a kill)
// never leaves an empty or half-written file that a later start would take
// for the user's damaged one. Where the name is a link to nothing, the file
// the link names is made, as a save makes it, and the link stays;
// brokenLinkErr when that file's folder is missing.
OSErr CreateEmptyPrefsFile(ConstStringPtr fileName) {
    FSSpec spec;
    std::string path;
    OSErr err = FSMakeSpec(prefsFOLD.dirID, fileName, &spec);
    const bool link = err == noErr && LinkToNothing(spec);
    if (err == noErr && !link)
        return dupFNErr;
    if (err == noErr || err == fnfErr)
        err = FSSpecToPath(spec, &path);
    if (err == noErr && link) {
        err = CheckFileSave(path);
        path = SavedFilePath(path);
    }
    if (err != noErr)
        return err;
    const std::vector<uint8_t> text = EmptyPrefsText();
    return WriteNewFileAtomically(path, text.data(), text.size());
}

// A file the game made whose defaults were never saved (the start that
// made it was cut short): it is still new.
bool NeverFilled() {
    // Only a file of the empty list's size is read: the user's file, of any
    // size, is read once, by the load.
    const std::vector<uint8_t> empty = EmptyPrefsText();
    uintmax_t size = 0;
    if (!PrefsFileSize(&size) || size != empty.size())
        return false;
    std::vector<uint8_t> bytes;
    return prefsFILE.ReadDataFork(&bytes) == noErr && bytes == empty;
}

} // namespace

void OpenPrefsFile() {
    savesStopped = false;
    readFailureShown = false;
    saveFailureShown = false;
    ownWrite = keptCopy = Fingerprint{};
    damageCopy = DamageCopy::nothing;
    Str255 fileName = {0};
    CopyString(APPL.prefsName, fileName);
    AddString(".plist"_p, fileName);
    if (!prefsFOLD.isOpen && FindPrefsFolder(&prefsFOLD) != noErr)
        return;

    prefsFILE.Init();
    // Only the name is looked up: any type and creator will do, and a link
    // is opened through to its target.
    OSErr err = FindFile(&prefsFILE, fileName, &prefsFOLD, kAnyTypeCreator, kAnyTypeCreator, 0);
    // A link to nothing stands where the file will be: it is made as a
    // missing file is.
    if (err == noErr && LinkToNothing(prefsFILE.spec))
        err = kNotFoundErr;
    bool created = false;
    if (err == kNotFoundErr) {
        prefsNEW = 1;
        err = CreateEmptyPrefsFile(fileName);
        created = err == noErr;
        // Made by another copy of the program meanwhile: used as it is.
        if (err == dupFNErr)
            err = noErr;
        if (err != noErr) {
            prefsFILE.spec = FSSpec{prefsFOLD.spec.vRefNum, prefsFOLD.dirID, {0}};
            CopyString(fileName, prefsFILE.spec.name);
            if (!IsWriteProtection(err))
                ReportPrefsFile("Unable to create a new \"^0\" file."_p, err, true);
            return;
        }
        err = FindFile(&prefsFILE, fileName, &prefsFOLD, kAnyTypeCreator, kAnyTypeCreator, 0);
    }
    if (err != noErr) {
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
    if (!created && NeverFilled()) {
        prefsNEW = 1;
        created = true;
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
        if (IsDamage(err) && damageCopy == DamageCopy::kept)
            ReportPrefsFile("The file \"^0\" is damaged.  The settings it still holds are used, "
                            "and the damaged file is kept as \"^0.plist.damaged\"."_p,
                            err);
        else if (IsDamage(err) && damageCopy == DamageCopy::failed) {
            Str255 why;
            DamageCopyFailureLine(why);
            ErrorDialogWhenSeen(
                "The file \"^0\" is damaged.  The settings it still holds are used, "
                "but it could not be kept aside, so settings cannot be saved to it."_p,
                why, APPL.prefsName);
        } else if (IsDamage(err))
            ReportPrefsFile("The file \"^0\" is damaged.  The settings it still holds are used."_p,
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

namespace {

// Each writer of the file's keys reads the file's tree, sets its keys and
// saves the tree.
void SaveEveryWritersKeys() {
    PrefsTree root;
    if (PrefsTreeWritable(LoadPrefsTree(root))) {
        SetPrefsNumber(&root, "Monitor Mode", monitorMODE);
        SetPrefsBoolean(&root, "Full Screen", mainPREFS.fullScreen);
        SetPrefsBoolean(&root, "Graphics Mode", mainPREFS.graphicsMode);
        SavePrefsTree(root);
    }
    if (APPL.onlinePane)
        SaveOnlinePrefs();
    audioPREFS.Save();
    APPL.SaveCustomPrefs();
}

} // namespace

void SavePrefs() {
    if (!prefsFILE.isOpen)
        return;
    gathering = true;
    SaveEveryWritersKeys();
    gathering = false;
    if (gathered) {
        SavePrefsTree(*gathered);
        delete gathered;
        gathered = nullptr;
    }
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
    PrefsDictionary(&root, "Online Prefs");
    SavePrefsTree(root);
}

void NewOnlinePrefs() {
    if (prefsFILE.isOpen)
        SaveOnlinePrefs();
}
