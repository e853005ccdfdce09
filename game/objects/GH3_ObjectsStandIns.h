// Stand-ins for routines of the room's objects and effects that later work
// builds, each named as the real routine so that its definition takes the place
// of the stand-in (delete the stand-in here when it lands).
// GH3_ObjectsStandIns.cpp says what each stands for and does until then.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/app/QN_AppleEvents.h"
#include "engine/app/QN_Screens.h"
#include "engine/graphics/QN_ColorTypes.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

class SpriteClass;
class SpriteGH;
class Weapon;


// The swinging blade swings out and stops.
void StopSwingBlade();
