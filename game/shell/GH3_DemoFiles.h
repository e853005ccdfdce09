// Demo files: a recorded game (the recorder's stream, 'demo' 128) with what
// playback needs to start it in the same conditions: the room (and whether
// it is a custom levels file's), the game clock, the date modes and the
// stream's input layout ('demx' 128, a scrambled property list) and copies
// of the hero profile's two resources as they stood when the recording
// started ('data' 128 "Hero Data", 129 "Hero Prefs"), so that the profile
// loader reads a demo file as a hero file.
// Demo files are files of type 'DEMO' in the folder "GH3 Demos" of the
// user's data folder.
//
// Demos are the user's data: a folder or file that cannot be made, found,
// opened or read is an alert, never the end of the program, and a demo that
// cannot be read is not played.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/QN_Files.h"
#include "engine/core/QN_Version.h"
#include "engine/platform/QN_MacTypes.h"

constexpr OSType kDemoFileType = FourCC("DEMO");
constexpr OSType kDemoInfoType = FourCC("demx");
// The layout of the input stream this build records and plays: the mouse at
// the game screen's opening; per tick AnimateHero's key read, Escape, the
// pad bit and its 18 fields, the mouse delta, then HeroActions' key reads
// (the mouse button and the action key among them), the action key again
// while the hero turns a cogwheel and the shield's read of the action key
// while it is up, and in the throne room the final boss's reads of any
// input during his story lines. A change that adds, drops or reorders a
// read raises it.
constexpr int32_t kDemoInputVersion = 4;

struct DemoInfo {
    Str31 name = {0}; // the demo's name, as chosen (for messages)
    // The room the recording started in, whole as chosen or read: a name
    // longer than a room's (kMaxRoomName) is refused, never cut.
    Str255 levelName = {0};
    int8_t hour = 0; // the game clock at the start
    int8_t minute = 0;
    int8_t second = 0;
    NumVersion version = {0, 0, 0, 0};
    int32_t inputVersion = 0; // the stream's layout; 0 when not stored
    uint8_t christmas = 0;    // the date modes at the start
    uint8_t halloween = 0;
};

extern DemoInfo demoINFO;
extern FileClass demoFOLD;
// Set once a start has copied the sample demos: the main screen opens many
// times a start, and a copy that failed (a full disk) is told once, not at
// every opening. The next start copies what is still missing.
extern uint8_t samplesCOPIED;
// The demo file open for playback; it stays open until the next OpenDemoFile.
extern FileClass demoFILE;
// The demo's room was found in a custom levels file (left open as
// levelsFILE): the game screen enters it from there. A recording keeps it in
// the demo's information.
extern uint8_t demoCUSTOM;

// Finds or makes "GH3 Demos" (an alert, once a run, when it cannot) as
// demoFOLD, and at the first opening of a start that finds it, copies into
// it each of the data folder's sample demos it lacks (an item of that name,
// the user's, stays as it is).
void OpenDemoFolder();
// Whether demoFOLD is a folder that is still there, else the "GH3 Demos"
// folder found or made now (one made since the screen opened is taken), for
// a list or a recording; without one the player is told the refusal and
// why, naming the folder in the way.
bool DemoFolderOrTell(ConstStringPtr refusal);
// Points demoFOLD at a folder of the caller's (gh3sim's --demos).
OSErr UseDemoFolder(const FSSpec& folder);
// Asks "Save demo as:" until a new file of that name is made in the demo
// folder (a taken name is refused and asked again; a name no file can have
// is refused with the reason, and its nearest storable spelling proposed)
// and opened as the current resource file: 1; 0 when cancelled or when the
// file cannot be made or opened (an alert), the recorder stopped then.
uint8_t NewDemoFile(FileClass* file);
// The first of name, "name 2", "name 3"… (name cut to leave room for the
// number within 31 characters) that no item of the demo folder has, into
// name (a Str255): however many are taken, one is free. A name the folder
// cannot be asked about is left as it is, for the name dialog to refuse.
void FreeDemoName(StringPtr name);
// The application's SaveDemo hook: the finished recording into a new demo
// file, named in the name dialog. True when the demo was saved whole (a
// file made that could not be written is told, and left out). A name that
// another program takes between the dialog and the file's write gives the
// first free "NAME 2", "NAME 3"…, which an alert tells. With a quit signal
// pending, which ends any dialog, the recording is kept as SaveDemoAs
// keeps it, under the first free "New Demo", "New Demo 2"…, and keptDEMO
// names it for the next start to tell.
uint8_t SaveDemo();
// The stopped recording into a new demo file under name (a Str255) without
// a dialog: its nearest spelling a file can have, cut to 31 characters, or
// the first free numbered one when that is taken, then or at the file's
// write; name receives the name used. 1 when the demo was saved whole; a
// failure is told (an alert) and leaves no file.
uint8_t SaveDemoAs(StringPtr name);
// 'demx' 128 and the hero's two resources into the current resource file;
// a failure is told here and answered.
OSErr SaveDemoInfo();
// Whether the folder item is a file of the type (and, unless 0, the
// creator) whose catalog information can be read; its type and creator go
// into the item. Folders and unreadable items answer false, so that a scan
// of the user's folders passes them by.
bool FileOfType(FileClass* item, OSType type, OSType creator);
// Opens the demo of exactly that name as demoFILE: 1, or 0 when the folder
// holds none (or it cannot be opened, an alert).
uint8_t OpenDemoFile(ConstStringPtr name);
// Reads 'demx' 128 of the current resource file into demoINFO (its date
// modes and input version cleared first; absent keys leave the other fields)
// and the hero's file name (in memory only). The clock is kept in range,
// whatever the file holds.
void LoadDemoInfo();
// The first custom levels file of the custom levels folder (in the order
// the folder lists them) that holds a room of that name, opened as
// levelsFILE and made current: noErr. Otherwise levelsFILE is closed and
// the answer says why: the folder's error when it cannot be listed,
// resNotFound when no file that can be opened holds the room (files that
// cannot be read are passed by). Recording and playback find a custom
// room by it alike.
OSErr OpenCustomLevelsHolding(ConstStringPtr room);
// Where the room of that name is: with customOnly, in the custom levels
// files alone (OpenCustomLevelsHolding); else in the built-in levels file
// first (made current), then in the custom ones. noErr with custom telling
// which, or OpenCustomLevelsHolding's answer.
OSErr FindRoomNamed(ConstStringPtr room, bool customOnly, uint8_t* custom);
// 1 when the demo's room is in the built-in levels file or in a custom
// levels file (left open and current), found by FindRoomNamed: in the
// custom levels files alone when the information says the recording
// started in a custom room ("Custom Level" true); else the missing-level
// alert (saying "custom" for such a room), the recorder stopped, 0. A name
// longer than a room's is refused with its reason.
uint8_t DemoLevelPresent();
// Readies the room demoINFO.levelName for a recording, found where it is,
// as playback finds it (FindRoomNamed): with custom (chosen among the
// custom rooms) in the custom levels files alone; else in the built-in
// file, then in the custom ones, as a room the hero visited may be either.
// A custom room leaves levelsFILE open and sets demoCUSTOM, and the saved
// demo says so; a built-in one clears it. 0 after an alert (not fatal)
// when the name is longer than a room's, or no levels file holds the room
// now (a custom file went away or stopped holding it since it was listed).
uint8_t FindRecordingRoom(uint8_t custom);
// Plays demoFILE on the game screen; a demo that cannot be read, is of
// version "1.0" or of another input version, or whose room is missing is
// refused with an alert. The clock, the sky and the date modes are put back
// afterwards.
void PlayDemo();
// The game screen's opening while the recorder records or plays: playing,
// the recorded hero (temporary), clock and date modes; recording, the clock,
// the date modes and the hero's resources are kept for the file.
void SetupDemo();
