// The roster of heroes, "Heroes of Merit": every profile file of type
// 'HERO' in the folder "GH3 Heroes" of the user's data folder, scanned into
// heroLIST and sorted by score; creating, deleting and starting new heroes.
//
// Nothing here ends the program: a folder that cannot be had, a profile
// that cannot be read, created or found is reported with an alert and the
// roster goes on without it. Without a hero folder (no user data folder, or
// "GH3 Heroes" in the way) a new hero is held in memory for the run
// (GH3_MemoryHeroes.h) and listed with the files, so a game can still
// begin; the player is told once that such heroes are lost when he quits.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/QN_Files.h"
#include "engine/platform/QN_MacTypes.h"

class HeroFile;

extern FileClass heroFOLD;

// Scans the folder into the roster and sorts it; no selection afterwards.
// told: a profile the caller has just told the player it cannot read, left
// out without being named again.
void BuildHeroList(const FSSpec* told = nullptr);
// Fills heroLIST from heroFOLD; answers the number of profiles skipped
// because they could not be read (named in one alert, but for told).
int16_t ScanHeroFiles(const FSSpec* told = nullptr);
// The named folder of the user's data folder, made when absent. An alert
// and the error when it cannot be had or is not a folder.
OSErr GetNewFolder(FileClass* folder, ConstStringPtr name);
// As GetNewFolder, but a folder's trouble is told once a run: the main
// screen looks its folders up at every opening, after every game and demo.
OSErr GetNewFolderTellingOnce(FileClass* folder, ConstStringPtr name);
// As GetNewFolder, told nothing: noErr, or the error and why in words (a
// Str255), naming the folder in the way.
OSErr SeekUserFolder(FileClass* folder, ConstStringPtr name, StringPtr why);
// Forgets whose trouble was told (tests).
void ForgetToldFolders();
// Creates and saves the hero's profile file under a name made unique in the
// folder, rebuilds the roster and, with outName (a Str255), answers the name
// used. The record's own skill is saved. A file that was made but cannot be
// written is removed again. Without a hero folder the hero is held in
// memory instead. 0, or the error after its alert: dupFNErr when the name
// was found taken, even by another program just before the file was put
// in place, and the hero is kept to be saved under another name.
OSErr NewHeroFile(HeroFile* hero, ConstStringPtr name, int8_t skill, StringPtr outName);
// Makes name (a Str255) unique in the hero folder (among the heroes held in
// memory without one), as NewHeroFile will: noErr, or the error when no
// free name is found.
OSErr UniqueHeroName(StringPtr name);
// After the player confirms, moves the selected hero's file to the trash (a
// hero held in memory is forgotten).
void DeleteHero();
// Starts a new hero in the hero configuration.
void NewHero(uint8_t alignMouse);
// The selected hero's skill, else the main screen's choice.
int8_t GetNewSkill();
