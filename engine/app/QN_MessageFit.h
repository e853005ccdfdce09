// Message dialogs (alerts, error reports, confirmations) sized to show
// their texts whole.
#pragma once

#include "engine/platform/QN_MacTypes.h"

// A message dialog's size grown to show its texts whole, their
// placeholders replaced: the main text at the top of TextPosition and,
// when there is one, the information line right under it, as wide, so
// that a reason stands under its message and never apart from it. The
// height is the base height, or what the texts and the buttons' row under
// them need; only when that would pass what the game window holds does the
// width grow instead.
struct MessageFit {
    short width;
    short height;
    short textHeight; // the main text's, as shown
    short infoHeight; // the information line's; 0 without one
};
MessageFit FitMessageDialog(short width, short height, ConstStringPtr message, ConstStringPtr info);
// The main text's and the information line's places in a dialog of that fit.
Rect FittedTextPosition(const Rect* bounds, const MessageFit& fit);
Rect FittedInfoPosition(const Rect* bounds, const MessageFit& fit);
