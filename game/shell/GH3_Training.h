// The training lessons: twenty-seven help-box texts, each switching on the
// controls it teaches, placing the training marker and coming back as a
// reminder until a hook of the hero, weapon, enemy or switch code reports
// the lesson done (HelpSystem::NextStage, LessonChime). The record is
// helpSYST; the marker's steps are GH3_Markers.h's.
//
// Main thread only, inside the logic tick.
#pragma once

#include "engine/platform/QN_MacTypes.h"

// The lesson's text as last assembled, its keys named by their bindings.
extern Str255 helpTEXT;

// Once per logic tick while training is active (before the input devices
// are read): with the hero alive and the game unpaused, counts the lesson's
// delay down and, at 0, sets the lesson up and shows its text (lessons 1
// and 3 one tick after their reminder ran out); a lesson past the last ends
// training.
void TrainingProcess();
