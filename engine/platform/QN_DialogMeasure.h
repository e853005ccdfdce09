// Measuring the dialogs' text before a dialog is laid out, so that a
// dialog can be made large enough to show it whole. Main thread only.
#pragma once

#include <cstdint>
#include <string>

// The height in pixels that a static text (Mac Roman) takes when wrapped
// at width, as the dialogs draw it: a line breaks between words, and inside
// a word longer than the width. The SDL back end measures with the dialogs'
// font; headless, and without a game window, a character counts 7 pixels
// and a line 15, a little more than that font takes. 0 for an empty text.
int16_t PlatformDialogTextHeight(const std::string& macRoman, int16_t width);
