// The game's interface description "Main": its windows as tables in code,
// with their names, control kinds and commands. Registered with the engine
// at start-up; mainNIB is the reference start-up opens on it (null when it
// could not be opened, and then the windows made from it do not appear).
#pragma once

#include "engine/app/QN_Dialogs.h"

extern const NibFile kMainNib;
extern IBNibRef mainNIB;
