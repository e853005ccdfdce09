/*
 * Defines the shared colours, all black, and the folder paths, all empty, until start-up assigns
 * them.
 */
#include "engine/core/QN_StartupGlobals.h"

RGBColor whiteRGB = {0, 0, 0};
RGBColor blackRGB = {0, 0, 0};
RGBColor redRGB = {0, 0, 0};
RGBColor blueRGB = {0, 0, 0};

std::string appBundleREF;
std::string appFolderURL;
std::string resourcesFoldURL;
std::string fontsFoldURL;
std::string soundsFoldURL;
std::string musicFoldURL;
std::string layoutsFoldURL;
