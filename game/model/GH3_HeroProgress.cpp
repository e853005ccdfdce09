// The progress queries of HeroFile: orbs, score and lives, rooms, hints,
// walls, secrets and treasures, all kept in the skill dictionary of the
// profile's skill level inside the data tree. They change the tree in
// memory only; Save writes it.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/app/QN_Menus.h"
#include "engine/core/QN_StrClasses.h"
#include "engine/core/QN_Strings.h"
#include "game/model/GH3_HeroFile.h"

namespace {

constexpr const char* kOrbLocations = "Orb Locations";
// A visited room's whole name, in its dictionary, when the key cannot hold
// it.
constexpr const char* kWholeRoomName = "Name";

// A composed key: the prefix, one blank and n in decimal.
Str Numbered(const char* prefix, int n) {
    return Str("%s %d", prefix, n);
}

Str Decimal(int n) {
    return Str("%d", n);
}

// Reads both strings of an orb location, adding missing keys empty.
void GetLocation(PlistTag* dict, const char* fileKey, const char* roomKey, StringPtr file,
                 StringPtr room) {
    PlistTag* orbs = dict->FindDictionary(kOrbLocations, 1);
    file[0] = room[0] = 0;
    orbs->GetString(fileKey, file, 1);
    orbs->GetString(roomKey, room, 1);
}

void SetLocation(PlistTag* dict, const char* fileKey, const char* roomKey, ConstStringPtr file,
                 ConstStringPtr room) {
    PlistTag* orbs = dict->FindDictionary(kOrbLocations, 1);
    orbs->SetString(fileKey, Str(file));
    orbs->SetString(roomKey, Str(room));
}

// The pedestal or library orbs placed: room keys that exist and are not
// empty. Nothing is created.
int8_t CountPlaced(PlistTag* dict, const char* prefix, int slots) {
    PlistTag* orbs = dict->FindDictionary(kOrbLocations, 0);
    if (!orbs)
        return 0;
    int8_t placed = 0;
    for (int n = 0; n < slots; ++n) {
        PlistTag* room = orbs->FindString(Numbered(prefix, n), 0);
        if (room && room->value[0] != 0)
            ++placed;
    }
    return placed;
}

// A room's records stand under a key of at most kRoomKeyLength characters,
// and a key cannot hold '<' or '>' (the property list's own marks), which
// stand as '\xDC' and '\xDD' (single angle quotes) there. A name that fits
// is its own key, as every stored profile has it.
Str PlainKey(ConstStringPtr room) {
    Str255 key;
    CopyString(room, key);
    for (int i = 1; i <= key[0]; ++i) {
        if (key[i] == '<')
            key[i] = 0xDC;
        else if (key[i] == '>')
            key[i] = 0xDD;
    }
    key[0] = std::min(key[0], kRoomKeyLength);
    return Str(key);
}

// A longer name's key keeps its first characters and ends in a mark made
// from the whole name: a bullet ('\xA5') and six hexadecimal digits, so that
// two rooms whose names begin alike keep two keys. A further try gives other
// digits, for the rare name whose mark another room's took first.
constexpr uint8_t kMarkDigits = 6;
constexpr uint8_t kMarkedStart = kRoomKeyLength - 1 - kMarkDigits;
constexpr int kMarkTries = 16;

Str MarkedKey(ConstStringPtr room, int attempt) {
    // FNV-1a over the whole name, then the attempt.
    uint32_t hash = 2166136261u;
    for (int i = 1; i <= room[0]; ++i)
        hash = (hash ^ room[i]) * 16777619u;
    hash = (hash ^ uint32_t(attempt)) * 16777619u;
    Str255 key;
    CopyString(PStr(PlainKey(room)), key);
    key[0] = kMarkedStart;
    AddCharToString(0xA5, key);
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (int d = kMarkDigits - 1; d >= 0; --d)
        AddCharToString(uint8_t(kHex[(hash >> (4 * d)) & 0xF]), key);
    return Str(key);
}

// The whole name kept in an entry of "Levels" (empty when none).
void KeptName(PlistTag* visited, StringPtr whole) {
    whole[0] = 0;
    if (visited)
        visited->GetString(kWholeRoomName, whole, 0);
}

// The key of a room's records in the skill dictionary. A longer name takes
// the first of its marked keys that no other room's entry in "Levels" holds
// (the entry keeps the whole name beside its key): the same key before the
// room is entered as after.
Str RoomKey(PlistTag* dict, ConstStringPtr room) {
    if (room[0] <= kRoomKeyLength)
        return PlainKey(room);
    PlistTag* levels = dict->FindDictionary("Levels", 0);
    for (int attempt = 0; attempt < kMarkTries; ++attempt) {
        const Str key = MarkedKey(room, attempt);
        PlistTag* visited = levels ? levels->FindDictionary(key, 0) : nullptr;
        Str255 whole;
        KeptName(visited, whole);
        if (!visited || EqualStr(whole, room, true, true))
            return key;
    }
    // Sixteen rooms with one mark: the last shares it.
    return MarkedKey(room, kMarkTries - 1);
}

// Whether the key is one the room's records may stand under: the plain
// one (a longer name's first characters, as profiles written before the
// marks keep it) or a marked one.
bool KeyOfRoom(ConstStringPtr key, ConstStringPtr room) {
    if (EqualStr(key, PStr(PlainKey(room)), true, true))
        return true;
    if (room[0] <= kRoomKeyLength)
        return false;
    for (int attempt = 0; attempt < kMarkTries; ++attempt)
        if (EqualStr(key, PStr(MarkedKey(room, attempt)), true, true))
            return true;
    return false;
}

// The room a key stands for: the whole name its entry in "Levels" keeps
// when the key is that name's, else the key as it stands.
void RoomOfKey(PlistTag* dict, ConstStringPtr key, StringPtr room) {
    CopyString(key, room);
    PlistTag* levels = dict->FindDictionary("Levels", 0);
    Str255 whole;
    KeptName(levels ? levels->FindDictionary(Str(key), 0) : nullptr, whole);
    if (whole[0] != 0 && KeyOfRoom(key, whole))
        CopyString(whole, room);
}

// A room's dictionary under the named one: with create both are made;
// without it a missing outer dictionary answers null (the room's is made).
PlistTag* RoomDict(PlistTag* dict, const char* outer, ConstStringPtr room, bool create) {
    PlistTag* rooms = dict->FindDictionary(outer, create);
    if (!rooms)
        return nullptr;
    return rooms->FindDictionary(RoomKey(dict, room), 1);
}

uint8_t CheckCell(PlistTag* dict, const char* outer, ConstStringPtr room, int16_t cell) {
    PlistTag* roomDict = RoomDict(dict, outer, room, false);
    if (!roomDict)
        return 0;
    unsigned char flag = 0;
    roomDict->GetBoolean(Decimal(cell), &flag, 0);
    return flag;
}

void SaveCell(PlistTag* dict, const char* outer, ConstStringPtr room, int16_t cell) {
    RoomDict(dict, outer, room, true)->SetBoolean(Decimal(cell), 1);
}

// The child of any kind under the key, or null.
PlistTag* ChildNamed(PlistTag* outer, ConstStringPtr key) {
    for (uint16_t i = 0; i < outer->NumChildren(); ++i) {
        PlistTag* child = outer->GetChild(i);
        if (EqualStr(child->name, key, true, true))
            return child;
    }
    return nullptr;
}

// Moves a room's record in one of the skill dictionary's records from one
// key to another: renamed in its place, or, when the other key holds one
// already, joined to it (what it lacks copied, a taken treasure kept).
void MoveRecord(PlistTag* outer, ConstStringPtr from, ConstStringPtr to) {
    PlistTag* moving = outer ? ChildNamed(outer, from) : nullptr;
    if (!moving)
        return;
    PlistTag* kept = ChildNamed(outer, to);
    if (!kept) {
        CopyString(to, moving->name);
        return;
    }
    if (EqualStr(kept->type, "dict"_p, true, true)) {
        for (uint16_t i = 0; i < moving->NumChildren(); ++i) {
            PlistTag* record = moving->GetChild(i);
            if (kept->FindChild(record->type, record->name))
                continue;
            if (PlistTag* copy = kept->AppendChild())
                record->CopyTo(copy);
        }
    } else if (EqualStr(moving->value, "true/"_p, true, true)) {
        CopyString(moving->value, kept->value);
    }
    moving->Delete();
}

void DeleteChild(PlistTag* dict, const char* key) {
    if (PlistTag* child = dict->FindDictionary(key, 0))
        child->Delete();
}

} // namespace

// ---- Orbs -----------------------------------------------------------------------------------

void HeroFile::GetInventoryOrbLocation(StringPtr file, StringPtr room) {
    GetLocation(GetSkillDict(-1), "Inventory Orb File", "Inventory Orb Room", file, room);
}

void HeroFile::SetInventoryOrbLocation(ConstStringPtr file, ConstStringPtr room) {
    SetLocation(GetSkillDict(-1), "Inventory Orb File", "Inventory Orb Room", file, room);
}

void HeroFile::GetQuestOrbLocation(StringPtr file, StringPtr room, int16_t n) {
    GetLocation(GetSkillDict(-1), Numbered("Pedestal Orb File", n),
                Numbered("Pedestal Orb Room", n), file, room);
}

void HeroFile::SetQuestOrbLocation(ConstStringPtr file, ConstStringPtr room, int16_t n) {
    SetLocation(GetSkillDict(-1), Numbered("Pedestal Orb File", n),
                Numbered("Pedestal Orb Room", n), file, room);
}

void HeroFile::GetExtraOrbLocation(StringPtr file, StringPtr room, int16_t n) {
    GetLocation(GetSkillDict(-1), Numbered("Library Orb File", n), Numbered("Library Orb Room", n),
                file, room);
}

void HeroFile::SetExtraOrbLocation(ConstStringPtr file, ConstStringPtr room, int16_t n) {
    SetLocation(GetSkillDict(-1), Numbered("Library Orb File", n), Numbered("Library Orb Room", n),
                file, room);
}

int8_t HeroFile::QuestOrbCount(int8_t forSkill) {
    return CountPlaced(GetSkillDict(forSkill), "Pedestal Orb Room", kQuestOrbs);
}

int8_t HeroFile::ExtraOrbCount(int8_t forSkill) {
    return CountPlaced(GetSkillDict(forSkill), "Library Orb Room", kExtraOrbs);
}

int8_t HeroFile::CalculateOrbs(int8_t, uint8_t) {
    Str255 file;
    Str255 room;
    GetInventoryOrbLocation(file, room);
    return int8_t(QuestOrbCount(-1) + ExtraOrbCount(-1) + (room[0] != 0 ? 1 : 0));
}

// ---- Score and lives ------------------------------------------------------------------------

int8_t HeroFile::TreasureCount(int8_t forSkill) {
    PlistTag* treasure = GetSkillDict(forSkill)->FindDictionary("Treasure", 0);
    return treasure ? int8_t(treasure->NumChildren()) : 0;
}

int8_t HeroFile::CalculateScore(int8_t, uint8_t) {
    // Every product and partial sum keeps its low 8 bits.
    int8_t total = int8_t(3 * QuestOrbCount(-1));
    total = int8_t(total + int8_t(2 * ExtraOrbCount(-1)));
    total = int8_t(total + int8_t(3 * (powers[0] + powers[1] + powers[2])));
    total = int8_t(total + int8_t(2 * (armor[0] + armor[1] + armor[2] + armor[3])));
    total = int8_t(total + TreasureCount(-1));
    if (special[kMGDefeated])
        total = int8_t(total + 10);
    info.score = uint8_t(total);
    return total;
}

int8_t HeroFile::CalculateLives() {
    const int lives = 2 + CalculateOrbs(-1, 0) / 2;
    maxLives = int8_t(lives > 9 ? 9 : lives);
    return maxLives;
}

// ---- Rooms ----------------------------------------------------------------------------------

void HeroFile::SaveLevelName(ConstStringPtr room) {
    if (temporary || !room || room[0] == 0 || EqualStr(room, "The End"_p, true, true) ||
        EqualStr(room, "The End 2"_p, true, true))
        return;
    PlistTag* dict = GetSkillDict(-1);
    const Str key = RoomKey(dict, room);
    PlistTag* visited = dict->FindDictionary("Levels", 1)->FindDictionary(key, 1);
    visited->SetBoolean("Visited", 1);
    // A key that is not the name (a longer name's marked one, or its angle
    // brackets changed) has the name kept beside it: the lists show it, and
    // another room whose name begins alike knows the key is taken.
    if (!EqualStr(PStr(key), room, true, true))
        visited->SetString(kWholeRoomName, Str(room));
}

void HeroFile::GetLevelsList(MenuRef menu) {
    SaveLevelName(special[kDemoComplete] ? "Ante Room ll"_p : "Trouble 3"_p);
    PlistTag* levels = GetSkillDict(-1)->FindDictionary("Levels", 0);
    if (!levels || levels->NumChildren() == 0)
        return;
    Array<Str255> levelsList(levels->NumChildren(), "levelsList"_p);
    for (uint16_t i = 0; i < levels->NumChildren(); ++i) {
        PlistTag* visited = levels->GetChild(i);
        visited->GetName(levelsList[i]);
        // The whole name is taken only when the key is its own, which it
        // was kept for.
        Str255 whole;
        KeptName(visited, whole);
        if (whole[0] != 0 && KeyOfRoom(levelsList[i], whole))
            CopyString(whole, levelsList[i]);
    }
    BuildMenuAlphabetic(menu, levelsList);
}

bool SameStoredRoom(ConstStringPtr room, ConstStringPtr stored) {
    if (EqualStr(room, stored, true, true))
        return true;
    if (stored[0] != kRoomKeyLength || room[0] <= kRoomKeyLength)
        return false;
    return std::memcmp(room + 1, stored + 1, kRoomKeyLength) == 0;
}

void HeroFile::KeepLongRoomsApart() {
    constexpr const char* kRecords[] = {"Walls", "Secrets", "Hints", "Treasure", "Levels"};
    for (const char* skillName : kSkillNames) {
        PlistTag* dict = heroData.FindDictionary(skillName, 0);
        PlistTag* levels = dict ? dict->FindDictionary("Levels", 0) : nullptr;
        if (!levels)
            continue;
        // A longer name's entry under its first characters, as profiles
        // written before the marks keep it.
        std::vector<std::pair<Str, Str>> moves;
        for (uint16_t i = 0; i < levels->NumChildren(); ++i) {
            PlistTag* visited = levels->GetChild(i);
            Str255 whole;
            KeptName(visited, whole);
            if (whole[0] > kRoomKeyLength &&
                EqualStr(visited->name, PStr(PlainKey(whole)), true, true))
                moves.emplace_back(Str(visited->name), Str(whole));
        }
        for (const auto& [key, whole] : moves) {
            const Str marked = RoomKey(dict, PStr(whole));
            for (const char* records : kRecords)
                MoveRecord(dict->FindDictionary(records, 0), PStr(key), PStr(marked));
        }
    }
}

// ---- Hints ----------------------------------------------------------------------------------

void HeroFile::SaveHint(ConstStringPtr title, int16_t number, ConstStringPtr text) {
    RoomDict(GetSkillDict(-1), "Hints", title, true)->SetString(Decimal(number), Str(text));
}

uint8_t HeroFile::CheckHint(ConstStringPtr room, int16_t number) {
    PlistTag* roomDict = RoomDict(GetSkillDict(-1), "Hints", room, false);
    return roomDict && roomDict->FindString(Decimal(number), 0) ? 1 : 0;
}

int16_t HeroFile::NumHints() {
    PlistTag* hints = GetSkillDict(-1)->FindDictionary("Hints", 0);
    if (!hints)
        return 0;
    int16_t total = 0;
    for (uint16_t i = 0; i < hints->NumChildren(); ++i)
        total = int16_t(total + hints->GetChild(i)->NumChildren());
    return total;
}

uint8_t HeroFile::GetHintText(int16_t index, StringPtr text, StringPtr title) {
    PlistTag* hints = GetSkillDict(-1)->FindDictionary("Hints", 0);
    if (!hints)
        return 0;
    // The running count is 8 bits wide: from 128 on no index is reached.
    int8_t counted = 0;
    for (uint16_t i = 0; i < hints->NumChildren(); ++i) {
        PlistTag* titled = hints->GetChild(i);
        for (uint16_t j = 0; j < titled->NumChildren(); ++j) {
            if (counted == index) {
                titled->GetChild(j)->GetValue(text);
                Str255 key;
                titled->GetName(key);
                RoomOfKey(GetSkillDict(-1), key, title);
                return 1;
            }
            counted = int8_t(counted + 1);
        }
    }
    return 0;
}

// ---- Walls, secrets, treasures --------------------------------------------------------------

uint8_t HeroFile::CheckWall(ConstStringPtr room, int16_t cell) {
    return CheckCell(GetSkillDict(-1), "Walls", room, cell);
}

void HeroFile::SaveWall(ConstStringPtr room, int16_t cell) {
    SaveCell(GetSkillDict(-1), "Walls", room, cell);
}

uint8_t HeroFile::CheckSecret(ConstStringPtr room, int16_t cell) {
    return CheckCell(GetSkillDict(-1), "Secrets", room, cell);
}

void HeroFile::SaveSecret(ConstStringPtr room, int16_t cell) {
    SaveCell(GetSkillDict(-1), "Secrets", room, cell);
}

uint8_t HeroFile::CheckTreasure(ConstStringPtr room) {
    PlistTag* dict = GetSkillDict(-1);
    PlistTag* treasure = dict->FindDictionary("Treasure", 0);
    unsigned char flag = 0;
    if (treasure)
        treasure->GetBoolean(RoomKey(dict, room), &flag, 0);
    return flag;
}

void HeroFile::SaveTreasure(ConstStringPtr room) {
    PlistTag* dict = GetSkillDict(-1);
    dict->FindDictionary("Treasure", 1)->SetBoolean(RoomKey(dict, room), 1);
}

int16_t HeroFile::NumTreasures() {
    PlistTag* treasure = GetSkillDict(-1)->FindDictionary("Treasure", 0);
    return treasure ? int16_t(treasure->NumChildren()) : 0;
}

uint8_t HeroFile::GetTreasureInfo(int16_t index, StringPtr room) {
    room[0] = 0;
    PlistTag* dict = GetSkillDict(-1);
    PlistTag* treasure = dict->FindDictionary("Treasure", 0);
    if (!treasure || index < 0 || index >= treasure->NumChildren())
        return 0;
    Str255 key;
    treasure->GetChild(uint16_t(index))->GetName(key);
    RoomOfKey(dict, key, room);
    return 1;
}

// ---- Resets ---------------------------------------------------------------------------------

void HeroFile::ResetQuest() {
    PlistTag* dict = GetSkillDict(-1);
    if (dict != &heroData)
        dict->Delete();
}

void HeroFile::ResetOrbs() {
    DeleteChild(GetSkillDict(-1), kOrbLocations);
}

void HeroFile::ResetSecrets() {
    PlistTag* dict = GetSkillDict(-1);
    DeleteChild(dict, "Walls");
    DeleteChild(dict, "Secrets");
    DeleteChild(dict, "Treasure");
    DeleteChild(dict, "Hints");
}
