// The font registry: which font file draws each font family the engine
// names by number (the classic numbers GetFontNum answers). Every family
// is one of three DejaVu designs, sans, serif or mono, with a regular and a
// bold file, looked for in the font folders in order. A family with no
// file found falls back to the sans design; with no font file at all, text
// is measured in fixed cells and not drawn (QN_Text.h).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Family numbers of the fonts the engine names.
constexpr int16_t kChicagoFamily = 0; // the system font
constexpr int16_t kNewYorkFamily = 2;
constexpr int16_t kGenevaFamily = 3;
constexpr int16_t kMonacoFamily = 4;
constexpr int16_t kTimesFamily = 20;
constexpr int16_t kHelveticaFamily = 21;
constexpr int16_t kCourierFamily = 22;

// The folders searched, in order. At first: the data folder's "Fonts"
// folder, then the system's DejaVu folder.
void PlatformSetFontFolders(const std::vector<std::string>& folders);
std::vector<std::string> PlatformFontFolders();

// The path of the file that draws the family (bold or regular), or empty
// when no folder holds one.
std::string PlatformFontFile(int16_t family, bool bold);
