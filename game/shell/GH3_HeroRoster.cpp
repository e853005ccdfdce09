#include "game/shell/GH3_HeroRoster.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_SaveFailures.h"
#include "engine/core/QN_StrClasses.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_FolderProblems.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_MemoryHeroes.h"
#include "game/model/GH3_Prefs.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/shell/GH3_Lists.h"
#include "game/shell/GH3_MainScreen.h"

FileClass heroFOLD;

namespace {

constexpr ConstStringPtr kHeroFolderName = "GH3 Heroes"_p;
constexpr int16_t kTrashSoundInset = 32;

// A set "100%" on a skill level unlocks its video option for all heroes.
constexpr Preferences::Option kHundredUnlocks[kSkillLevels] = {
    Preferences::kSepiaUnlock,
    Preferences::kGrayscaleUnlock,
    Preferences::kMirrorUnlock,
    Preferences::kBlackWhiteUnlock,
};

int32_t FolderID(FileClass* folder) {
    return folder->dirID ? folder->dirID : GetSubDirectory(folder);
}

void UnlockVideoModes(HeroFile* hero) {
    for (int s = 0; s < kSkillLevels; ++s) {
        unsigned char done = 0;
        hero->GetSkillDict(int8_t(s))->GetBoolean("100%", &done, 1);
        if (done)
            PREFS.option[kHundredUnlocks[s]] = 1;
    }
}

// Adds the scanned hero as the roster's next entry.
void AddEntry(HeroFile* hero) {
    const int16_t entry = heroLIST.Size();
    heroLIST.Resize(int16_t(entry + 1));
    heroLIST.UpdateEntry(entry, hero);
    NewLookupTable(&heroLIST.table[entry]);
    if (hero->colorTable && heroLIST.table[entry])
        CopyLookupTable(hero->colorTable, heroLIST.table[entry]);
    CopyString(hero->spec.name, heroLIST.entryStr[entry]);
}

// The alert's second line: the files left out, each with its reason. The
// line holds 255 characters: the files past what it holds are counted.
void JoinLeftOut(const std::vector<std::string>& lines, StringPtr out) {
    constexpr size_t kMost = 255;
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t after = lines.size() - i - 1;
        // Room is kept for the count of the files after this one.
        const std::string tail = after ? ", and " + std::to_string(after) + " more" : "";
        const std::string next = joined.empty() ? lines[i] : joined + ", " + lines[i];
        if (next.size() + tail.size() <= kMost) {
            joined = next;
            continue;
        }
        if (joined.empty())
            joined = next.substr(0, kMost - tail.size()) + tail;
        else
            joined += ", and " + std::to_string(after + 1) + " more";
        break;
    }
    CToPStr(joined.c_str(), out);
}

// The files of the folder that the roster cannot name (their names have no
// Mac Roman form or are too long), each with the reason, as the game can
// show them: characters it has no form for as '?'.
void AddUnnamedFiles(FileClass* folder, std::vector<std::string>* lines) {
    std::vector<FSUnnamedFile> files;
    const int32_t id = FolderID(folder);
    if (id == 0 || FSListUnnamedFiles(id, &files) != noErr)
        return;
    for (const FSUnnamedFile& file : files) {
        std::string shown = Utf8ToMacRoman(file.utf8Name);
        if (shown.size() > 40)
            shown = shown.substr(0, 39) + "\xC9";
        lines->push_back("\"" + shown + "\": " +
                         (file.tooLong ? "its name is longer than 63 letters"
                                       : "its name has letters the game cannot show"));
    }
}

// Closes a scanned profile, unless it is the current hero's file: the store
// hands one fork to every opener of a file, and closing it here would
// close the current hero's as well.
void CloseScanned(HeroFile* hero) {
    if (heroFILE.isOpen && hero->isOpen && !hero->isDataFork && hero->refNum == heroFILE.refNum) {
        fileLIST.RemoveItem(hero);
        hero->isOpen = 0;
        return;
    }
    CloseFile(hero);
}

// An empty roster with its look: the title, the artwork and the font.
void EmptyRoster() {
    heroLIST.Init(0);
    CopyString("Heroes of Merit"_p, heroLIST.title);
    heroLIST.arrowMap = guiPMAP;
    heroLIST.arrowRect = scrollArrowPICT;
    heroLIST.scrollSound = &checkboxSND;
    heroLIST.font = chanceryFONT;
    heroLIST.details = 1;
    heroLIST.active = 1;
}

// The heroes held in memory (made while no hero folder could be had) join
// the roster as the files do.
void AddMemoryHeroes() {
    for (int16_t i = 0; i < MemoryHeroCount(); ++i) {
        HeroFile hero;
        MemoryHeroName(i, hero.spec.name);
        hero.inMemory = 1;
        if (hero.Load(nullptr, -1, 0) != noErr)
            continue;
        UnlockVideoModes(&hero);
        AddEntry(&hero);
    }
}

// A new hero's name that another hero has: told with a beep.
void TellHeroNameTaken(ConstStringPtr name) {
    ParamText_(name, ""_p, ""_p, ""_p);
    Beep();
    AlertDialog("A hero file named \"^0\" already exists.  Please use a different name."_p, ""_p,
                "OK"_p);
}

// The roster without the hero just deleted, no hero selected, and the
// trash's sound.
void ForgetDeletedHero() {
    BuildHeroList();
    heroLIST.selection = -1;
    SelectHero(-1);
    const Rect corner = {
        int16_t(mainRECT.bottom - kTrashSoundInset), int16_t(mainRECT.right - kTrashSoundInset),
        int16_t(mainRECT.bottom - kTrashSoundInset), int16_t(mainRECT.right - kTrashSoundInset)};
    PlaySound_GH3(&trashSnd, NextChan(), &corner, 255, 60, 0, 0);
}

} // namespace

// ---- The folder -------------------------------------------------------------------------------

namespace {

// The named folder of the user data folder, made when absent, told nothing:
// noErr, or the error with the alert that tells it (none when the user data
// folder itself is missing, which the start told) and why, naming the folder
// in the way.
OSErr SeekNewFolder(FileClass* folder, ConstStringPtr name, ConstStringPtr* message,
                    StringPtr why) {
    *message = nullptr;
    why[0] = 0;
    FileClass home;
    OSErr err = FindUserDataFolder(&home);
    if (err != noErr) {
        const std::string problem = PlatformUserDataFolderProblem();
        CToPStr(Utf8ToMacRoman(problem.empty() ? "The user data folder cannot be made or written"
                                               : problem)
                    .c_str(),
                why);
        return err;
    }
    err = FindFile(folder, name, kAnyTypeCreator, kAnyTypeCreator, home.spec.vRefNum,
                   FolderID(&home), 0);
    if (err == kNotFoundErr) {
        err = CreateFolder(folder, name, home.spec.vRefNum, FolderID(&home));
        if (err != noErr) {
            FSSpec made = {home.spec.vRefNum, FolderID(&home), {0}};
            CopyString(name, made.name);
            SaveFailureLine(made, err, why);
            *message = "Couldn't create the \"^0\" folder."_p;
        }
        return err;
    }
    if (err != noErr) {
        RefusalLine(folder->spec, err, why);
        *message = "Couldn't find the \"^0\" folder."_p;
        return err;
    }
    if (!folder->isFolder) {
        CopyString("\""_p, why);
        AddString(name, why);
        AddString("\": it is a file, not a folder"_p, why);
        *message = "\"^0\" is not a folder."_p;
        return dirNFErr;
    }
    return noErr;
}

// The hero folder, told nothing: noErr, or why heroes cannot be saved.
OSErr SeekHeroFolder(StringPtr why) {
    return SeekUserFolder(&heroFOLD, kHeroFolderName, why);
}

// The names of the folders whose trouble the player has been told this run.
std::set<std::string> toldFolders;

// The roster from the hero folder (when it could be had) and the heroes held
// in memory, sorted, nothing selected.
void FillRoster(bool folder, const FSSpec* told = nullptr) {
    PushFile();
    SwitchFile(&homeFILE);
    if (folder)
        ScanHeroFiles(told);
    else
        EmptyRoster();
    AddMemoryHeroes();
    heroLIST.Sort(1);
    heroLIST.selection = -1;
    heroLIST.ScrollToSelection(0);
    heroLIST.DrawEntries();
    PopFile();
}

// A new hero without a hero folder is held in memory for the run; the
// player is told once, with why and the folder in the way, that he will be
// lost when the game quits. 0, or dupFNErr after its alert when a hero held
// has the name.
OSErr NewMemoryHero(HeroFile* hero, ConstStringPtr unique, ConstStringPtr why, StringPtr outName) {
    if (MemoryHeroExists(unique)) {
        TellHeroNameTaken(unique);
        return dupFNErr;
    }
    AddMemoryHero(unique);
    CopyString(unique, hero->spec.name);
    hero->inMemory = 1;
    hero->SaveUntold();
    if (TakeMemoryHeroNotice()) {
        ParamText_(unique, ""_p, ""_p, ""_p);
        AlertDialog("Heroes cannot be saved, so \"^0\" will be lost when Gravenhold 3 quits."_p,
                    why, "OK"_p);
    }
    // The folder's own alert has been told, when it has one: not again.
    FillRoster(false);
    if (outName)
        CopyString(unique, outName);
    return noErr;
}

} // namespace

OSErr GetNewFolder(FileClass* folder, ConstStringPtr name) {
    ParamText_(name, ""_p, ""_p, ""_p);
    ConstStringPtr message = nullptr;
    Str255 why;
    const OSErr err = SeekNewFolder(folder, name, &message, why);
    if (err == dirNFErr)
        why[0] = 0; // the message names it
    if (message)
        AlertDialog(message, why, "OK"_p);
    return err;
}

OSErr GetNewFolderTellingOnce(FileClass* folder, ConstStringPtr name) {
    const std::string key(reinterpret_cast<const char*>(name + 1), name[0]);
    if (toldFolders.count(key) != 0) {
        Str255 why;
        return SeekUserFolder(folder, name, why);
    }
    const OSErr err = GetNewFolder(folder, name);
    if (err != noErr)
        toldFolders.insert(key);
    return err;
}

OSErr SeekUserFolder(FileClass* folder, ConstStringPtr name, StringPtr why) {
    ConstStringPtr message = nullptr;
    return SeekNewFolder(folder, name, &message, why);
}

void ForgetToldFolders() {
    toldFolders.clear();
}

// ---- The roster ---------------------------------------------------------------------------------

int16_t ScanHeroFiles(const FSSpec* told) {
    FolderIterator folder;
    HeroFile hero;
    PushFile();
    EmptyRoster();

    std::vector<std::string> skipped;
    int16_t toldBefore = 0;
    // Each file left out is named with the reason, but the one the caller
    // has just told of.
    auto keep = [&](ConstStringPtr line) {
        skipped.emplace_back(reinterpret_cast<const char*>(line + 1), line[0]);
    };
    auto toldOf = [&](HeroFile* file) {
        const bool same = told && file->spec.parID == told->parID &&
                          EqualStr(file->spec.name, told->name, true, true);
        toldBefore = int16_t(toldBefore + (same ? 1 : 0));
        return same;
    };
    auto skip = [&](HeroFile* file, OSErr err) {
        if (toldOf(file))
            return;
        Str255 line;
        HeroFileRefusalLine(file->spec, err, line);
        keep(line);
    };
    auto skipPlain = [&](HeroFile* file) {
        if (toldOf(file))
            return;
        Str255 line;
        if (FSCheckContainer(file->spec) != noErr)
            RefusalLine(file->spec, mapReadErr, line);
        else
            RefusalLine(file->spec, "it is not a hero profile", line);
        keep(line);
    };
    if (folder.Init(&heroFOLD) == noErr) {
        while (folder.Next(&hero) == noErr) {
            // A file that went away meanwhile is passed by; one whose
            // information cannot be read (its header damaged) is named.
            if (const OSErr err = hero.GetInfo(); err != noErr) {
                if (err != fnfErr)
                    skip(&hero, err);
                continue;
            }
            // A file without a type (random bytes, a profile that lost its
            // container) is named too, as is one that cannot be read (its
            // mode, a pipe). Folders, hidden files and files of another
            // type are passed by.
            if (hero.finderInfo.fdType != kHeroFileType) {
                if (!hero.isFolder && hero.finderInfo.fdType == 0 && hero.spec.name[0] > 0 &&
                    hero.spec.name[1] != '.')
                    skipPlain(&hero);
                continue;
            }
            // A profile that cannot be opened or read is left out, and kept
            // as it is: nothing writes it. One larger than any profile is
            // not opened, which would read it whole.
            OSErr err = CheckHeroFileSize(&hero);
            if (err == noErr)
                err = OpenFile(&hero, 0, 1, 0);
            if (err == noErr)
                err = hero.Load(nullptr, -1, 0);
            if (err != noErr) {
                CloseScanned(&hero);
                skip(&hero, err);
                continue;
            }
            UnlockVideoModes(&hero);
            AddEntry(&hero);
            CloseScanned(&hero);
        }
        AddUnnamedFiles(&heroFOLD, &skipped);
    }
    PopFile();
    if (!skipped.empty()) {
        Str255 names;
        JoinLeftOut(skipped, names);
        AlertDialog("An error occured while trying to open the hero file."_p, names, "OK"_p);
    }
    return int16_t(std::min<size_t>(skipped.size() + size_t(toldBefore), 0x7FFF));
}

void BuildHeroList(const FSSpec* told) {
    const bool folder = GetNewFolderTellingOnce(&heroFOLD, kHeroFolderName) == noErr;
    FillRoster(folder, told);
}

// ---- New and deleted heroes ---------------------------------------------------------------------

OSErr NewHeroFile(HeroFile* hero, ConstStringPtr name, int8_t, StringPtr outName) {
    // Profile names are short file names: the finders take 31 characters.
    Str31 unique = {0};
    unique[0] = uint8_t(name[0] > 31 ? 31 : name[0]);
    for (int i = 1; i <= unique[0]; ++i)
        unique[i] = name[i];
    Str255 why;
    if (SeekHeroFolder(why) != noErr)
        return NewMemoryHero(hero, unique, why, outName);
    PushFile();
    const int16_t volume = heroFOLD.spec.vRefNum;
    const int32_t folderID = FolderID(&heroFOLD);
    UniqueFileName(unique, volume, folderID, 0);
    FSSpec spec = {volume, folderID, {0}};
    CopyString(unique, spec.name);

    // The new profile reaches the folder whole, at its close: a start cut
    // short leaves no empty profile under the name.
    OSErr err = CreateFileForSave(hero, unique, kHeroCreator, kHeroFileType, volume, folderID);
    if (err == dupFNErr) {
        TellHeroNameTaken(unique);
        PopFile();
        return err;
    }
    if (err != noErr) {
        SaveFailureLine(spec, err, why);
        AlertDialog("An error occured while trying to create the new hero file."_p, why, "OK"_p);
        PopFile();
        return err;
    }
    // Its failure (the close is its write) is told once, here, in the new
    // file's words; the file is let go of without writing what it holds (a
    // write back would fail too and keep it), and whatever took the name
    // meanwhile is left as it is.
    err = hero->SaveUntold();
    if (err == noErr)
        err = CloseFile(hero);
    if (err != noErr) {
        DiscardNewFile(hero);
        // Another program took the name between the check and the file's
        // arrival: told as a name taken before is, so that another is given.
        if (err == dupFNErr) {
            TellHeroNameTaken(unique);
        } else {
            SaveFailureLine(spec, err, why);
            AlertDialog("An error occured while trying to save the new hero file."_p, why, "OK"_p);
        }
        PopFile();
        return err;
    }
    PopFile();
    BuildHeroList();
    if (outName)
        CopyString(unique, outName);
    return noErr;
}

OSErr UniqueHeroName(StringPtr name) {
    Str255 why;
    if (SeekHeroFolder(why) != noErr)
        return UniqueName(name, 0, MemoryHeroExists);
    return UniqueFileName(name, heroFOLD.spec.vRefNum, FolderID(&heroFOLD), 0);
}

namespace {

// A deletion that did not happen: the alert names the hero ("^0") and
// says why, and the roster is read again with nobody selected.
void RefuseDeletion(ConstStringPtr message, ConstStringPtr why) {
    ParamText_(prevHERO, ""_p, ""_p, ""_p);
    AlertDialog(message, why, "OK"_p);
    BuildHeroList();
    SelectHero(-1);
}

} // namespace

void DeleteHero() {
    if (heroLIST.selection < 0)
        return;
    ParamText_(prevHERO, ""_p, ""_p, ""_p);
    dlogPARAMS.SetOKString("Delete"_p);
    if (ConfirmDialog("Are you sure you want to delete the hero \"^0\"?"_p, 0) != kCommandOK)
        return;
    if (heroFILE.inMemory) {
        RemoveMemoryHero(prevHERO);
        ForgetDeletedHero();
        return;
    }
    CloseFile(&heroFILE);
    const int32_t folderID = FolderID(&heroFOLD);
    const OSErr err = FindFile(&heroFILE, prevHERO, kHeroCreator, kHeroFileType,
                               heroFOLD.spec.vRefNum, folderID, 1);
    if (err != noErr) {
        RefuseDeletion("Unable to locate the file \"^0.\""_p, "delete hero"_p);
        return;
    }
    // The finder follows a link to the profile it leads to; what goes to the
    // trash is the item the player chose, as a file manager or rm takes it:
    // the link itself, and the profile stays where it is kept.
    if (heroFILE.isAlias)
        FSMakeSpec(folderID, prevHERO, &heroFILE.spec);
    const FSSpec chosen = heroFILE.spec;
    const OSErr trashed = MoveToTrash(&heroFILE);
    if (trashed != noErr) {
        // The hero stays where he was: the player is told why, and hears no
        // trash sound for a file still in the roster.
        Str255 why;
        RefusalLine(chosen, trashed, why);
        RefuseDeletion("The hero \"^0\" could not be moved to the trash."_p, why);
        return;
    }
    ForgetDeletedHero();
}

void NewHero(uint8_t alignMouse) {
    HeroFile hero;
    CopyString("Holvik"_p, hero.spec.name);
    hero.New(GetNewSkill());
    if (heroLIST.selection >= 0) {
        Time::Set(&gameTIME, 0, 0, 0);
        CalcSkyColors();
        UpdateSkyColors(1);
    }
    hero.Configure(1, alignMouse);
}

int8_t GetNewSkill() {
    return heroLIST.selection >= 0 ? heroFILE.SkillLevel() : mainSkill;
}
