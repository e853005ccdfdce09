#include "game/world/GH3_CustomLevelFiles.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Strings.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_HeroFile.h"

namespace {

constexpr OSType kCustomLevelsType = FourCC("CUST");
constexpr OSType kEditorCreator = FourCC("GH3E");

// The problems the player has been told of in this game: the file's name
// and the reason.
std::vector<std::pair<std::string, OSErr>>& Told() {
    static std::vector<std::pair<std::string, OSErr>> told;
    return told;
}

std::string NameText(ConstStringPtr name) {
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

// The folder's problems are kept under the empty name, which no slot's file
// has.
constexpr const char* kFolderKey = "";

bool WasTold(const std::string& key, OSErr err) {
    const auto& told = Told();
    return std::find(told.begin(), told.end(), std::make_pair(key, err)) != told.end();
}

// Records the problem as told: false when it had been told already.
bool NoteTold(const std::string& key, OSErr err) {
    if (WasTold(key, err))
        return false;
    Told().emplace_back(key, err);
    return true;
}

// A file or folder that can be used again makes its old problems new ones.
void ForgetTold(const std::string& key) {
    auto& told = Told();
    told.erase(std::remove_if(told.begin(), told.end(),
                              [&](const auto& entry) { return entry.first == key; }),
               told.end());
}

// Whether an answer of FindCustomLevelsFile is about the folder: its item
// is the folder itself, never one of the files in it.
bool IsFolderItem(const FSSpec& item) {
    const FSSpec folder = CustomLevelsFolderItem();
    return item.vRefNum == folder.vRefNum && item.parID == folder.parID &&
           EqualStr(item.name, folder.name, true, true);
}

// Why the folder could not be listed, from the listing's error and what is
// at the folder's place now. Never fnfErr: that answer says a file is gone
// from a folder that is there, and empties its slot.
OSErr FolderProblem(OSErr listing) {
    FSCatalogInfo info = {};
    const OSErr err = FSGetCatalogInfo(CustomLevelsFolderItem(), &info);
    if (err == fnfErr || err == dirNFErr)
        return kLevelsFolderGoneErr;
    if (err != noErr)
        return err;
    if (!info.isFolder)
        return kLevelsFolderNotAFolderErr;
    // A folder is there, but not the one listed (it went away while looked
    // at), or it cannot be read.
    return listing == fnfErr || listing == dirNFErr ? kLevelsFolderGoneErr : listing;
}

// Why an item found under the slot's name is no custom levels file that can
// be opened.
OSErr CheckFoundItem(const FSSpec& item) {
    FSCatalogInfo info = {};
    const OSErr err = FSGetCatalogInfo(item, &info);
    if (err != noErr)
        return err;
    if (info.isFolder)
        return notAFileErr;
    if (info.type == kCustomLevelsType && info.creator == kEditorCreator)
        return noErr;
    // A file with a type is another kind of file; one without is asked why
    // it has none.
    if (info.type != 0 || info.creator != 0)
        return kNotCustomLevelsErr;
    const OSErr unreadable = FSCheckContainer(item);
    return unreadable != noErr ? unreadable : kNotCustomLevelsErr;
}

void Report(ConstStringPtr before, ConstStringPtr name, ConstStringPtr after, const FSSpec& item,
            OSErr err) {
    Str255 message = {0};
    CopyString(before, message);
    AddString(name, message);
    AddString(after, message);
    Str255 why = {0};
    CustomLevelsRefusalLine(item, err, why);
    ErrorDialog(message, why, 0, 0);
}

// The reason line when the folder itself is at fault.
void FolderRefusalLine(const FSSpec& folder, OSErr err, StringPtr out) {
    switch (err) {
    case dirNFErr:
        RefusalLine(folder, "the folder cannot be used", out);
        break;
    case kLevelsFolderGoneErr:
        RefusalLine(folder, "the folder is not there", out);
        break;
    case kLevelsFolderNotAFolderErr:
        RefusalLine(folder, "it is not a folder", out);
        break;
    default:
        RefusalLine(folder, ("the folder cannot be read (" + FileErrorReason(err) + ")").c_str(),
                    out);
        break;
    }
}

// A folder that cannot be listed says nothing of the files in it: every
// slot keeps its file and trophies, and the folder is told once in a game.
void TellFolderProblem(const FSSpec& folder, OSErr err) {
    if (!NoteTold(kFolderKey, err))
        return;
    Str255 why = {0};
    FolderRefusalLine(folder, err, why);
    ErrorDialog("The custom levels folder cannot be used now.  The slots in the Laboratory keep "
                "their files, and their trophies."_p,
                why, 0, 0);
}

} // namespace

FSSpec CustomLevelsFolderItem() {
    FSSpec folder = levelsFOLD.spec;
    if (folder.name[0] == 0)
        CopyString("GH3 Custom Levels"_p, folder.name);
    return folder;
}

OSErr FindCustomLevelsFile(ConstStringPtr name, FSSpec* item) {
    *item = CustomLevelsFolderItem();
    if (!levelsFOLD.isValid)
        return dirNFErr;
    FolderIterator folder;
    OSErr err = folder.Init(&levelsFOLD);
    if (err != noErr)
        return FolderProblem(err);
    FSSpec found = {0, 0, {0}};
    while ((err = folder.Next(&found)) == noErr) {
        if (EqualStr(found.name, name, true, true)) {
            *item = found;
            return CheckFoundItem(found);
        }
    }
    // Named for the message that says it is gone.
    item->parID = levelsFOLD.dirID;
    CopyString(name, item->name);
    return err == errFSNoMoreItems ? fnfErr : err;
}

void CustomLevelsRefusalLine(const FSSpec& item, OSErr err, StringPtr out) {
    if (IsFolderItem(item)) {
        FolderRefusalLine(item, err, out);
        return;
    }
    switch (err) {
    case fnfErr:
        RefusalLine(item, "it is not in the \"GH3 Custom Levels\" folder", out);
        break;
    case kNotCustomLevelsErr:
        RefusalLine(item, "it is not a custom levels file", out);
        break;
    default:
        RefusalLine(item, FileErrorReason(err).c_str(), out);
        break;
    }
}

void CheckCustomLevelSlots() {
    const int skill = std::clamp<int>(heroFILE.SkillLevel(), 0, kSkillLevels - 1);
    for (int k = 0; k < kCustomLevelSlots; ++k) {
        Str255 name = {0};
        heroFILE.CustomLevelsName(int8_t(k), name);
        if (name[0] == 0) {
            // No file, so no trophy can stand for one.
            heroFILE.customTrophies[skill][k] = 0;
            continue;
        }
        FSSpec item;
        const OSErr err = FindCustomLevelsFile(name, &item);
        if (err != noErr && IsFolderItem(item)) {
            TellFolderProblem(item, err);
            continue;
        }
        ForgetTold(kFolderKey);
        if (err == noErr) {
            ForgetTold(NameText(name));
        } else if (err == fnfErr) {
            if (uint32_t(k) < heroFILE.customLevelsName.Size())
                heroFILE.customLevelsName[uint32_t(k)][0] = 0;
            heroFILE.customTrophies[skill][k] = 0;
            if (!WasTold(NameText(name), err))
                Report("The custom levels file \xD2"_p, name,
                       "\xD3 is gone, so its slot in the Laboratory is now empty."_p, item, err);
            ForgetTold(NameText(name));
        } else if (NoteTold(NameText(name), err)) {
            Report("The custom levels file \xD2"_p, name,
                   "\xD3 cannot be read now.  Its slot in the Laboratory keeps it, and its "
                   "trophies."_p,
                   item, err);
        }
    }
}

void NoteCustomLevelsTold(ConstStringPtr name, const FSSpec& item, OSErr err) {
    NoteTold(IsFolderItem(item) ? kFolderKey : NameText(name), err);
}

void ForgetCustomLevelsTold() {
    Told().clear();
}
