// The SDL back end's dialogs: Dear ImGui windows drawn in the game window
// over the game picture, in nested loops. No ImGui or SDL types here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/QN_PlatformDialogs.h"

struct SdlDialogPixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // top row first, 0x00RRGGBB
};

// A dialog run begins and ends (PlatformDialogBegin and End).
void SdlDialogRunBegin();
void SdlDialogRunEnd();

// One pass of a dialog loop (PlatformDialogPass). With actions null the
// user's input is not taken (a script answers) but the dialog is drawn.
// With snapshot set, the window's pixels are read back after drawing.
// Answers false when the dialog cannot be shown (no shown game window, and
// more than texts and push buttons for a message box).
bool SdlDialogPass(const std::vector<const DialogFrame*>& frames,
                   std::vector<DialogAction>* actions, SdlDialogPixels* snapshot);

// Where the last pass drew the active dialog's (0, 0), in global
// coordinates; false until a pass of the current run has drawn it.
bool SdlDialogOrigin(Point* origin);
// Whether a drop-down list stood open after the last pass.
bool SdlDialogListOpen();

// The height of a static text (UTF-8) wrapped at width in the dialogs'
// font, as a pass draws it; false without a shown game window to draw in.
bool SdlDialogTextHeight(const std::string& utf8, int width, int* height);

// The file choosers: ImGui windows listing a folder (no shown game window:
// cancelled, said on stderr).
std::string SdlChooseFile(const std::vector<OSType>& types);
std::string SdlChooseNewFile(const std::string& promptUtf8, const std::string& nameUtf8);
