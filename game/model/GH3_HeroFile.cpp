/*
 * Turns a hero profile into property-list text and back, for a file's two scrambled resources or a
 * record kept in memory. Loading reads both trees into locals, checks them, resets the record to
 * that of a new hero, then lays the stored settings and the chosen skill's values over it and
 * works out the totals. Saving goes the other way: the fields are put into heroData, which also
 * keeps the other skills' dictionaries, and its text goes to WriteTree. The game clock runs in
 * gameTIME; a load sets it from the profile and a save copies it back.
 */
#include "game/model/GH3_HeroFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/QN_Crypt.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_SaveFailures.h"
#include "engine/core/QN_StrClasses.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_Memory.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_HeroRecords.h"
#include "game/model/GH3_MemoryHeroes.h"
#include "game/model/GH3_Prefs.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_ShellLink.h"
#include "game/model/ObjectModel.h"

HeroFile heroFILE;

// Indexed by skill 0 to 3. The names are also keys in stored profiles, both for each skill's
// dictionary and in the trophy keys, so a changed name would no longer find the progress saved
// under the old one.
const char* const kSkillNames[kSkillLevels] = {"Novice", "Beginner", "Intermediate", "Advanced"};

namespace {

// ReadTree and WriteTree take these names for the file's resources and, together with spec.name,
// for the memory record, so both sides must keep using the same two.
constexpr ConstStringPtr kHeroDataName = "Hero Data"_p;
constexpr ConstStringPtr kHeroPrefsName = "Hero Prefs"_p;
constexpr int16_t kAnnouncementHint = 0;

// A keyChar of '_' means that the key has no character to show; GetKeyString then looks keyNum up
// in kNamedKeys.
struct KeyBinding {
    char keyChar;
    char keyNum;
};

// The position is the binding slot, and AnnounceGains relies on slot 4 being the shield's key. The
// last three have no character and are shown by number: 54 as "spc", 35 as "rtn" and 55 as "tab".
constexpr KeyBinding kDefaultKeys[kBoundKeys] = {
    {'a', 7}, {'d', 5}, {'w', 10}, {'s', 6}, {'q', 11}, {'e', 9}, {'_', 54}, {'_', 35}, {'_', 55},
};

// Pairs the weapon's number in the record with the word stored in the profile. ApplyData searches
// by name and PutHoldings by number, so one table serves both directions.
struct WeaponName {
    uint16_t weapon;
    const char* name;
};

// Load compares in this order; an unknown name is no weapon.
constexpr WeaponName kWeaponNames[] = {
    {kWeaponMorningStar, "mstar"}, {kWeaponMace, "mace"},   {kWeaponHammer, "hammer"},
    {kWeaponShovel, "shovel"},     {kWeaponSword, "sword"}, {kWeaponCrossbow, "crossbow"},
    {kWeaponNone, "none"},
};

// Indexed by HeroSpecial, so the order must follow that enum. The strings are keys in stored
// profiles: a flag whose string changes reads as not set in an older file.
constexpr const char* kSpecialKeys[kSpecialCount] = {
    "Got Sword",      "Got Crossbow", "Witch Cave Open",
    "GH Shield Open", "MG Defeated",  "Demo Complete",
};

// In the order of HeroFile::colors; ApplyPrefs and HeroPrefsText both pair key i with colors[i].
constexpr const char* kColorKeys[kHeroColors] = {"Shirt", "Pants", "Boots", "Hair"};

// An item Save announces the first time the hero holds it.
struct Announcement {
    // Together with index this picks the flag, powers[index] or armor[index], and the stored key
    // it is compared with, such as "Power 1" or "Armor 1".
    bool power; // else armour
    int index;
    const char* title;
    const char* text; // the shield's names its key after it
};

// Power 3 has no entry, so gaining it announces nothing. The shield's text must keep its open
// ending and last space, because AnnounceGains appends the key and the rest of the sentence.
constexpr Announcement kAnnouncements[] = {
    {true, 0, "Shield",
     "The shield power can temporarily protect you from most enemies and harmful objects!  Hold "
     "the "},
    {true, 1, "Fireball",
     "Your rocks have been turned into powerful fireballs!  Most enemies dispatched with "
     "fireballs will take longer to re-spawn."},
    {true, 2, "Stoneball",
     "The stoneball power can permanently freeze most enemies, but at the cost of one elixir per "
     "use!  Hold down the mouse button to charge the stoneball."},
    {false, 0, "Magic Helmet",
     "The magic helmet offers some protection against falling objects like books, bottles, and "
     "stalactites."},
    {false, 1, "Magic Body Armor",
     "The magic body armor offers some protection against hurled objects and projectiles like "
     "arrows and boulders."},
    {false, 2, "Magic Gauntlets",
     "The magic gauntlets provide additional gripping strength.  They can be used to climb some "
     "ropes that are otherwise impossible to grasp."},
    {false, 3, "Magic Boots",
     "The magic boots allow you to stomp on smaller enemies like rats and snakes.  They also "
     "offer some protection against traps like floor spikes."},
};

// The named keys of GetKeyString, by key number.
struct NamedKey {
    uint8_t keyNum;
    const char* name;
};

constexpr NamedKey kNamedKeys[] = {
    {52, "del"},  {64, "clr"},  {55, "tab"}, {62, "cap"}, {35, "rtn"}, {63, "sft"},
    {60, "ctl"},  {61, "opt"},  {48, "cmd"}, {54, "spc"}, {50, "esc"}, {124, "lft"},
    {123, "rgt"}, {122, "dwn"}, {121, "up"}, {75, "ent"},
};

// Either code means that the resource is not there, which ReadTree answers with noErr and *present
// false; other errors stop the load.
bool MissingResource(OSErr err) {
    return err == resNotFound || err == kResourceErr;
}

// The fallback is put in value before the call, so it is the result when GetChar stores nothing. A
// create of 1 is passed on to have a missing key added to the tree.
int8_t ReadChar(PlistTag* tag, const char* key, int8_t fallback, unsigned char create = 0) {
    char value = static_cast<char>(fallback);
    tag->GetChar(key, &value, create);
    return static_cast<int8_t>(value);
}

// The trip through int8_t keeps all eight bits, so counts above 127 survive: a fallback of 200
// becomes -56 and is cast back to 200.
uint8_t ReadByte(PlistTag* tag, const char* key, uint8_t fallback) {
    return static_cast<uint8_t>(ReadChar(tag, key, static_cast<int8_t>(fallback)));
}

// As in ReadChar, the flag's present value serves as the fallback, so callers set the default in
// the field before they call.
void ReadFlag(PlistTag* tag, const char* key, uint8_t* flag, unsigned char create = 0) {
    unsigned char value = *flag;
    tag->GetBoolean(key, &value, create);
    *flag = value;
}

void SetText(PlistTag* tag, const char* key, const char* text) {
    tag->SetString(key, text);
}

// True when the tree stores no "Skill" or one of 0-3. The number is read as
// GetChar reads it, up to its first other character, but without wrapping,
// so that 256 or 4294967297 is not taken for a skill.
bool StoredSkillValid(PlistTag* tree) {
    const PlistTag* stored = tree->FindNumber("Skill", 0);
    if (!stored)
        return true;
    // A Pascal string: text[0] is the length and the characters start at 1, which is why the loops
    // run while i <= text[0].
    const unsigned char* text = stored->value;
    int i = 1;
    bool negative = false;
    if (i <= text[0] && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int32_t n = 0;
    for (; i <= text[0] && text[i] >= '0' && text[i] <= '9'; ++i) {
        n = n * 10 + (text[i] - '0');
        // Leaving as soon as n reaches 4 also prevents overflow: n is at most 3 before another
        // digit is taken, so it never passes 39. "256" goes 2, then 25, and is refused; "03" gives
        // 3 and passes.
        if (n >= kSkillLevels)
            return false;
    }
    // "-0" is still skill 0, while "-1" is refused. Text that begins with no digit leaves n at 0
    // and passes.
    return !negative || n == 0;
}

// Why a profile file is not read for its size.
constexpr const char* kTooLargeReason =
    "it is larger than 16 MB, far more than a hero profile takes";

// CheckHeroFileSize, reported: the reloads of the current hero's own file
// tell it here, as they tell nothing themselves.
OSErr CheckProfileSize(FileClass* file) {
    const OSErr err = CheckHeroFileSize(file);
    if (err != noErr) {
        // Fills the ^0 in the alert text below, so it has to come before ErrorDialog.
        ParamText_(file->spec.name, nullptr, nullptr, nullptr);
        ErrorDialog("The hero file \"^0\" is larger than 16 MB, far more than a hero profile "
                    "takes, so it is not read."_p,
                    ""_p, 0, 0);
    }
    return err;
}

} // namespace

OSErr CheckHeroFileSize(FileClass* file) {
    std::string path;
    if (file->GetPath(&path) != noErr)
        return noErr;
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    // The error is tested first because file_size returns the largest uintmax_t when it fails,
    // which would otherwise look like a file that is too large. A file of exactly 16 MB is
    // accepted.
    return error || size <= kMaxHeroFileSize ? noErr : fsDataTooBigErr;
}

std::string HeroFileErrorReason(OSErr err) {
    if (err == fsDataTooBigErr)
        return kTooLargeReason;
    // kHeroDamagedErr is a code of this class alone, so it is turned into mapReadErr, which
    // FileErrorReason is given in its place.
    return FileErrorReason(err == kHeroDamagedErr ? mapReadErr : err);
}

void HeroFileRefusalLine(const FSSpec& spec, OSErr err, StringPtr out) {
    if (err == fsDataTooBigErr)
        RefusalLine(spec, kTooLargeReason, out);
    else
        RefusalLine(spec, err == kHeroDamagedErr ? mapReadErr : err, out);
}

// ---- The record ---------------------------------------------------------------------------

// The arrays are sized from the start, so a hero that was never made new
// reads as empty bindings and slots rather than past their ends; NewPrefs
// names them.
HeroFile::HeroFile()
    : keyChars(kBoundKeys), keyNums(kBoundKeys), customLevelsName(kCustomLevelSlots) {}

HeroFile::~HeroFile() {
    // The record owns its lookup table. HERO.colorTable, set in Restore, is only a second pointer
    // to it and must not be used after this.
    DisposeLookupTable(&colorTable);
    heroData.DeleteChildren();
}

HeroFile& HeroFile::operator=(const HeroFile& other) {
    // colorTable is owned, so copying the pointer as well would leave two records disposing of one
    // table.
    FileClass::operator=(other);
    return *this;
}

// Load calls this before it applies a profile, so these are also the values that stand for keys
// the profile lacks. heroData, customSlot, checkpointCell and inMemory keep what they held.
void HeroFile::New(int8_t newSkill) {
    NewPrefs();
    version = 1;
    skill = newSkill;
    maxLives = 3;
    info.rocks = 60;
    info.elixirs = info.warps = info.keys = info.bombs = info.gas = 0;
    std::memset(powers, 0, sizeof powers);
    std::memset(armor, 0, sizeof armor);
    weapon = kWeaponNone;
    time = Time();
    day = 1;
    std::memset(special, 0, sizeof special);
    temporary = 0;
}

void HeroFile::NewPrefs() {
    keyChars.ManualInit(kBoundKeys);
    keyChars.SetName("this->keyChar"_p, -1);
    keyNums.ManualInit(kBoundKeys);
    keyNums.SetName("this->keyNum"_p, -1);
    customLevelsName.ManualInit(kCustomLevelSlots);
    customLevelsName.SetName("this->customLevelsName"_p, -1);
    DefaultKeys();
    showExitMarker = 1;
    videoMode = 0;
    videoFlipH = 0;
    std::memset(customTrophies, 0, sizeof customTrophies);
    // The table is made before DefaultColors, which sets the default colours and recolours with
    // it.
    NewLookupTable(&colorTable);
    DefaultColors();
}

void HeroFile::DefaultKeys() {
    for (int i = 0; i < kBoundKeys; ++i) {
        keyChars[i] = kDefaultKeys[i].keyChar;
        keyNums[i] = kDefaultKeys[i].keyNum;
    }
}

// The answer is never the null of a failed range check: a bad skill gets the root, so callers can
// write without testing. With -1 the field skill decides, so it must be set before the call.
PlistTag* HeroFile::GetSkillDict(int8_t forSkill) {
    const int8_t which = forSkill == -1 ? skill : forSkill;
    if (which < 0 || which >= kSkillLevels) {
        AlertDialog("Invalid skill level for hero file."_p, spec.name, "OK"_p);
        return &heroData;
    }
    return heroData.FindDictionary(kSkillNames[which], 1);
}

void HeroFile::CustomLevelsName(int8_t slot, StringPtr out) const {
    if (slot < 0 || slot >= kCustomLevelSlots || customLevelsName.Size() == 0) {
        out[0] = 0;
        return;
    }
    // The cast is there only to reach the array's element operator from a const method; the name
    // is copied out and nothing is changed.
    CopyString(const_cast<Array<Str255>&>(customLevelsName)[slot], out);
}

// The slot is not checked and must be 0 to 8. With the default keys and brackets, slot 4 gives
// "[Q]" and returns 0, while slot 7 gives "[rtn]" and returns 1.
uint8_t HeroFile::GetKeyString(int8_t slot, StringPtr out, uint8_t brackets) const {
    out[0] = 0;
    if (brackets)
        AddCharToString('[', out);
    const char keyChar = const_cast<Array<char>&>(keyChars)[slot];
    const uint8_t keyNum = static_cast<uint8_t>(const_cast<Array<char>&>(keyNums)[slot]);
    uint8_t named = 0;
    if (keyChar != '_') {
        AddCharToString(static_cast<unsigned char>(keyChar), out);
    } else {
        named = 1;
        // Stays when the key number is not in kNamedKeys, so the caller still has something to
        // show.
        const char* name = "???";
        for (const NamedKey& key : kNamedKeys) {
            if (key.keyNum == keyNum)
                name = key.name;
        }
        AddString(PStr(name), out);
    }
    if (brackets)
        AddCharToString(']', out);
    // Only characters are raised to capitals; the short key names stay in lower case.
    if (!named)
        UppercaseString(out);
    return named;
}

// ---- Loading ------------------------------------------------------------------------------

OSErr HeroFile::ReadTree(ConstStringPtr name, PlistTag* tree, bool* present, bool fromMemory) {
    // The tree is emptied first, so a missing resource leaves it empty instead of holding an
    // earlier read. LoadPrefs depends on this when it uses one tree for two attempts.
    tree->DeleteChildren();
    *present = false;
    TextBuffer text;
    if (fromMemory) {
        const std::string* stored = MemoryHeroText(spec.name, name);
        if (!stored)
            return noErr;
        text.Init(0);
        text.WriteData(stored->data(), int32_t(stored->size()));
        // Writing has moved the position to the end, and LoadBuffer has to start at the beginning.
        text.SetPos(0);
    } else {
        const OSErr err = text.LoadData_Name(kHeroDataType, name);
        if (MissingResource(err))
            return noErr;
        if (err != noErr)
            return err;
        // Only text from a file is unscrambled. WriteTree stores the memory record as plain text,
        // so the branch above must not do this.
        text.CryptData(optionsCryptKEY);
    }
    // Half a tree would pass for a hero who lost his progress, and the next
    // save would write that over the player's file.
    if (tree->LoadBuffer(&text) != 0) {
        tree->DeleteChildren();
        return kHeroDamagedErr;
    }
    *present = true;
    return noErr;
}

OSErr HeroFile::Load(FileClass* file, int8_t forSkill, uint8_t isTemporary) {
    FileClass* source = file ? file : this;
    // An explicit file always wins over the memory record; only a load without one reads from
    // memory.
    const bool fromMemory = !file && inMemory;
    PlistTag data;
    PlistTag prefs;
    bool hasData = false;
    bool hasPrefs = false;
    // Checked before PushFile, so this early return has no current file to put back.
    OSErr err = fromMemory ? noErr : CheckProfileSize(source);
    if (err != noErr)
        return err;
    // PushFile and PopFile run as a pair on every path from here, even when SwitchFile fails or
    // the profile is in memory, so the caller's current file is restored.
    PushFile();
    if (!fromMemory)
        err = SwitchFile(source);
    if (err == noErr)
        err = ReadTree(kHeroDataName, &data, &hasData, fromMemory);
    if (err == noErr)
        err = ReadTree(kHeroPrefsName, &prefs, &hasPrefs, fromMemory);
    PopFile();
    // A stored skill outside 0-3 would index the skill tables of play past
    // their ends: the profile is refused as damaged rather than guessed at.
    if (err == noErr && forSkill == -1 && !StoredSkillValid(&data))
        err = kHeroDamagedErr;
    // Up to this point only the local trees have been filled, so returning here leaves the record
    // untouched. From New on, the old hero is gone, so any new check that can fail belongs above.
    if (err != noErr) {
        data.DeleteChildren();
        prefs.DeleteChildren();
        return err;
    }

    New(1);
    if (forSkill != -1)
        skill = forSkill;
    heroData.DeleteChildren();
    if (hasData)
        data.CopyTo(&heroData);
    KeepLongRoomsApart();
    // Must be set before ApplyPrefs, which reads it to decide whether locked video modes are
    // dropped.
    temporary = isTemporary;
    inMemory = fromMemory ? 1 : 0;
    // Profiles of old keep their settings in "Hero Data".
    if (hasPrefs)
        ApplyPrefs(&prefs);
    else if (hasData)
        ApplyPrefs(&data);
    data.DeleteChildren();
    prefs.DeleteChildren();

    // Comes after New and after the copy into heroData, since it reads the tree and keeps the
    // present field values for missing keys.
    ApplyData(forSkill);
    if (!fromMemory)
        RefreshInfo(file);
    CalculateLives();
    CalculateScore(-1, 0);
    // A clock out of range (a damaged or edited profile) is wrapped into it.
    gameTIME = time;
    // Only gameTIME is wrapped; the field time keeps the stored values until the next save copies
    // gameTIME into it.
    WrapTime(&gameTIME);
    CalcSkyColors();
    UpdateSkyColors(1);
    return noErr;
}

void HeroFile::ApplyData(int8_t forSkill) {
    PlistTag* root = &heroData;
    version = ReadChar(root, "Version", version);
    if (forSkill == -1)
        skill = ReadChar(root, "Skill", skill);

    // The skill must be settled by now, because -1 picks the dictionary by that field. Version,
    // skill and clock stand in the root and are shared; the rest is read from this skill's
    // dictionary.
    PlistTag* dict = GetSkillDict(-1);
    // A missing "Lives" is added as 0 until the next save; CalculateLives
    // replaces the value read anyway.
    maxLives = ReadChar(dict, "Lives", maxLives, 1);
    info.rocks = ReadByte(dict, "Rocks", info.rocks);
    info.elixirs = ReadByte(dict, "Elixirs", info.elixirs);
    info.warps = ReadByte(dict, "Warps", info.warps);
    info.keys = ReadByte(dict, "Keys", info.keys);
    info.bombs = ReadByte(dict, "Bombs", info.bombs);
    info.gas = ReadByte(dict, "Gas", info.gas);
    // One loop serves both arrays, which works because kPowers and kArmorPieces are both 4.
    for (int n = 0; n < kPowers; ++n) {
        ReadFlag(dict, Str("Power %d", n), &powers[n]);
        ReadFlag(dict, Str("Armor %d", n), &armor[n]);
    }

    Str255 name = {0};
    weapon = kWeaponNone;
    if (dict->GetString("Weapon", name, 0)) {
        for (const WeaponName& w : kWeaponNames) {
            if (EqualStr(name, PStr(w.name), true, true)) {
                weapon = w.weapon;
                break;
            }
        }
    }

    if (PlistTag* clock = root->FindDictionary("Time", 0)) {
        time.hour = ReadChar(clock, "hour", time.hour);
        time.minute = ReadChar(clock, "minute", time.minute);
        time.second = ReadChar(clock, "second", time.second);
        clock->GetNumber("day", &day, 0);
    }
    if (PlistTag* flags = dict->FindDictionary("Special", 0)) {
        for (int i = 0; i < kSpecialCount; ++i)
            ReadFlag(flags, kSpecialKeys[i], &special[i]);
    }
}

// For a load from another file, that file's information is read and its Finder part copied here;
// otherwise the profile refreshes its own.
void HeroFile::RefreshInfo(FileClass* file) {
    if (file) {
        file->GetInfo();
        finderInfo = file->finderInfo;
    } else {
        GetInfo();
    }
}

// The defaults are set before anything can fail, so after an error the settings are the defaults,
// not the earlier ones. heroData and the inventory are not touched.
OSErr HeroFile::LoadPrefs(FileClass* file) {
    NewPrefs();
    PlistTag tree;
    bool present = false;
    const bool fromMemory = !file && inMemory;
    OSErr err = fromMemory ? noErr : CheckProfileSize(file ? file : this);
    if (err != noErr) {
        RefreshInfo(file);
        return err;
    }
    PushFile();
    if (!fromMemory)
        err = SwitchFile(file ? file : this);
    if (err == noErr)
        err = ReadTree(kHeroPrefsName, &tree, &present, fromMemory);
    // Tried only when "Hero Prefs" is missing, not when it is damaged, as err would then be set.
    if (err == noErr && !present)
        err = ReadTree(kHeroDataName, &tree, &present, fromMemory);
    PopFile();
    // Having neither resource is an error here, whereas Load makes a new hero of it.
    if (err == noErr && !present)
        err = resNotFound;
    if (err == noErr)
        ApplyPrefs(&tree);
    tree.DeleteChildren();
    if (!fromMemory)
        RefreshInfo(file);
    return err;
}

// Lays the stored settings over those in the record, so a missing dictionary or key leaves its
// default. Both callers have run NewPrefs before this.
void HeroFile::ApplyPrefs(PlistTag* tree) {
    if (PlistTag* keys = tree->FindDictionary("Custom Keys", 0)) {
        for (int n = 0; n < kBoundKeys; ++n) {
            keyChars[n] = static_cast<char>(ReadChar(keys, Str("KeyChar %d", n), keyChars[n]));
            keyNums[n] = static_cast<char>(ReadChar(keys, Str("KeyNum %d", n), keyNums[n]));
        }
    }
    if (PlistTag* hues = tree->FindDictionary("Colors", 0)) {
        for (int i = 0; i < kHeroColors; ++i) {
            int32_t value = colors[i];
            hues->GetNumber(kColorKeys[i], &value, 0);
            colors[i] = static_cast<uint16_t>(value);
        }
        // Done once, after all four colours are in. Without a "Colors" dictionary the table stays
        // as DefaultColors left it.
        CalculateColors();
    }
    // Overrides the 1 set by NewPrefs, so a tree that does not have this key turns the marker off.
    showExitMarker = 0;
    ReadFlag(tree, "Show Exit Marker", &showExitMarker);
    videoMode = ReadChar(tree, "Video Mode", videoMode);
    ReadFlag(tree, "Video FlipH", &videoFlipH);
    // A demo's profile keeps the modes its player had unlocked.
    if (!temporary) {
        // PREFS has to be loaded before a profile is. A stored mode 2 with kSepiaUnlock not set,
        // for instance, falls back to 0.
        const uint8_t* unlocked = PREFS.option;
        if ((videoMode == 1 && !unlocked[Preferences::kGrayscaleUnlock]) ||
            (videoMode == 2 && !unlocked[Preferences::kSepiaUnlock]) ||
            (videoMode == 3 && !unlocked[Preferences::kBlackWhiteUnlock]))
            videoMode = 0;
        if (videoFlipH && !unlocked[Preferences::kMirrorUnlock])
            videoFlipH = 0;
    }
    if (PlistTag* slots = tree->FindDictionary("Custom Levels", 0)) {
        for (int n = 0; n < kCustomLevelSlots; ++n) {
            slots->GetString(Str("Custom Levels %d", n), customLevelsName[n], 0);
            // The key joins skill and slot, such as "Novice Trophy 2" for customTrophies[0][2].
            for (int s = 0; s < kSkillLevels; ++s)
                ReadFlag(slots, Str("%s Trophy %d", kSkillNames[s], n), &customTrophies[s][n]);
        }
    }
}

// ---- Saving -------------------------------------------------------------------------------

OSErr HeroFile::WriteTree(TextBuffer* text, ConstStringPtr name) {
    // On either path the text is emptied before the return, even after a failed write, so the
    // caller cannot use it again.
    if (inMemory) {
        SetMemoryHeroText(spec.name, name, reinterpret_cast<const char*>(text->Start()),
                          size_t(std::max<int32_t>(text->DataSize(), 0)));
        text->Init(0);
        return noErr;
    }
    PushFile();
    OSErr err = SwitchFile(this);
    if (err == noErr) {
        const int32_t size = text->DataSize();
        // At least one byte is asked for, so that a null block can only mean that memory ran out,
        // not that the text was empty.
        void* block = NewPtr(size > 0 ? size : 1);
        if (!block) {
            err = memFullErr;
        } else {
            if (size > 0)
                std::memcpy(block, text->Start(), size_t(size));
            CryptData(static_cast<char*>(block), size, optionsCryptKEY);
            // SaveData_Name is passed no length, so the size has to be set here before the call.
            dataPARAMS.saveSize = uint32_t(size);
            err = SaveData_Name(&block, kHeroDataType, name);
            // Disposed of here whether or not the save worked, so the block stays owned by this
            // method.
            DisposePtr(static_cast<Ptr>(block));
        }
    }
    PopFile();
    text->Init(0);
    return err;
}

OSErr HeroFile::TellSaveFailure(OSErr err) {
    // The error is passed through unchanged, noErr included, so callers can wrap a write in this
    // and return the result.
    if (err != noErr) {
        Str255 why;
        SaveFailureLine(spec, err, why);
        AlertDialog("Couldn't save hero file."_p, why, "OK"_p);
    }
    return err;
}

OSErr HeroFile::WritePrefs() {
    // The alert does not stop the write, since the settings do not depend on the skill.
    if (skill < 0 || skill >= kSkillLevels)
        AlertDialog("Invalid skill level for hero file."_p, spec.name, "OK"_p);
    TextBuffer text;
    HeroPrefsText(*this, &text);
    if (temporary)
        return noErr;
    return WriteTree(&text, kHeroPrefsName);
}

OSErr HeroFile::SavePrefs() {
    return TellSaveFailure(WritePrefs());
}

// Builds the tree from nothing, so keys that ApplyPrefs does not know are not carried over from
// the old file. Each key written here must match the one read there.
void HeroPrefsText(HeroFile& hero, TextBuffer* text) {
    PlistTag tree;
    PlistTag* keys = tree.NewDictionary("Custom Keys");
    for (int n = 0; n < kBoundKeys; ++n) {
        keys->SetNumber(Str("KeyChar %d", n), hero.keyChars[n]);
        keys->SetNumber(Str("KeyNum %d", n), hero.keyNums[n]);
    }
    PlistTag* hues = tree.NewDictionary("Colors");
    for (int i = 0; i < kHeroColors; ++i)
        hues->SetNumber(kColorKeys[i], hero.colors[i]);
    tree.SetBoolean("Show Exit Marker", hero.showExitMarker);
    tree.SetNumber("Video Mode", hero.videoMode);
    tree.SetBoolean("Video FlipH", hero.videoFlipH);
    PlistTag* slots = tree.NewDictionary("Custom Levels");
    for (int n = 0; n < kCustomLevelSlots; ++n) {
        // Large enough for the 255 characters a Str255 can hold and the closing zero.
        char name[256];
        PToCStr(hero.customLevelsName[n], name);
        slots->SetString(Str("Custom Levels %d", n), name);
        for (int s = 0; s < kSkillLevels; ++s)
            slots->SetBoolean(Str("%s Trophy %d", kSkillNames[s], n), hero.customTrophies[s][n]);
    }
    tree.Cleanup();
    tree.SaveBuffer(text);
    tree.DeleteChildren();
}

// Finds gains by comparing the flags held with those still stored in the skill's dictionary. It
// must therefore run before PutHoldings stores the new ones, or nothing would ever look new.
void HeroFile::AnnounceGains() {
    PlistTag* dict = GetSkillDict(-1);
    for (const Announcement& a : kAnnouncements) {
        uint8_t stored = 0;
        const Str key = a.power ? Str("Power %d", a.index) : Str("Armor %d", a.index);
        ReadFlag(dict, key, &stored, 1);
        const uint8_t held = a.power ? powers[a.index] : armor[a.index];
        if (!held || stored)
            continue;
        Str255 text;
        CToPStr(a.text, text);
        if (a.power && a.index == 0) {
            Str255 keyName;
            // Slot 4 is the shield's binding, so the text follows the player's own key: with the
            // default it ends "Hold the [Q] key to use the shield."
            GetKeyString(4, keyName, 1);
            AddString(keyName, text);
            AddString(" key to use the shield."_p, text);
        }
        LinkHelpBox(text, 0, 0, 0);
        SaveHint(PStr(a.title), kAnnouncementHint, text);
    }

    uint8_t shown = 0;
    ReadFlag(dict, "100%", &shown, 1);
    // The score is the one last calculated. The skill is tested because it indexes kSkillNames,
    // and GetSkillDict hands back the root for a bad one.
    if (info.score == 100 && !shown && skill >= 0 && skill < kSkillLevels) {
        Str255 text;
        CToPStr(Str("Congratulations!  You have achieved 100%% completion on %s skill level and "
                    "unlocked a special video mode:  Hold down the keys 'G' and 'H' on the main "
                    "screen...",
                    kSkillNames[skill]),
                text);
        LinkHelpBox(text, 0, 0, MORGRATH.on ? 60 : 0);
        SaveHint(PStr(Str("100%% %s", kSkillNames[skill])), kAnnouncementHint, text);
        // Stored in this skill's dictionary, so the message comes once for each skill level.
        dict->SetBoolean("100%", 1);
    }
}

namespace {

// What Save stores of the record: the counts into the root and the skill's
// dictionary, then the powers, armour, weapon, specials and the clock given.
void PutCounts(const HeroFile& hero, PlistTag* root, PlistTag* dict) {
    // Powers and armour are left to PutHoldings, because SaveResources calls AnnounceGains between
    // the two.
    root->SetNumber("Version", hero.version);
    root->SetNumber("Skill", hero.skill);
    dict->SetNumber("Lives", hero.maxLives);
    dict->SetNumber("Rocks", hero.info.rocks);
    dict->SetNumber("Elixirs", hero.info.elixirs);
    dict->SetNumber("Warps", hero.info.warps);
    dict->SetNumber("Keys", hero.info.keys);
    dict->SetNumber("Bombs", hero.info.bombs);
    dict->SetNumber("Gas", hero.info.gas);
}

void PutHoldings(const HeroFile& hero, PlistTag* root, PlistTag* dict, const Time& clock) {
    for (int n = 0; n < kPowers; ++n) {
        dict->SetBoolean(Str("Power %d", n), hero.powers[n]);
        dict->SetBoolean(Str("Armor %d", n), hero.armor[n]);
    }
    // A weapon number that is not in the table is stored as "none" and so loads as no weapon.
    const char* weaponName = "none";
    for (const WeaponName& w : kWeaponNames) {
        if (w.weapon == hero.weapon) {
            weaponName = w.name;
            break;
        }
    }
    SetText(dict, "Weapon", weaponName);

    PlistTag* stored = root->NewDictionary("Time");
    stored->SetNumber("hour", clock.hour);
    stored->SetNumber("minute", clock.minute);
    stored->SetNumber("second", clock.second);
    stored->SetNumber("day", hero.day);
    PlistTag* flags = dict->NewDictionary("Special");
    for (int i = 0; i < kSpecialCount; ++i)
        flags->SetBoolean(kSpecialKeys[i], hero.special[i]);
}

} // namespace

OSErr HeroFile::Save() {
    return TellSaveFailure(SaveUntold());
}

OSErr HeroFile::SaveUntold() {
    // The settings and the record reach the disk together, in one
    // replacement of the file: a save cut short leaves the old profile or
    // the new one, never the new settings with the old record.
    HoldFileWrites(this);
    const OSErr heldErr = SaveResources();
    // Called whatever SaveResources answered, so the hold begun above is followed by its write
    // even after a failure. The earlier error is the one returned.
    const OSErr writeErr = WriteHeldFile(this);
    return heldErr != noErr ? heldErr : writeErr;
}

OSErr HeroFile::SaveResources() {
    // The record is written even when the settings could not be: the first
    // failure is the answer.
    const OSErr prefsErr = WritePrefs();
    // Progress made in custom levels is never written.
    if (gamePLAY && !mainLEVEL.builtIn)
        return prefsErr;

    PlistTag* root = &heroData;
    PlistTag* dict = GetSkillDict(-1);
    PutCounts(*this, root, dict);
    if (gamePLAY)
        AnnounceGains();
    // Copied before PutHoldings, which stores the clock passed to it; this also brings the field
    // up to date for a temporary profile.
    time = gameTIME;
    PutHoldings(*this, root, dict, time);
    root->Cleanup();
    root->SaveBuffer(&heroText);
    // A temporary profile has its tree and heroText brought up to date like any other and stops
    // only short of the write.
    if (temporary)
        return noErr;
    const OSErr dataErr = WriteTree(&heroText, kHeroDataName);
    return prefsErr != noErr ? prefsErr : dataErr;
}

// Gives the text a save would make, but from a copy of the tree, so the hero's heroData and time
// do not change and nothing is announced. For a skill outside 0-3 the text is left as it was.
void HeroDataText(HeroFile& hero, TextBuffer* text) {
    if (hero.skill < 0 || hero.skill >= kSkillLevels)
        return;
    PlistTag root;
    hero.heroData.CopyTo(&root);
    // Looked up in the copy directly, since GetSkillDict would return a dictionary of
    // hero.heroData.
    PlistTag* dict = root.FindDictionary(kSkillNames[hero.skill], 1);
    PutCounts(hero, &root, dict);
    PutHoldings(hero, &root, dict, gameTIME);
    root.Cleanup();
    root.SaveBuffer(text);
    root.DeleteChildren();
}

OSErr HeroFile::Restore(uint8_t forSave) {
    // Load sets both gameTIME and temporary, so they are kept here and put back whether or not it
    // succeeds.
    const Time keptClock = gameTIME;
    const uint8_t keptTemporary = temporary;
    const OSErr err = forSave && !temporary ? ReloadForSave(-1) : Load(nullptr, -1, 0);
    gameTIME = keptClock;
    temporary = keptTemporary;
    // A successful load runs NewPrefs, which hands colorTable to NewLookupTable, so the pointer
    // HERO held before may no longer be the record's table.
    HERO.colorTable = colorTable;
    return err;
}

OSErr HeroFile::ReloadUntold(int8_t forSkill) {
    // The size is checked here without an alert, so that Load's own check, which shows one, finds
    // nothing to tell. A profile in memory has no file to measure.
    const OSErr err = inMemory ? noErr : CheckHeroFileSize(this);
    return err != noErr ? err : Load(nullptr, forSkill, 0);
}

OSErr HeroFile::ReloadForSave(int8_t forSkill) {
    const OSErr err = ReloadUntold(forSkill);
    if (err != noErr) {
        Str255 why;
        // The failure is one of reading, so the second line comes from HeroFileRefusalLine and not
        // from SaveFailureLine, though the alert speaks of a save.
        HeroFileRefusalLine(spec, err, why);
        AlertDialog("Couldn't save hero file."_p, why, "OK"_p);
    }
    return err;
}

// ---- The running totals ---------------------------------------------------------------------

void HeroInfo::Reset() {
    lives = throwFlag = 0;
    weaponStep = doorState = 0;
    adjustRef = 0;
    weaponStowed = weaponSwing = animInfo = 0;
    prevRoom = exitCode = exitPiece = 0;
    storeToggle = mouseAction = rockReady = doorLocked = 0;
    aimTurned = shortRunJump = shieldLoopOn = reachedSaveRoom = 0;
    // Recalculates the score of heroFILE, whichever HeroInfo was reset, so Reset fits
    // heroFILE.info and no other profile's.
    heroFILE.CalculateScore(-1, 0);
}
