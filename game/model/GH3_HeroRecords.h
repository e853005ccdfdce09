// A profile's two records as text, made from the hero in memory without
// writing or changing anything: a demo keeps a hero that has no file of
// his own (a temporary hero) this way.
#pragma once

#include "engine/core/QN_TextBuffer.h"
#include "game/model/GH3_HeroFile.h"

// "Hero Data" as Save would write it now, with the game clock.
void HeroDataText(HeroFile& hero, TextBuffer* text);
// "Hero Prefs" as SavePrefs writes it.
void HeroPrefsText(HeroFile& hero, TextBuffer* text);
