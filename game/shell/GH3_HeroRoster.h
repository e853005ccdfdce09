// The roster of heroes, "Heroes of Merit": every profile file of type
// 'HERO' in the folder "GH3 Heroes" of the user's data folder, scanned into
// heroLIST and sorted by score; creating, deleting and starting new heroes.
//
// Nothing here ends the program: a folder that cannot be had, a profile
// that cannot be read, created or found is reported with an alert and the
// roster goes on without it.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/QN_Files.h"
#include "engine/platform/QN_MacTypes.h"

class HeroFile;

extern FileClass heroFOLD;

// Scans the folder into the roster and sorts it; no selection afterwards.
void BuildHeroList();
// Fills heroLIST from heroFOLD; answers the number of profiles skipped
// because they could not be read (named in one alert).
int16_t ScanHeroFiles();
// The named folder of the user's data folder, made when absent. An alert
// and the error when it cannot be had or is not a folder.
OSErr GetNewFolder(FileClass* folder, ConstStringPtr name);
// Creates and saves the hero's profile file under a name made unique in the
// folder, rebuilds the roster and, with outName (a Str255), answers the name
// used. The record's own skill is saved. A file that was made but cannot be
// written is removed again. 0, or the error after its alert.
OSErr NewHeroFile(HeroFile* hero, ConstStringPtr name, int8_t skill, StringPtr outName);
// Makes name (a Str255) unique in the hero folder, as NewHeroFile will:
// noErr, or the folder's error after its alert.
OSErr UniqueHeroName(StringPtr name);
// After the player confirms, moves the selected hero's file to the trash.
void DeleteHero();
// Starts a new hero in the hero configuration.
void NewHero(uint8_t alignMouse);
// The selected hero's skill, else the main screen's choice.
int8_t GetNewSkill();
