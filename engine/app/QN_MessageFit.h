// Message dialogs (alerts, error reports, confirmations) sized to show
// their texts whole.
#pragma once

#include "engine/platform/QN_MacTypes.h"

// A message dialog's size grown to show its texts whole: the main text at
// TextPosition and the information line at InfoPosition raised by
// infoRaise, their placeholders replaced. The height grows by what each
// text lacks; the information line grows upward by infoRise (and the main
// text's bottom with it), so the buttons keep their places. Only when the
// height would pass what the game window holds does the width grow instead.
struct MessageFit {
    short width;
    short height;
    short infoRise;
};
MessageFit FitMessageDialog(short width, short height, ConstStringPtr message, ConstStringPtr info,
                            short infoRaise);
// The main text's and the information line's places in a dialog of that fit.
Rect FittedTextPosition(const Rect* bounds, const MessageFit& fit);
Rect FittedInfoPosition(const Rect* bounds, const MessageFit& fit, short infoRaise);
