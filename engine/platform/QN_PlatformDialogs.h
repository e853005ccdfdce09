// The platform's dialog service. The engine hands over Mac Roman texts; the
// back end converts them and shows them. Headless, the text goes to stderr
// and every dialog takes its default button.
#pragma once

#include "engine/platform/QN_MacTypes.h"

// Shows a failure report (its main text and context line) with one OK
// button and returns when it is dismissed.
void PlatformShowErrorReport(ConstStringPtr mainText, ConstStringPtr contextLine);
void PlatformBeep();
