// The font registry: the font names the engine and the game ask for, the
// family number each is known by, and the font file that draws each family.
// The numbers are fixed once: styled texts store them ('styl' data), so the
// data kit writes the same ones. The classic system fonts keep their classic
// numbers; the game's own fonts have numbers of ours, from 300 up.
//
// Every family is drawn by a DejaVu design (sans, serif, mono, condensed
// sans, italic serif) with a regular and a bold file, looked for in the font
// folders in order. A design whose files are missing falls back to a plainer
// one and at last to the sans design; an unknown family is drawn in sans.
// With no font file at all, text is measured in fixed cells and not drawn
// (QN_Text.h).
//
// Main thread only.
#pragma once

#include <cstddef>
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
// The game's fonts.
constexpr int16_t kDialogFontFamily = 300;    // "GH Dialog Font": button labels
constexpr int16_t kBlackChanceryFamily = 301; // "BlackChancery": titles, names
constexpr int16_t kBerlinFamily = 302;        // "Berlin": check-box labels
constexpr int16_t kHoboFamily = 303;          // "Hobo": status-bar numbers
constexpr int16_t kAppleChanceryFamily = 304; // "Apple Chancery": help and handbook text
constexpr int16_t kBlackmoorFamily = 305;     // "Blackmoor LET": version, game over
constexpr int16_t kParkAvenueFamily = 306;    // "\xA5Park Avenue": the logo's caption

// The family of a font name (Mac Roman bytes, compared without regard to
// ASCII case), or -1 for a name the registry does not know.
int16_t PlatformFontFamilyOfName(const unsigned char* name, size_t length);

// The folders searched, in order. At first: the data folder's "Fonts"
// folder, then the system's DejaVu folder.
void PlatformSetFontFolders(const std::vector<std::string>& folders);
std::vector<std::string> PlatformFontFolders();

// The path of the file that draws the family (bold or regular), or empty
// when no folder holds one. Valid until the folders are set again.
const std::string& PlatformFontFile(int16_t family, bool bold);

// The names of every file the registry may use, for the data kit to copy
// into the data folder's "Fonts" folder.
std::vector<std::string> PlatformFontFileNames();
