// Hero profiles: HeroFile holds one profile in memory (skill, inventory,
// powers, the game clock, the progress per skill level, key bindings,
// clothing colours and display options) and reads and writes it as a
// profile file: a resource file of type 'HERO' holding two 'data'
// resources, "Hero Data" and "Hero Prefs", each a property-list text
// scrambled with optionsCryptKEY. heroFILE is the current hero.
//
// GH3_HeroFile.cpp: the record, loading and saving; GH3_HeroProgress.cpp:
// the progress queries; GH3_HeroColors.cpp: the clothing colours.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/QN_Array.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_PLISTs.h"
#include "engine/core/QN_TextBuffer.h"
#include "engine/platform/QN_MacTypes.h"
#include "game/model/GH3_GameClock.h"

struct MenuInfo;
using MenuRef = MenuInfo*;

constexpr int kBoundKeys = 9;
constexpr int kCustomLevelSlots = 4;
constexpr int kSkillLevels = 4;
constexpr int kHeroColors = 4;
constexpr int kPowers = 4;
constexpr int kArmorPieces = 4;
constexpr int kQuestOrbs = 10;
constexpr int kExtraOrbs = 15;

// The profile file: its type and the application's creator ('GH3' 0xC6).
constexpr OSType kHeroFileType = FourCC("HERO");
constexpr OSType kHeroCreator = 0x474833C6;
constexpr OSType kHeroDataType = FourCC("data");

// Load's answer when a resource is there but cannot be read as a profile,
// or its stored skill is not 0-3; the record is left as it was.
constexpr OSErr kHeroDamagedErr = -2;
// The largest profile file read: far more than a hero's progress takes (a
// few tens of KB). A larger one is refused with fsDataTooBigErr.
constexpr uintmax_t kMaxHeroFileSize = 16u << 20;
// fsDataTooBigErr, told nothing, for a profile file larger than that, so
// that a caller refuses it before opening it (which reads it whole); noErr
// too when the size cannot be learnt, which the read then tells.
OSErr CheckHeroFileSize(FileClass* file);
// Why a profile could not be read, in words: Load's answer (kHeroDamagedErr
// as "it is damaged", fsDataTooBigErr with the size it passed) or the
// file's. HeroFileRefusalLine is the alert's second line naming the file.
std::string HeroFileErrorReason(OSErr err);
void HeroFileRefusalLine(const FSSpec& spec, OSErr err, StringPtr out);

// The weapons a profile can hold, by their frame sets.
enum HeroWeapon : uint16_t {
    kWeaponNone = 0,
    kWeaponMorningStar = 262,
    kWeaponMace = 320,
    kWeaponShovel = 321,
    kWeaponHammer = 325,
    kWeaponSword = 328,
    kWeaponCrossbow = 334,
};

// The special flags, in record order.
enum HeroSpecial : uint8_t {
    kGotSword,
    kGotCrossbow,
    kWitchCaveOpen,
    kGHShieldOpen,
    kMGDefeated,
    kDemoComplete, // the hero has reached a save room
    kSpecialCount
};

// The running totals of the current game.
struct HeroInfo {
    // The counters, flags and exit record 0, then the score recalculated;
    // the inventory, the held weapon, the aim mode and objectsFlag stay.
    void Reset();

    uint8_t score = 0; // completion percentage
    uint8_t lives = 0;
    uint8_t throwFlag = 0;
    uint8_t rocks = 0;
    uint8_t elixirs = 0;
    uint8_t warps = 0;
    uint8_t keys = 0;
    uint8_t bombs = 0;
    uint8_t gas = 0;        // the flying machine's fuel
    uint8_t weaponHeld = 0; // a weapon is in the hand
    uint8_t weaponStep = 0;
    uint8_t doorState = 0;
    uint8_t aimMode = 0;
    int16_t adjustRef = 0;
    uint8_t weaponStowed = 0; // the stored weapon is to come out (the store turn)
    uint8_t weaponSwing = 0;  // a swing started with the mouse is under way
    uint8_t animInfo = 0;
    int16_t prevRoom = 0;  // the room the hero came from
    int16_t exitCode = 0;  // how he left it: side exit or door
    int16_t exitPiece = 0; // the exit or door piece used
    uint8_t objectsFlag = 0;
    // Flags other code keeps in the running record; Reset clears them.
    uint8_t storeToggle = 0;
    uint8_t mouseAction = 0;
    uint8_t rockReady = 0;
    uint8_t doorLocked = 0;
    uint8_t aimTurned = 0;
    uint8_t shortRunJump = 0;
    uint8_t shieldLoopOn = 0;
    uint8_t reachedSaveRoom = 0;
};

class HeroFile : public FileClass {
public:
    HeroFile();
    ~HeroFile();
    HeroFile(const HeroFile&) = delete;
    // Copies only the file part: the profile then names another file.
    HeroFile& operator=(const HeroFile& other);

    // ---- The record ----
    // A new hero of that skill; the data tree is not touched.
    void New(int8_t newSkill);
    // The settings to their defaults.
    void NewPrefs();
    void DefaultKeys();
    // The skill dictionary of skill 0-3 (-1: the profile's), made when
    // missing; the root when the skill is outside 0-3 (after an alert).
    PlistTag* GetSkillDict(int8_t forSkill);
    int8_t SkillLevel() const { return skill; }
    int8_t MaxLives() const { return maxLives; }
    // The file name of a custom-levels slot 0 to 3; the empty name for any
    // other slot.
    void CustomLevelsName(int8_t slot, StringPtr out) const;

    // ---- The file ----
    // Reads a profile from file (null: the profile's own file), which must
    // be open. Skill -1 takes the stored skill, 0-3 forces one. 0, or an
    // error when the file cannot be made current, is larger than
    // kMaxHeroFileSize (fsDataTooBigErr, reported in words: a caller that
    // tells its own failures checks CheckHeroFileSize first), or a
    // resource that is there cannot be unscrambled and read whole or
    // stores a skill outside 0-3 (kHeroDamagedErr): the record is then left
    // as it was, and nothing writes the file. Missing resources give a new
    // hero.
    OSErr Load(FileClass* file, int8_t forSkill, uint8_t isTemporary);
    // The settings part alone; 0 or the resource error, fsDataTooBigErr
    // included (the defaults stay).
    OSErr LoadPrefs(FileClass* file);
    // Write "Hero Prefs" and "Hero Data" (Save, in one replacement of the
    // file) or "Hero Prefs" alone (SavePrefs) into the profile's own file.
    // A failed save shows "Couldn't save hero file." once, naming the file
    // and why; a temporary profile writes nothing.
    OSErr Save();
    OSErr SavePrefs();
    // Save without the alert, for a caller that tells the failure in its
    // own words (a new hero's file): the first write's error.
    OSErr SaveUntold();
    // Reloads the profile from its own file, keeping the game clock and the
    // temporary flag; HERO takes the clothing table again. forSave: the
    // caller saves the profile next, and a failure is told as ReloadForSave
    // tells it (a temporary profile, which is never written, as Load tells
    // it).
    OSErr Restore(uint8_t forSave = 0);
    // Load(nullptr, forSkill, 0) for a caller that tells its own failure: a
    // profile grown past kMaxHeroFileSize since it was opened is refused
    // (fsDataTooBigErr) before it is read, without Load's alert.
    OSErr ReloadUntold(int8_t forSkill);
    // ReloadUntold for a caller that saves the profile next (a skill
    // raised, a trophy won). A profile that can no longer be read
    // (grown past kMaxHeroFileSize since it was opened) is told once, in
    // the words of a failed save: "Couldn't save hero file." with the file
    // and why it could not be read, without Load's own alert. ReloadUntold's
    // answer: on a failure the record is left as it was and the caller saves
    // nothing, so that the hero kept in memory never replaces a file that
    // could not be read.
    OSErr ReloadForSave(int8_t forSkill);

    // The hero configuration panel for this profile (game/shell's
    // GH3_HeroConfig.h), until "Save" or "Cancel". Mode 0 edits the current
    // hero: Save keeps the changes and writes the settings, Cancel reloads
    // the profile from its file. Mode 1 takes a new hero's name as well:
    // Save creates his file (NewHeroFile), which becomes the current hero.
    // alignMouse puts the pointer on the focused button.
    void Configure(int8_t mode, uint8_t alignMouse);
    // Draws key box slot (0-8; others draw nothing) of the configuration
    // panel into the build picture: state 0 plain, 1 a black frame
    // (selected), 2 a red one (conflict); flush presents the picture.
    void DrawKey(int8_t slot, int8_t state, uint8_t flush);

    // The display text of binding slot (brackets: "[Q]"); 1 for a key shown
    // by name, 0 for a character.
    uint8_t GetKeyString(int8_t slot, StringPtr out, uint8_t brackets) const;

    // ---- Progress (GH3_HeroProgress.cpp) ----
    void GetInventoryOrbLocation(StringPtr file, StringPtr room);
    void SetInventoryOrbLocation(ConstStringPtr file, ConstStringPtr room);
    void GetQuestOrbLocation(StringPtr file, StringPtr room, int16_t n);
    void SetQuestOrbLocation(ConstStringPtr file, ConstStringPtr room, int16_t n);
    void GetExtraOrbLocation(StringPtr file, StringPtr room, int16_t n);
    void SetExtraOrbLocation(ConstStringPtr file, ConstStringPtr room, int16_t n);
    int8_t QuestOrbCount(int8_t forSkill);
    int8_t ExtraOrbCount(int8_t forSkill);
    int8_t CalculateOrbs(int8_t forSkill, uint8_t flag);
    int8_t TreasureCount(int8_t forSkill);
    int8_t CalculateScore(int8_t forSkill, uint8_t flag);
    int8_t CalculateLives();
    void SaveLevelName(ConstStringPtr room);
    void GetLevelsList(MenuRef menu);
    void SaveHint(ConstStringPtr title, int16_t number, ConstStringPtr text);
    uint8_t CheckHint(ConstStringPtr room, int16_t number);
    int16_t NumHints();
    // The hint's text and title (both Str255): the title of a room's hint
    // is the room's whole name.
    uint8_t GetHintText(int16_t index, StringPtr text, StringPtr title);
    uint8_t CheckWall(ConstStringPtr room, int16_t cell);
    void SaveWall(ConstStringPtr room, int16_t cell);
    uint8_t CheckSecret(ConstStringPtr room, int16_t cell);
    void SaveSecret(ConstStringPtr room, int16_t cell);
    uint8_t CheckTreasure(ConstStringPtr room);
    void SaveTreasure(ConstStringPtr room);
    int16_t NumTreasures();
    // The whole name (a Str255) of the room of the index-th treasure taken.
    uint8_t GetTreasureInfo(int16_t index, StringPtr room);
    void ResetQuest();
    void ResetOrbs();
    void ResetSecrets();

    // ---- Colours (GH3_HeroColors.cpp) ----
    void CalculateColors();
    void DefaultColors();

    // ---- Fields, in record order ----
    PlistTag heroData;   // the "Hero Data" tree, changed in place by play
    TextBuffer heroText; // its text between serialising and writing
    int8_t version = 1;
    int8_t skill = 1; // 0 Novice, 1 Beginner, 2 Intermediate, 3 Advanced
    int8_t maxLives = 3;
    HeroInfo info;
    Array<char> keyChars;              // '_' for a key shown by name
    Array<char> keyNums;               // KeyDown indexes
    uint16_t colors[kHeroColors] = {}; // shirt, pants, boots, hair (RGB555)
    Array<Str255> customLevelsName;
    uint8_t customTrophies[kSkillLevels][kCustomLevelSlots] = {};
    // The custom-levels slot 0-3 being played; -1 in the built-in rooms.
    int8_t customSlot = -1;
    uint8_t special[kSpecialCount] = {};
    int8_t videoMode = 0;   // 0 normal, 1 grayscale, 2 sepia, 3 black and white
    uint8_t videoFlipH = 0; // mirrored
    uint8_t showExitMarker = 1;
    uint8_t temporary = 0; // a copy (a demo's) that is never written
    // No hero folder could be had: the profile lives in memory for the run
    // (GH3_MemoryHeroes.h) under spec.name, where Load without a file
    // reads it and the saves write it. Load from a file clears it.
    uint8_t inMemory = 0;
    uint8_t powers[kPowers] = {};
    uint8_t armor[kArmorPieces] = {};
    uint16_t weapon = kWeaponNone;
    Time time;
    int32_t day = 1;
    // The room cell of the last checkpoint marker reached (-1 none): a
    // checkpoint moves the restart position once until another is reached.
    // Not stored; each game starts without one.
    int32_t checkpointCell = -1;
    uint16_t* colorTable = nullptr; // the hero sprite's recolouring, owned

    // The hero has a profile to read his progress from: his file, or his
    // record in memory.
    bool HasProfile() const { return isOpen || inMemory; }

private:
    // Reads the text of the named resource of the current file (the
    // profile's memory record with fromMemory) into tree: 0 (*present tells
    // whether it was there), or kHeroDamagedErr.
    OSErr ReadTree(ConstStringPtr name, PlistTag* tree, bool* present, bool fromMemory);
    // The settings from a "Hero Prefs" (or "Hero Data") tree.
    void ApplyPrefs(PlistTag* tree);
    // The record from the "Hero Data" tree and the skill asked for.
    void ApplyData(int8_t forSkill);
    // Moves the records of a room whose name is longer than a key, which a
    // profile written before longer names had keys of their own keeps under
    // the name's first characters, to the name's own key (GH3_HeroProgress).
    void KeepLongRoomsApart();
    // Refreshes the file information after a load.
    void RefreshInfo(FileClass* file);
    // The text, scrambled, as the named 'data' resource of the profile's
    // file; the error, untold.
    OSErr WriteTree(TextBuffer* text, ConstStringPtr name);
    // "Hero Prefs", untold.
    OSErr WritePrefs();
    // Both resources into the file, held in memory by SaveUntold until it
    // writes them together; the first error, untold.
    OSErr SaveResources();
    // "Couldn't save hero file." with the file and why, for a failure.
    OSErr TellSaveFailure(OSErr err);
    void AnnounceGains();
};

extern HeroFile heroFILE;

// The skill levels' names, as the profile's dictionaries are keyed.
extern const char* const kSkillNames[kSkillLevels];

// A room's records (visited, walls, secrets, hints, treasure) stand under
// its name as a key, which holds this many characters (a '<' or '>', which
// no key can hold, stands as a single angle quote). A longer name's key is
// its first characters and a mark made from the whole name, so that two
// rooms whose names begin alike stay two. The visited rooms keep the whole
// name beside a key that is not the name; the lists of visited rooms, of
// treasures and of hints show it.
constexpr uint8_t kRoomKeyLength = sizeof(PlistTag::name) - 1;
// Whether a room name stored in a profile is that of the room: the same,
// or the first kRoomKeyLength characters of its longer name (an orb's room
// stored so names every room whose name begins with it).
bool SameStoredRoom(ConstStringPtr room, ConstStringPtr stored);
