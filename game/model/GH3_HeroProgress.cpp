// The progress queries of HeroFile: orbs, score and lives, rooms, hints,
// walls, secrets and treasures, all kept in the skill dictionary of the
// profile's skill level inside the data tree. They change the tree in
// memory only; Save writes it.
#include <algorithm>
#include <cstring>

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

// The key a room's records stand under: its name, but that a key cannot
// hold '<' or '>' (the property list's own marks), which stand as '\xDC'
// and '\xDD' (single angle quotes) there. The key keeps the first
// kRoomKeyLength characters of it.
Str RoomKey(ConstStringPtr room) {
    Str255 key;
    CopyString(room, key);
    for (int i = 1; i <= key[0]; ++i) {
        if (key[i] == '<')
            key[i] = 0xDC;
        else if (key[i] == '>')
            key[i] = 0xDD;
    }
    return Str(key);
}

// Whether the key is the one the room's records stand under.
bool KeyOfRoom(ConstStringPtr key, ConstStringPtr room) {
    Str255 whole;
    CopyString(PStr(RoomKey(room)), whole);
    whole[0] = std::min(whole[0], kRoomKeyLength);
    return EqualStr(key, whole, true, true);
}

// A room's dictionary under the named one: with create both are made;
// without it a missing outer dictionary answers null (the room's is made).
PlistTag* RoomDict(PlistTag* dict, const char* outer, ConstStringPtr room, bool create) {
    PlistTag* rooms = dict->FindDictionary(outer, create);
    if (!rooms)
        return nullptr;
    return rooms->FindDictionary(RoomKey(room), 1);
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
    PlistTag* visited =
        GetSkillDict(-1)->FindDictionary("Levels", 1)->FindDictionary(RoomKey(room), 1);
    visited->SetBoolean("Visited", 1);
    // A key that is not the name (a longer name's first characters, or its
    // angle brackets changed) has the name kept beside it, for the visited
    // rooms' list.
    Str255 key;
    visited->GetName(key);
    if (!EqualStr(key, room, true, true))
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
        Str255 whole = {0};
        if (visited->GetString(kWholeRoomName, whole, 0) && KeyOfRoom(levelsList[i], whole))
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
                titled->GetName(title);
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
    PlistTag* treasure = GetSkillDict(-1)->FindDictionary("Treasure", 0);
    unsigned char flag = 0;
    if (treasure)
        treasure->GetBoolean(RoomKey(room), &flag, 0);
    return flag;
}

void HeroFile::SaveTreasure(ConstStringPtr room) {
    GetSkillDict(-1)->FindDictionary("Treasure", 1)->SetBoolean(RoomKey(room), 1);
}

int16_t HeroFile::NumTreasures() {
    PlistTag* treasure = GetSkillDict(-1)->FindDictionary("Treasure", 0);
    return treasure ? int16_t(treasure->NumChildren()) : 0;
}

uint8_t HeroFile::GetTreasureInfo(int16_t index, StringPtr room) {
    room[0] = 0;
    PlistTag* treasure = GetSkillDict(-1)->FindDictionary("Treasure", 0);
    if (!treasure || index < 0 || index >= treasure->NumChildren())
        return 0;
    treasure->GetChild(uint16_t(index))->GetName(room);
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
