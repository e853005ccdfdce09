// Heroes made while the hero folder cannot be had (the user data folder is
// missing, read-only or a file): each profile lives in memory for the run,
// in place of its file, and is gone when the program quits. A HeroFile whose
// inMemory flag is set reads and writes its "Hero Data" and "Hero Prefs"
// here, under its name, as it would its file's resources.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/platform/QN_MacTypes.h"

// Whether a hero of that name is held (names compare with case and
// diacritics ignored, so no two held heroes look alike in the roster).
bool MemoryHeroExists(ConstStringPtr name);
// Holds a new hero of that name, with no profile text yet; nothing when one
// of that name is held.
void AddMemoryHero(ConstStringPtr name);
void RemoveMemoryHero(ConstStringPtr name);
// The heroes held, in the order they were made.
int16_t MemoryHeroCount();
void MemoryHeroName(int16_t index, StringPtr name);

// The unscrambled property-list text stored as the hero's tree ("Hero
// Data", else "Hero Prefs"); null when the hero or the tree is not held.
const std::string* MemoryHeroText(ConstStringPtr hero, ConstStringPtr tree);
// Stores the text as the hero's tree; nothing when the hero is not held.
void SetMemoryHeroText(ConstStringPtr hero, ConstStringPtr tree, const char* text, size_t size);

// True once a run, the first time it is asked: the player is then told
// that the heroes held are not saved.
bool TakeMemoryHeroNotice();

// Forgets every hero held, and that the player was told (tests).
void ForgetMemoryHeroes();
