// The preferences: one property-list file, "<short name> Prefs.plist" in the
// user's preferences folder ($XDG_CONFIG_HOME/gravenhold3), holding the
// display settings, the audio settings, an online section and the game's own
// keys. The globals below are the live settings; the file is read once at
// start-up and written when settings are confirmed and at the end of the run.
// Main thread only, apart from the mixers' unlocked reads of audioPREFS.
//
// Every writer (the main settings, the online section, the audio settings,
// the game's hooks) reads the whole file into its own tree with
// LoadPrefsTree, changes its keys and writes the whole tree back with
// SavePrefsTree, so writers never disturb each other's keys. The open data
// fork names the file by path: each read opens it afresh and each write
// goes to a temporary file renamed over it, so no writer reads a stale file
// and a crash never leaves a half-written one.
//
// The file is the user's: it never ends the program. A missing folder is
// created; a file that cannot be created or opened leaves the run without
// one (every save then does nothing); from damaged text the values the
// reader salvages are used (without containers deeper than the game writes,
// and cut to leave room for the game's keys, so the file the game writes
// reads back whole), the damage is reported, and the damaged file is kept
// as "<name>.damaged" (one copy, the newest) when it is read, before any
// save writes the values in memory; the game's own file is never copied
// there. A file that exists but cannot be read, or is larger than
// kMaxPrefsFileSize, is never written over.
#pragma once

#include <cstdint>

#include "engine/core/QN_PLISTs.h"
#include "engine/platform/QN_MacTypes.h"

class FileClass;

// The largest preferences file read: far more than the game writes (under
// 2 KB). A larger one is refused as unreadable.
constexpr uintmax_t kMaxPrefsFileSize = 4u << 20;

// The display settings.
struct MainPrefs {
    uint8_t FullScreen() const { return fullScreen; }
    uint8_t GraphicsMode() const { return graphicsMode; }

    uint8_t fullScreen;   // 0 or 1
    uint8_t graphicsMode; // 0: the frame is copied into the window; 1: uploaded as a texture
};

// 16.16 fixed-point sample rates: the only two the engine sets.
constexpr uint32_t kRate44100 = 0xAC440000;
constexpr uint32_t kRate22050 = 0x56220000;

// The audio settings. The first fourteen fields are stored in the file; the
// rest describe the output device and the mixers' format.
struct AudioPrefs {
    // The fourteen defaults; saved when the file is open; then CheckSupport.
    void New();
    // Once: reads the "Audio Prefs" keys over the fields (the defaults first
    // when the fields have never had values; out-of-range values give the
    // defaults), then CheckSupport, Init and Backup. Without a file only the
    // defaults and the device's limits apply.
    void Load();
    // The same, from the file's tree already read by the caller.
    void Load(PlistTag& root);
    // Writes the fourteen keys into "Audio Prefs", then Backup. A sample
    // size, rate or stereo flag that CheckSupport lowered keeps the file's
    // value, so the file holds what was asked for and memory what is played.
    void Save();
    // Copies the stored fields into the _backup_ globals, and back.
    void Backup();
    void Revert();
    // Asks the output device what it takes and lowers the settings it cannot
    // play (in memory only).
    void CheckSupport();
    // Derives mixerFormat from the sample size and stereo; sets initialized.
    void Init();

    uint8_t soundOn;
    uint8_t musicOn;
    int16_t soundVol;  // 0..256, 256 = full
    int16_t musicVol;  // 0..256
    uint8_t sampSize;  // bits per sample: 8 or 16
    uint32_t sampRate; // 16.16 fixed-point Hz
    uint8_t stereo;
    uint8_t preset;   // the chosen quality preset, 0 = none; only carried
    uint8_t numChans; // sound-effect channels: 2, 4, 6 or 8
    uint8_t interpFilter;
    uint8_t smoothFilter;
    uint8_t soundEchos;
    uint8_t musicEchos;
    uint8_t fakeStereo;
    uint8_t stereoSupported;
    uint8_t sixteenBitSupported;
    uint32_t maxSampRate; // kRate44100 or kRate22050
    uint8_t mixerFormat;  // 0 8-bit mono, 1 8-bit stereo, 2 16-bit mono, 3 16-bit stereo
    uint8_t initialized;  // loading a sound requires it
};

extern MainPrefs mainPREFS;
// What to do when the display's resolution differs from the game's: 0
// switch without asking, 1 ask first, 2 never switch.
extern int8_t monitorMODE;
extern AudioPrefs audioPREFS;

// The file was created during this run; the game clears it after its
// first-run help.
extern uint8_t prefsNEW;
// The locked-volume alert has been shown.
extern uint8_t prefsWARNING;
// The one-time loads have run.
extern uint8_t _prefsLoaded;
extern uint8_t _audioPrefsLoaded;

// The audio settings as the audio window opened: written by Backup, read by
// Revert.
extern uint8_t _backup_soundOn;
extern uint8_t _backup_musicOn;
extern int16_t _backup_soundVol;
extern int16_t _backup_musicVol;
extern uint8_t _backup_sampSize;
extern uint32_t _backup_sampRate;
extern uint8_t _backup_stereo;
extern uint8_t _backup_preset;
extern uint8_t _backup_numChans;
extern uint8_t _backup_interpFilter;
extern uint8_t _backup_smoothFilter;
extern uint8_t _backup_soundEchos;
extern uint8_t _backup_musicEchos;
extern uint8_t _backup_fakeStereo;

// The preferences folder, created when missing, in the location form
// (volume and directory), open and a folder. 0, or an error after a report.
OSErr FindPrefsFolder(FileClass* folder);
// Finds, or creates with the defaults (NewPrefs), and opens prefsFILE.
void OpenPrefsFile();
// Once, at start-up: opens the file and reads every setting. A setting the
// file does not give keeps its value in memory; one that has never had a
// value, or whose value is out of range, takes its default.
void LoadPrefs();
// The defaults of a new file, written to it.
void NewPrefs();
// Writes every section, then the game's keys. Nothing without a file.
void SavePrefs();
// CheckPrefsLockedVolume, the once-per-run alert, is the main preferences
// window's (QN_PrefsDialogs.h).

// The online section: an empty "Online Prefs" dictionary, used only when
// APPL.onlinePane is set.
void LoadOnlinePrefs(PlistTag& root);
void SaveOnlinePrefs();
void NewOnlinePrefs();

// A writer's tree of the whole file. A PlistTag leaves its children alone
// when it goes; this root deletes them.
class PrefsTree : public PlistTag {
public:
    PrefsTree() = default;
    ~PrefsTree() { DeleteChildren(); }
};

// The whole preferences file as a tree (root is emptied first). 0; fnfErr
// when the file is gone; plistNoDictErr or plistDamagedErr for damaged text
// (root holds what the reader salvaged, and the file has been copied to
// "<name>.damaged" unless it is empty, the game's own save or copied
// already); fnOpnErr without a file; fsDataTooBigErr for a file larger than
// kMaxPrefsFileSize; another error when the file could not be read. A
// failure is reported once per run; one during the start-up load stops
// every later save, so settings that were never read are not written over
// the file.
OSErr LoadPrefsTree(PlistTag& root);
// True when a writer may go on after LoadPrefsTree answered err: the file
// was read, is gone, or holds damaged text that the save will replace.
bool PrefsTreeWritable(OSErr err);
// Replaces the file with the tree's text. fnOpnErr without a file,
// wrPermErr when it was opened read-only, the copy's error when the damaged
// file the last read found could not be kept, the write's error, or ioErr
// once saves are stopped.
OSErr SavePrefsTree(PlistTag& root);

// How writers set their keys in a tree of the file, so that each key is
// written once: a value of another type under the key (a hand-edited or
// damaged file) is replaced where it stands. ClaimPrefsKey leaves one child
// under key, of this type: the first child of the type, moved to the place
// of the first child under key, or that first child emptied and given the
// type; null when there is no child under key.
PlistTag* ClaimPrefsKey(PlistTag* dict, const char* type, const char* key);
PlistTag* PrefsDictionary(PlistTag* dict, const char* key);
void SetPrefsNumber(PlistTag* dict, const char* key, int32_t n);
void SetPrefsBoolean(PlistTag* dict, const char* key, unsigned char flag);
void SetPrefsString(PlistTag* dict, const char* key, const char* text);
