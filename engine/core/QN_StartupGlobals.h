// The globals start-up sets once that every area may read: the standard
// colours and the application's folders. The shell's start-up
// (QN_Startup.h) gives them their values.
#pragma once

#include <string>

#include "engine/platform/QN_MacTypes.h"

extern RGBColor whiteRGB;
extern RGBColor blackRGB;
extern RGBColor redRGB;
extern RGBColor blueRGB;

// The application bundle and its folders, as UTF-8 paths (empty: none).
// The data folder plays the part of the bundle and of its Resources folder.
extern std::string appBundleREF;
extern std::string appFolderURL;
extern std::string resourcesFoldURL;
extern std::string fontsFoldURL;
extern std::string soundsFoldURL;
extern std::string musicFoldURL;
extern std::string layoutsFoldURL;
