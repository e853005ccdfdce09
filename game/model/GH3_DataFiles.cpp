/*
 * Opens the game's levels and graphics files, locates the audio bundle, prepares the player's
 * custom levels folder and keeps the table of combinable pieces. OpenDataFiles runs the file steps
 * in order; trouble with a data file goes to ErrorDialog, while trouble with the custom folder
 * goes to ErrorDialogWhenSeen and leaves levelsFOLD initialised but empty. The piece table is
 * separate from the files: SetupPieceHash has to fill it before CombinedPiece can find a pair.
 */
#include "game/model/GH3_DataFiles.h"

#include <deque>
#include <string>

#include "engine/app/QN_Startup.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_SaveFailures.h"
#include "engine/core/QN_StrClasses.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_FolderProblems.h"
#include "engine/platform/QN_MacRoman.h"

FileClass gh3LevelsFILE;
FileClass audioFILE;
FileClass grafxFILE;
FileClass levelsFOLD;
FileClass levelsFILE;

HashTableTemplate<HashLink> pieceHASH(HashProc, nullptr, CompProc, nullptr, 257, 0, "Piece Hash"_p);

namespace {

constexpr OSType kDataType = FourCC("DATA");
constexpr const char* kAudioBundle = "GH3 Audio.gh3data";

OSErr FindInHome(FileClass* file, ConstStringPtr name, OSType creator, OSType type, char kind) {
    return FindFile(file, name, creator, type, homeFOLD.spec.vRefNum, homeFOLD.dirID, kind);
}

// Finds and opens one resource file of the data folder; fatal when it is
// missing, damaged or cannot be opened. A file of that name without the
// data type is there all the same: it is damaged, unless it cannot be read.
void OpenDataFile(FileClass* file, ConstStringPtr name, OSType creator, ConstStringPtr notFound,
                  ConstStringPtr damaged, ConstStringPtr notOpened) {
    // The first search asks for the DATA type. Only when that finds nothing is the name tried
    // again with any type, which tells a file of the wrong type from one that is absent. If the
    // second search fails too, err still holds the first result and the not-found report follows.
    OSErr err = FindInHome(file, name, creator, kDataType, 1);
    if (err == kNotFoundErr &&
        FindInHome(file, name, kAnyTypeCreator, kAnyTypeCreator, 1) == noErr) {
        // A container that checks out but lacks the right type is reported as mapReadErr, under
        // the damaged heading. Another reason, such as a refused read, keeps its own code and gets
        // the not-opened heading.
        const OSErr why = FSCheckContainer(file->spec);
        Str255 line;
        RefusalLine(file->spec, why == noErr ? mapReadErr : why, line);
        ErrorDialog(why == noErr || why == mapReadErr ? damaged : notOpened, line, 0, 1);
        return;
    }
    Str255 line;
    if (err != noErr) {
        // After a failed search file->spec cannot be relied on, so the report's item is built from
        // the home folder and the name.
        FSSpec item = {homeFOLD.spec.vRefNum, homeFOLD.dirID, {0}};
        CopyString(name, item.name);
        RefusalLine(item, err, line);
        ErrorDialog(notFound, line, 0, 1);
        return;
    }
    err = OpenFile(file, 0, 0, 0);
    if (err != noErr) {
        // A resource fork that cannot be read answers -1: damaged.
        RefusalLine(file->spec, err == -1 ? mapReadErr : err, line);
        ErrorDialog(notOpened, line, 0, 1);
    }
}

void FindAudioBundle() {
    const OSErr err =
        FindInHome(&audioFILE, PStr(kAudioBundle), kAnyTypeCreator, kAnyTypeCreator, 2);
    if (err != noErr) {
        FSSpec item = {homeFOLD.spec.vRefNum, homeFOLD.dirID, {0}};
        CopyString(PStr(kAudioBundle), item.name);
        Str255 why;
        RefusalLine(item, err, why);
        ErrorDialog("Couldn't find the \"GH3 Audio\" file."_p, why, 0, 1);
        return;
    }
    // The bundle is only located here; the sounds and music are reached later through these two
    // folder paths, which stay unset when the search failed.
    const std::string bundle = resourcesFoldURL + "/" + kAudioBundle;
    soundsFoldURL = bundle + "/Sounds";
    musicFoldURL = bundle + "/Music";
}

} // namespace

OSErr OpenDataFiles() {
    OpenDataFile(&gh3LevelsFILE, "GH3 Levels"_p, APPL.creator,
                 "The file \"GH3 Levels\" could not be found."_p,
                 "The file \"GH3 Levels\" is damaged."_p,
                 "The file \"GH3 Levels\" could not be opened."_p);
    // Copied once the levels file is open, since refNum belongs to the opened file.
    builtInRefNUM = gh3LevelsFILE.refNum;
    FindAudioBundle();
    OpenDataFile(&grafxFILE, "GH3 Graphics"_p, kAnyTypeCreator,
                 "The file \"GH3 Graphics\" could not be found."_p,
                 "The file \"GH3 Graphics\" is damaged."_p,
                 "The file \"GH3 Graphics\" could not be opened."_p);
    // The result is dropped on purpose of the flow: a missing custom folder must not stop the
    // start, and the answer below is about the home file alone.
    SetupCustomLevelsFolder();
    // The scrambling keys are constants (builtInCryptKEY, optionsCryptKEY).
    return SwitchFile(&homeFILE);
}

OSErr SetupCustomLevelsFolder() {
    // Cleared first so that the early return below leaves no folder from a previous call; the
    // later failure paths clear it again because a search or creation may have filled it.
    levelsFOLD.Init();
    FileClass userData;
    OSErr err = FindUserDataFolder(&userData);
    // Without it (read-only, or not a folder) the game plays on, keeping
    // nothing of the player's: he is told once, here at the start.
    if (err != noErr) {
        // The folder in the way and why, then what the player loses.
        std::string problem = PlatformUserDataFolderProblem();
        problem = (problem.empty() ? "It cannot be made or written" : problem) +
                  ", so heroes, demos and custom levels are not saved.";
        Str255 why;
        CToPStr(Utf8ToMacRoman(problem).c_str(), why);
        ErrorDialogWhenSeen("Unable to locate the user data folder."_p, why);
        return err;
    }
    err = FindFile(&levelsFOLD, "GH3 Custom Levels"_p, kAnyTypeCreator, kAnyTypeCreator,
                   userData.spec.vRefNum, userData.dirID, 0);
    Str255 why;
    if (err == kNotFoundErr) {
        err =
            CreateFolder(&levelsFOLD, "GH3 Custom Levels"_p, userData.spec.vRefNum, userData.dirID);
        if (err != noErr) {
            levelsFOLD.Init();
            SaveFailureLine("GH3 Custom Levels"_p, err, why);
            ErrorDialogWhenSeen("Couldn't create the \"GH3 Custom Levels\" folder."_p, why);
            return err;
        }
        return noErr;
    }
    if (err == noErr && !levelsFOLD.isFolder) {
        // The search succeeded, so err is noErr here; dirNFErr is returned instead, or the caller
        // would take the plain file for a usable folder.
        levelsFOLD.Init();
        CToPStr("\"GH3 Custom Levels\": it is a file, not a folder", why);
        ErrorDialogWhenSeen("Couldn't find the \"GH3 Custom Levels\" folder."_p, why);
        return dirNFErr;
    }
    if (err != noErr) {
        levelsFOLD.Init();
        FSSpec item = {userData.spec.vRefNum, userData.dirID, {0}};
        CopyString("GH3 Custom Levels"_p, item.name);
        RefusalLine(item, err, why);
        ErrorDialogWhenSeen("Couldn't find the \"GH3 Custom Levels\" folder."_p, why);
    }
    return err;
}

uint32_t HashProc(const HashLink* link, void*) {
    // The sum makes the order of the pair irrelevant, as CompProc requires: equal pairs must hash
    // alike. Different pairs may collide: 124 + 635 and 123 + 636 are both 759 and hash to
    // 937043943, and only CompProc tells them apart.
    return (uint32_t(link->a) + uint32_t(link->b)) * 1234577u;
}

uint8_t CompProc(const HashLink* link1, const HashLink* link2, void*) {
    return (link1->a == link2->a && link1->b == link2->b) ||
                   (link1->a == link2->b && link1->b == link2->a)
               ? 1
               : 0;
}

void AddHashPiece(uint16_t a, uint16_t b, uint16_t result, uint8_t) {
    // The records live as long as the table: the run.
    static std::deque<HashLink> records;
    // The table is handed a pointer, so the record must not move. Growing a deque at its end
    // leaves existing elements in place, where a vector could relocate them.
    HashLink* link = &records.emplace_back();
    link->a = a;
    link->b = b;
    link->result = result;
    pieceHASH.Add(link);
}

void SetupPieceHash() {
    static constexpr uint16_t kPairs[][3] = {
        {124, 635, 126},   {123, 636, 121},   {125, 379, 127},   {122, 380, 120},
        {125, 635, 634},   {122, 636, 637},   {1044, 123, 1912}, {276, 379, 1400},
        {20, 635, 1656},   {1044, 124, 1913}, {276, 380, 1401},  {20, 636, 1657},
        {379, 2936, 2944}, {380, 2936, 2945},
    };
    // Meant to run once: each call creates fourteen further records.
    for (const auto& p : kPairs)
        AddHashPiece(p[0], p[1], p[2], 0);
}

uint16_t CombinedPiece(uint16_t a, uint16_t b) {
    // The key lives only for the search, and its result field is not compared. CombinedPiece(635,
    // 124) finds the record 124, 635 and answers 126; 0 can mean no pair because no record has it
    // as its result.
    HashLink key;
    key.a = a;
    key.b = b;
    key.result = 0;
    const HashLink* found = pieceHASH.Find(&key);
    return found ? found->result : 0;
}
