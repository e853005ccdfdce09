#include "game/shell/GH3_DemoFiles.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/QN_Demo.h"
#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_Screens.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Crypt.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_PLISTs.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_SaveFailures.h"
#include "engine/core/QN_StrClasses.h"
#include "engine/core/QN_TextBuffer.h"
#include "engine/graphics/QN_Present.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_FileIO.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_Memory.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_GameClock.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_HeroRecords.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Prefs.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_Fades.h"
#include "game/shell/GH3_GameScreens.h"
#include "game/shell/GH3_HeroRoster.h"
#include "game/world/GH3_CustomLevelFiles.h"
#include "game/world/GH3_RoomEntry.h"

DemoInfo demoINFO;
FileClass demoFOLD;
FileClass demoFILE;
uint8_t demoCUSTOM = 0;
uint8_t samplesCOPIED = 0;

namespace {

constexpr ConstStringPtr kDemoFolderName = "GH3 Demos"_p;
// The name the name dialog proposes first, and a kept recording's.
constexpr ConstStringPtr kProposedDemoName = "New Demo"_p;
constexpr ConstStringPtr kHeroDataName = "Hero Data"_p;
constexpr ConstStringPtr kHeroPrefsName = "Hero Prefs"_p;
constexpr int16_t kInfoID = 128;
constexpr int16_t kStreamID = 128;
constexpr int16_t kHeroDataID = 128;
constexpr int16_t kHeroPrefsID = 129;
// The key of the demo information that says whether the recording started
// in a room of a custom levels file (true) or of the built-in one (false).
// Demos recorded before it was kept lack it.
constexpr const char* kCustomLevelKey = "Custom Level";
constexpr OSType kCustomLevelsType = FourCC("CUST");
constexpr OSType kCustomLevelsCreator = FourCC("GH3E");
// The name dialog asks again after a taken name; a script that keeps giving
// one (a headless run left to its defaults) gives up instead of asking for
// ever.
constexpr int kNameAttempts = 32;

// The hero's two resources as they stood when the recording started: the
// game may save the profile while it is recorded, and the demo must start
// from where the recording did.
struct HeroCopy {
    std::vector<uint8_t> data;
    std::vector<uint8_t> prefs;
    bool hasData = false;
    bool hasPrefs = false;
    bool taken = false;
} heroCOPY;

bool ReadResource(OSType type, ConstStringPtr name, std::vector<uint8_t>* out) {
    void* block = nullptr;
    dataPARAMS.reportErrors = 0;
    dataPARAMS.searchAllFiles = 0;
    const OSErr err = LoadData_Name(&block, type, name);
    if (err != noErr || !block)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(block);
    out->assign(bytes, bytes + GetPtrSize(static_cast<Ptr>(block)));
    DisposeData(&block);
    return true;
}

// A record's text as a profile stores it: scrambled.
std::vector<uint8_t> StoredBytes(TextBuffer* text) {
    const int32_t size = text->DataSize();
    std::vector<uint8_t> bytes(size_t(size > 0 ? size : 0));
    if (size > 0)
        std::memcpy(bytes.data(), text->Start(), bytes.size());
    CryptData(reinterpret_cast<char*>(bytes.data()), int32_t(bytes.size()), optionsCryptKEY);
    return bytes;
}

void TakeHeroCopy() {
    heroCOPY = HeroCopy();
    heroCOPY.taken = true;
    if (!heroFILE.isOpen) {
        // A temporary hero, or one held in memory, has no file: his records
        // are made as his file would hold them, so that the playback starts
        // the same hero (his skill above all), and nothing failed to be read.
        if (heroFILE.temporary || heroFILE.inMemory) {
            TextBuffer data, prefs;
            HeroDataText(heroFILE, &data);
            HeroPrefsText(heroFILE, &prefs);
            heroCOPY.data = StoredBytes(&data);
            heroCOPY.prefs = StoredBytes(&prefs);
            heroCOPY.hasData = heroCOPY.hasPrefs = true;
        }
        return;
    }
    PushFile();
    if (SwitchFile(&heroFILE) == noErr) {
        heroCOPY.hasData = ReadResource(kHeroDataType, kHeroDataName, &heroCOPY.data);
        heroCOPY.hasPrefs = ReadResource(kHeroDataType, kHeroPrefsName, &heroCOPY.prefs);
    }
    PopFile();
}

OSErr WriteBlock(const std::vector<uint8_t>& bytes, OSType type, int16_t id, ConstStringPtr name) {
    void* block = NewPtr(bytes.empty() ? 1 : int32_t(bytes.size()));
    if (!block)
        return memFullErr;
    if (!bytes.empty())
        std::memcpy(block, bytes.data(), bytes.size());
    dataPARAMS.saveSize = uint32_t(bytes.size());
    const OSErr err = SaveData_ID(&block, type, id, name);
    DisposePtr(static_cast<Ptr>(block));
    return err;
}

// The 'demx' tree of the current resource file; false without one. A
// damaged text gives what was read before the damage.
bool ReadInfoTree(PlistTag* tree) {
    TextBuffer text;
    dataPARAMS.reportErrors = 0;
    dataPARAMS.searchAllFiles = 0;
    if (text.LoadData_ID(kDemoInfoType, kInfoID) != noErr)
        return false;
    text.CryptData(optionsCryptKEY);
    tree->LoadBuffer(&text);
    return true;
}

int8_t Clamp(int32_t value, int32_t high) {
    const int32_t low8 = int8_t(value & 0xFF);
    return int8_t(low8 < 0 ? 0 : (low8 > high ? high : low8));
}

void TakeLevelName(PlistTag* tree) {
    Str255 name = {0};
    if (tree->GetString("Level Name", name, 0))
        CopyString(name, demoINFO.levelName);
}

void ReadVersionByte(PlistTag* version, const char* key, uint8_t* out) {
    int32_t value = 0;
    if (version->GetNumber(key, &value, 0))
        *out = uint8_t(value);
}

int32_t DemoFolderID() {
    return demoFOLD.dirID ? demoFOLD.dirID : GetSubDirectory(&demoFOLD);
}

// The line that says why a save of the demo of that name failed.
void DemoSaveFailureLine(ConstStringPtr name, OSErr err, StringPtr line) {
    FSSpec spec = {demoFOLD.spec.vRefNum, DemoFolderID(), {0}};
    CopyString(name, spec.name);
    SaveFailureLine(spec, err, line);
}

// The data folder's sample demos that the demo folder lacks, once a
// start: a start that could not copy one (a full disk, the program ended
// part-way) does not lose it for good. Each is written whole or not at
// all; one that cannot be written is left out, and the player told. An
// item of the sample's name, whatever it is, is the user's and stays.
void CopySampleDemos() {
    std::string from;
    std::string to;
    if (homeFOLD.GetPath(&from) != noErr || demoFOLD.GetPath(&to) != noErr)
        return;
    std::error_code ec;
    const std::filesystem::path samples = std::filesystem::path(from) / "GH3 Demos";
    if (!std::filesystem::is_directory(samples, ec))
        return;
    for (const auto& entry : std::filesystem::directory_iterator(samples, ec)) {
        const std::filesystem::path copy = std::filesystem::path(to) / entry.path().filename();
        if (IsSaveTemporaryName(entry.path().filename().string()) || !entry.is_regular_file(ec) ||
            std::filesystem::symlink_status(copy, ec).type() !=
                std::filesystem::file_type::not_found)
            continue;
        std::vector<uint8_t> bytes;
        OSErr err = ReadWholeFile(entry.path().string(), bytes);
        // An item that took the name since the look above is the user's too.
        if (err == noErr)
            err = WriteNewFileAtomically(copy.string(), bytes.data(), bytes.size());
        if (err != noErr && err != dupFNErr) {
            Str255 name, line;
            CToPStr(Utf8ToMacRoman(entry.path().filename().string()).c_str(), name);
            DemoSaveFailureLine(name, err, line);
            // The player recorded nothing: it is the game's sample that is
            // missing from his folder.
            AlertDialog("The sample demo could not be copied to the \"GH3 Demos\" folder."_p, line,
                        "OK"_p);
        }
    }
}

// The fields of a 'demx' tree; absent keys leave theirs.
void ReadInfo(PlistTag* tree) {
    TakeLevelName(tree);
    Str255 hero = {0};
    if (tree->GetString("Hero Name", hero, 0))
        CopyString(hero, heroFILE.spec.name);
    int32_t value = 0;
    if (tree->GetNumber("Hour", &value, 0))
        demoINFO.hour = Clamp(value, 23);
    if (tree->GetNumber("Minute", &value, 0))
        demoINFO.minute = Clamp(value, 59);
    if (tree->GetNumber("Second", &value, 0))
        demoINFO.second = Clamp(value, 59);
    if (PlistTag* version = tree->FindDictionary("Version", 0)) {
        ReadVersionByte(version, "Major Rev", &demoINFO.version.majorRev);
        ReadVersionByte(version, "Minor Rev", &demoINFO.version.minorAndBugRev);
        ReadVersionByte(version, "Stage", &demoINFO.version.stage);
        ReadVersionByte(version, "Non Release", &demoINFO.version.nonRelRev);
    }
    if (tree->GetNumber("Input Version", &value, 0))
        demoINFO.inputVersion = value;
    unsigned char flag = 0;
    if (tree->GetBoolean("Christmas", &flag, 0))
        demoINFO.christmas = flag ? 1 : 0;
    flag = 0;
    if (tree->GetBoolean("Halloween", &flag, 0))
        demoINFO.halloween = flag ? 1 : 0;
}

// A refusal of a recording, a save or a list, and why, as a sentence under
// it: the alert is made only as tall as its two texts need (it grows to
// them).
void RefusalAlert(ConstStringPtr message, ConstStringPtr why) {
    // Base height of the alert less this: less than any two texts take.
    constexpr int16_t kGrownToItsTexts = -60;
    Str255 sentence;
    CopyString(why, sentence);
    if (sentence[0] != 0 && sentence[sentence[0]] != '.')
        AddCharToString('.', sentence);
    dlogPARAMS.extraHeight = kGrownToItsTexts;
    AlertDialog(message, sentence, "OK"_p);
    // The alert resets it; a report taken by a hook in its place does not.
    dlogPARAMS.extraHeight = 0;
}

void RefuseDemo(ConstStringPtr message, ConstStringPtr second) {
    ParamText_(demoFILE.spec.name, ""_p, ""_p, ""_p);
    AlertDialog(message, second, "OK"_p);
}

} // namespace

void OpenDemoFolder() {
    if (GetNewFolderTellingOnce(&demoFOLD, kDemoFolderName) != noErr) {
        demoFOLD.Init();
        return;
    }
    if (!samplesCOPIED) {
        samplesCOPIED = 1;
        CopySampleDemos();
    }
}

bool DemoFolderOrTell(ConstStringPtr refusal) {
    FSCatalogInfo there = {};
    if (demoFOLD.isFolder && FSGetCatalogInfo(demoFOLD.spec, &there) == noErr && there.isFolder)
        return true;
    Str255 why;
    if (SeekUserFolder(&demoFOLD, kDemoFolderName, why) == noErr)
        return true;
    demoFOLD.Init();
    RefusalAlert(refusal, why);
    return false;
}

OSErr UseDemoFolder(const FSSpec& folder) {
    demoFOLD.Init();
    demoFOLD.spec = folder;
    const OSErr err = demoFOLD.GetInfo();
    return err == noErr && !demoFOLD.isFolder ? dirNFErr : err;
}

namespace {

// The demo folder is found again for a save: the one in use while it is
// still there. Without one the recording cannot be kept, and the player is
// told why rather than losing it unseen.
bool FindDemoFolderAgain() {
    return DemoFolderOrTell("The demo could not be saved: there is no \"GH3 Demos\" folder."_p);
}

// A new demo file of that name in the demo folder, open and current. It is
// built in memory and reaches the folder whole, in one step, when it is
// closed: a save cut short leaves no part of it.
OSErr CreateDemoFile(FileClass* file, ConstStringPtr name) {
    return CreateFileForSave(file, name, APPL.creator, kDemoFileType, demoFOLD.spec.vRefNum,
                             DemoFolderID());
}

// Whether what holds the name in the folder is a demo, as the demo list
// would show it: the player is told who took a demo's name.
bool DemoHoldsName(int32_t folderID, ConstStringPtr name) {
    FileClass item;
    return FSMakeSpec(folderID, name, &item.spec) == noErr && FileOfType(&item, kDemoFileType, 0);
}

// Closes the new demo file, which writes it. Its name was free when the
// file was made, but another program may have taken it since (two copies
// of the game that one logout ends both keep "New Demo"): the demo then
// takes the first free of base, "base 2", "base 3"…, and the player is told
// which, and whether a demo or something else took the name.
OSErr CloseDemoFile(FileClass* file, ConstStringPtr base) {
    Str63 asked;
    CopyString(file->spec.name, asked);
    OSErr err = CloseFile(file);
    for (int attempt = 0; err == dupFNErr && attempt < kNameAttempts; ++attempt) {
        Str255 name;
        CopyString(base, name);
        FreeDemoName(name);
        err = RenameFileForSave(file, name);
        if (err == noErr)
            err = CloseFile(file);
    }
    if (err == noErr && !EqualStr(asked, file->spec.name, true, true)) {
        ParamText_(asked, file->spec.name, ""_p, ""_p);
        const ConstStringPtr message =
            DemoHoldsName(file->spec.parID, asked)
                ? "The demo was saved as \"^1\": another demo took the name \"^0\" meanwhile."_p
                : "The demo was saved as \"^1\": another program took the name \"^0\" "
                  "meanwhile."_p;
        AlertDialog(message, ""_p, "OK"_p);
    }
    return err;
}

// The stopped recording and its information into the new file, which is
// then closed (its write, under a name numbered from base when its own was
// taken meanwhile); a demo that cannot be saved whole is told and leaves no
// file behind. True when it was saved, under the name the file then holds.
bool WriteDemo(FileClass* file, ConstStringPtr base) {
    const OSErr err = mainDEMO.Save(""_p);
    const OSErr infoErr = err == noErr ? SaveDemoInfo() : noErr;
    // The file is written out as it closes: a failure there is a failed
    // save too.
    const OSErr closeErr = err == noErr && infoErr == noErr ? CloseDemoFile(file, base) : noErr;
    const OSErr told = err != noErr ? err : closeErr;
    if (err != noErr || infoErr != noErr || closeErr != noErr)
        DiscardNewFile(file);
    if (told != noErr) {
        Str255 why;
        SaveFailureLine(file->spec, told, why);
        AlertDialog("The demo could not be saved."_p, why, "OK"_p);
    }
    return err == noErr && infoErr == noErr && closeErr == noErr;
}

} // namespace

uint8_t NewDemoFile(FileClass* file) {
    if (!FindDemoFolderAgain()) {
        mainDEMO.Stop();
        return 0;
    }
    Str255 name;
    CopyString(kProposedDemoName, name);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        dlogPARAMS.charLimit = 1;
        if (InputDialog("Save demo as:"_p, name, nullptr) != kCommandOK)
            break;
        if (name[0] == 0)
            continue;
        name[0] = uint8_t(name[0] > 31 ? 31 : name[0]);
        // A name no file can have is refused before a file is tried, and the
        // dialog proposes the nearest name one can.
        if (const char* why = FSNameRefusal(name)) {
            ParamText_(name, ""_p, ""_p, ""_p);
            Beep();
            AlertDialog("The name \"^0\" cannot be used for a demo file."_p, PStr(why), "OK"_p);
            Str63 safe;
            FSSafeName(name, safe);
            CopyString(safe, name);
            continue;
        }
        const OSErr err = CreateDemoFile(file, name);
        if (err == dupFNErr) {
            ParamText_(name, ""_p, ""_p, ""_p);
            Beep();
            AlertDialog("A demo file named \"^0\" already exists.  Please use a different name."_p,
                        ""_p, "OK"_p);
            continue;
        }
        if (err != noErr) {
            Str255 why;
            DemoSaveFailureLine(name, err, why);
            AlertDialog("An error occured while trying to create the new demo file."_p, why,
                        "OK"_p);
            break;
        }
        return 1;
    }
    mainDEMO.Stop();
    return 0;
}

void FreeDemoName(StringPtr name) {
    const int32_t folder = demoFOLD.dirID;
    Str255 candidate;
    CopyString(name, candidate);
    candidate[0] = uint8_t(candidate[0] > 31 ? 31 : candidate[0]);
    for (uint32_t number = 2;; ++number) {
        FSSpec spec;
        const OSErr err = FSMakeSpec(folder, candidate, &spec);
        if (err != noErr) {
            if (err == fnfErr)
                CopyString(candidate, name);
            return;
        }
        const std::string suffix = " " + std::to_string(number);
        const size_t kept = std::min<size_t>(name[0], 31 - suffix.size());
        candidate[0] = uint8_t(kept + suffix.size());
        std::memcpy(candidate + 1, name + 1, kept);
        std::memcpy(candidate + 1 + kept, suffix.data(), suffix.size());
    }
}

uint8_t SaveDemo() {
    EnableAllEvents();
    // A quit (a signal, or the window's close made as the recording began)
    // leaves no one to answer the name dialog, which it ends as cancelled:
    // the recording is kept under a free name, and the player told at the
    // next start.
    if (PlatformQuitAsked()) {
        Str255 name;
        CopyString(kProposedDemoName, name);
        const uint8_t saved = SaveDemoAs(name);
        if (saved)
            CopyString(name, keptDEMO);
        return saved;
    }
    PushFile();
    FileClass file;
    bool saved = false;
    if (NewDemoFile(&file)) {
        Str63 typed;
        CopyString(file.spec.name, typed);
        saved = WriteDemo(&file, typed);
    }
    PopFile();
    return saved ? 1 : 0;
}

uint8_t SaveDemoAs(StringPtr name) {
    mainDEMO.Stop();
    if (!FindDemoFolderAgain())
        return 0;
    name[0] = uint8_t(name[0] > 31 ? 31 : name[0]);
    Str63 safe;
    FSSafeName(name, safe);
    CopyString(safe, name);
    FreeDemoName(name);
    PushFile();
    FileClass file;
    const OSErr err = CreateDemoFile(&file, name);
    if (err != noErr) {
        Str255 why;
        DemoSaveFailureLine(name, err, why);
        AlertDialog("An error occured while trying to create the new demo file."_p, why, "OK"_p);
    }
    const bool saved = err == noErr && WriteDemo(&file, safe);
    if (saved)
        CopyString(file.spec.name, name);
    PopFile();
    return saved ? 1 : 0;
}

OSErr SaveDemoInfo() {
    demoINFO.version = NumVersion{1, 16, 128, 0};
    demoINFO.inputVersion = kDemoInputVersion;
    PlistTag tree;
    tree.SetString("Level Name", Str(demoINFO.levelName));
    tree.SetString("Hero Name", Str(heroFILE.spec.name));
    tree.SetNumber("Hour", demoINFO.hour);
    tree.SetNumber("Minute", demoINFO.minute);
    tree.SetNumber("Second", demoINFO.second);
    PlistTag* version = tree.NewDictionary("Version");
    version->SetNumber("Major Rev", demoINFO.version.majorRev);
    version->SetNumber("Minor Rev", demoINFO.version.minorAndBugRev);
    version->SetNumber("Stage", demoINFO.version.stage);
    version->SetNumber("Non Release", demoINFO.version.nonRelRev);
    tree.SetNumber("Input Version", demoINFO.inputVersion);
    tree.SetBoolean("Christmas", demoINFO.christmas);
    tree.SetBoolean("Halloween", demoINFO.halloween);
    tree.SetBoolean(kCustomLevelKey, demoCUSTOM);
    TextBuffer text;
    tree.SaveBuffer(&text);
    tree.DeleteChildren();
    OSErr err = WriteBlock(StoredBytes(&text), kDemoInfoType, kInfoID, ""_p);

    if (!heroCOPY.taken)
        TakeHeroCopy();
    if (!heroCOPY.hasData)
        AlertDialog("SaveDemo:  Couldn't get hero data."_p, ""_p, "OK"_p);
    else if (err == noErr)
        err = WriteBlock(heroCOPY.data, kHeroDataType, kHeroDataID, kHeroDataName);
    if (!heroCOPY.hasPrefs)
        AlertDialog("SaveDemo:  Couldn't get hero prefs."_p, ""_p, "OK"_p);
    else if (err == noErr)
        err = WriteBlock(heroCOPY.prefs, kHeroDataType, kHeroPrefsID, kHeroPrefsName);
    heroCOPY = HeroCopy();
    if (err != noErr) {
        Str255 why;
        SaveFailureLine(GetCurFile()->spec, err, why);
        AlertDialog("The demo could not be saved."_p, why, "OK"_p);
    }
    return err;
}

bool FileOfType(FileClass* item, OSType type, OSType creator) {
    FSCatalogInfo info = {};
    if (FSGetCatalogInfo(item->spec, &info) != noErr || info.isFolder || info.type != type ||
        (creator != 0 && info.creator != creator))
        return false;
    item->finderInfo.fdType = info.type;
    item->finderInfo.fdCreator = info.creator;
    return true;
}

uint8_t OpenDemoFile(ConstStringPtr name) {
    FolderIterator folder;
    if (!demoFOLD.isFolder || folder.Init(&demoFOLD) != noErr)
        return 0;
    FileClass item;
    while (folder.Next(&item) == noErr) {
        if (!EqualStr(item.spec.name, name, true, true))
            continue;
        // Only a readable file of the demo type: anything else is passed by.
        if (!FileOfType(&item, kDemoFileType, 0))
            continue;
        CloseFile(&demoFILE);
        demoFILE = item;
        PushFile();
        const OSErr err = OpenFile(&demoFILE, 0, 1, 0);
        PopFile();
        if (err != noErr) {
            Str255 why;
            RefusalLine(demoFILE.spec, err, why);
            demoFILE.Init();
            AlertDialog("An error occured while trying to open the demo file."_p, why, "OK"_p);
            return 0;
        }
        CopyString(name, demoINFO.name);
        return 1;
    }
    return 0;
}

void LoadDemoInfo() {
    demoINFO.inputVersion = 0;
    demoINFO.christmas = 0;
    demoINFO.halloween = 0;
    PlistTag tree;
    if (!ReadInfoTree(&tree))
        return;
    ReadInfo(&tree);
    tree.DeleteChildren();
}

namespace {

bool CurrentFileHasRoom(ConstStringPtr name) {
    void* block = nullptr;
    dataPARAMS.reportErrors = 0;
    dataPARAMS.searchAllFiles = 0;
    const OSErr err = LoadData_Name(&block, kLevelType, name);
    DisposeData(&block);
    return err == noErr;
}

} // namespace

OSErr OpenCustomLevelsHolding(ConstStringPtr room) {
    CloseFile(&levelsFILE);
    levelsFILE.Init();
    FolderIterator folder;
    OSErr err = levelsFOLD.isFolder ? folder.Init(&levelsFOLD) : OSErr(dirNFErr);
    if (err != noErr)
        return err;
    while (folder.Next(&levelsFILE) == noErr) {
        // A custom levels file is the user's: one that cannot be read is
        // passed by, not the end of the program.
        if (!FileOfType(&levelsFILE, kCustomLevelsType, kCustomLevelsCreator))
            continue;
        if (OpenFile(&levelsFILE, 0, 0, 0) != noErr)
            continue;
        SwitchFile(&levelsFILE);
        if (CurrentFileHasRoom(room))
            return noErr;
        CloseFile(&levelsFILE);
    }
    levelsFILE.Init();
    return resNotFound;
}

OSErr FindRoomNamed(ConstStringPtr room, bool customOnly, uint8_t* custom) {
    *custom = 0;
    SwitchFile(&gh3LevelsFILE);
    if (!customOnly && CurrentFileHasRoom(room))
        return noErr;
    const OSErr err = OpenCustomLevelsHolding(room);
    if (err == noErr)
        *custom = 1;
    return err;
}

uint8_t DemoLevelPresent() {
    demoCUSTOM = 0;
    // The name is the demo's own: one it lacks is not the last demo's.
    demoINFO.levelName[0] = 0;
    // A demo recorded in a custom room says so, and its room is looked for
    // in the custom levels files alone: a custom room may share its name
    // with a built-in one. Any other demo's room is looked for in the
    // built-in file first, then in the custom ones.
    unsigned char custom = 0;
    PushFile();
    PlistTag tree;
    if (SwitchFile(&demoFILE) == noErr && ReadInfoTree(&tree)) {
        TakeLevelName(&tree);
        tree.GetBoolean(kCustomLevelKey, &custom, 0);
    }
    tree.DeleteChildren();
    PopFile();
    // Without a name (missing, empty or not text) there is no room to look
    // for: the look-up of an empty name finds nothing and says no error.
    if (demoINFO.levelName[0] == 0) {
        mainDEMO.Stop();
        RefuseDemo("The demo file \"^0\" could not be read."_p,
                   "Its information names no level to start in."_p);
        SwitchFile(&gh3LevelsFILE);
        return 0;
    }
    Str255 shown;
    ShownRoomName(demoINFO.levelName, shown);
    if (const char* why = RoomNameRefusal(demoINFO.levelName)) {
        mainDEMO.Stop();
        ParamText_(demoINFO.name, shown, ""_p, ""_p);
        RefusalAlert("The demo \"^0\" can't be played because the level \"^1\" cannot be "
                     "entered."_p,
                     PStr(why));
        SwitchFile(&gh3LevelsFILE);
        return 0;
    }
    CopyString(demoINFO.levelName, levelNAME);
    if (FindRoomNamed(levelNAME, custom != 0, &demoCUSTOM) == noErr)
        return 1;
    mainDEMO.Stop();
    ParamText_(demoINFO.name, shown, ""_p, ""_p);
    AlertDialog(custom ? "The demo \"^0\" can't be played because the custom level \"^1\" is "
                         "missing."_p
                       : "The demo \"^0\" can't be played because the level \"^1\" is missing."_p,
                ""_p, "OK"_p);
    SwitchFile(&gh3LevelsFILE);
    return 0;
}

uint8_t FindRecordingRoom(uint8_t custom) {
    demoCUSTOM = 0;
    Str255 shown;
    ShownRoomName(demoINFO.levelName, shown);
    Str255 message = {0};
    CopyString("The demo cannot be recorded: the room \xD2"_p, message);
    AddString(shown, message);
    if (const char* why = RoomNameRefusal(demoINFO.levelName)) {
        AddString("\xD3 cannot be entered."_p, message);
        RefusalAlert(message, PStr(why));
        return 0;
    }
    PushFile();
    uint8_t found = 0;
    const OSErr err = FindRoomNamed(demoINFO.levelName, custom != 0, &found);
    PopFile();
    if (err == noErr) {
        demoCUSTOM = found;
        return 1;
    }
    // The file that held the room went away, or stopped holding it, or can
    // no longer be read, since the room was listed; or a room the hero
    // visited is in no levels file now.
    AddString(custom ? "\xD3 is in no custom levels file now."_p
                     : "\xD3 is in no levels file now."_p,
              message);
    const FSSpec folder = CustomLevelsFolderItem();
    Str255 why = {0};
    if (err == resNotFound)
        RefusalLine(folder, "no custom levels file in it that can be read holds that room", why);
    else
        RefusalLine(folder, err, why);
    RefusalAlert(message, why);
    return 0;
}

namespace {

// What playing a demo changes and puts back afterwards.
struct KeptState {
    Time clock = gameTIME;
    uint8_t christmas = christmasMODE;
    uint8_t halloween = halloweenMODE;

    void Restore() const {
        gameTIME = clock;
        christmasMODE = christmas;
        halloweenMODE = halloween;
        CalcSkyColors();
        UpdateSkyColors(1);
    }
};

// The demo's stream and its hero can be read (the hero is tried on a
// scratch profile, so heroFILE is not touched yet): noErr, or why not.
OSErr DemoReadable() {
    // A demo takes a few hundred KB; a file past the profile reader's limit
    // is refused here, as a demo, before anything reads it.
    std::string path;
    std::error_code sizeError;
    if (demoFILE.GetPath(&path) == noErr &&
        std::filesystem::file_size(path, sizeError) > kMaxHeroFileSize && !sizeError)
        return fsDataTooBigErr;
    // The player's hero keeps its file name until the demo's hero, a
    // temporary one that is never written, takes its place: a later save of
    // his profile must not go to a file of the recorded hero's name.
    Str63 heroName;
    CopyString(heroFILE.spec.name, heroName);
    PushFile();
    OSErr err = SwitchFile(&demoFILE);
    if (err == noErr) {
        dataPARAMS.reportErrors = 0;
        dataPARAMS.searchAllFiles = 0;
        err = mainDEMO.Load(kStreamID);
        LoadDemoInfo();
    }
    PopFile();
    CopyString(heroName, heroFILE.spec.name);
    if (err != noErr)
        return err;
    HeroFile probe;
    const OSErr heroErr = probe.Load(&demoFILE, -1, 1);
    return heroErr == kHeroDamagedErr ? mapReadErr : heroErr;
}

} // namespace

void PlayDemo() {
    const KeptState kept;
    // The file is let go however the playback ends: the next one opens its
    // own, and a game played later in the program finds none open, as the
    // first game did.
    const struct LetGoOfTheFile {
        ~LetGoOfTheFile() {
            CloseFile(&demoFILE);
            demoFILE.Init();
        }
    } letGo;
    if (const OSErr err = DemoReadable(); err != noErr) {
        mainDEMO.Stop();
        mainDEMO.Reset();
        kept.Restore();
        Str255 why;
        RefusalLine(demoFILE.spec, err, why);
        RefuseDemo("The demo file \"^0\" could not be read."_p, why);
        return;
    }
    Str31 version = {0};
    GetVersionString(demoINFO.version, version, 0);
    const char* refused = nullptr;
    std::string second;
    if (EqualStr(version, "1.0"_p, true, true)) {
        refused = "1.0";
        second = std::string(reinterpret_cast<const char*>(version + 1), version[0]);
    } else if (demoINFO.inputVersion != kDemoInputVersion) {
        refused = "input";
        second = "Input version " + std::to_string(demoINFO.inputVersion) + "; this build plays " +
                 std::to_string(kDemoInputVersion) + ".";
    }
    if (refused) {
        kept.Restore();
        Str255 line;
        CopyString(PStr(second.c_str()), line);
        RefuseDemo("The demo file \"^0\" is not compatible with this build of GH3."_p, line);
        return;
    }
    if (!DemoLevelPresent()) {
        kept.Restore();
        return;
    }
    HideInterface();
    FadeOut_GH(1);
    mainDEMO.Play();
    OpenScreen(&gameSCREEN, 0);
    kept.Restore();
    demoCUSTOM = 0;
    mainDEMO.Stop();
    mainDEMO.Reset();
}

void SetupDemo() {
    const bool playing = mainDEMO.GetState() == kDemoPlaying;
    if (playing)
        heroFILE.Load(&demoFILE, -1, 1);
    videoTABLE = heroFILE.videoMode == 1   ? grayscaleTABLE
                 : heroFILE.videoMode == 2 ? sepiaTABLE
                                           : nullptr;
    if (!playing) {
        demoINFO.hour = gameTIME.hour;
        demoINFO.minute = gameTIME.minute;
        demoINFO.second = gameTIME.second;
        demoINFO.christmas = christmasMODE;
        demoINFO.halloween = halloweenMODE;
        TakeHeroCopy();
        return;
    }
    PushFile();
    if (SwitchFile(&demoFILE) == noErr)
        LoadDemoInfo();
    PopFile();
    gameTIME.hour = demoINFO.hour;
    gameTIME.minute = demoINFO.minute;
    gameTIME.second = demoINFO.second;
    christmasMODE = demoINFO.christmas;
    halloweenMODE = demoINFO.halloween;
}
