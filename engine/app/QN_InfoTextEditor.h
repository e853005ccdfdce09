// The info-text editor: a modal in-place editor of a stored styled text
// (QN_StyledText.h) in a rectangle of the current port, a development tool
// for the game's help and story texts. It starts empty; Command-L loads the
// 'TEXT' and 'styl' of the name from the current resource file, Command-S
// saves them there, and Enter ends it (nothing is saved by itself).
//
// Keys without Command are typed (Return, Tab, Delete, forward delete and
// the arrows edit as usual); a click places the caret, with Shift it
// extends the selection, and a drag selects. With Command, by character:
//   c x v a          copy, cut, paste (with styles), select all
//   p b i u o h , .  plain, bold, italic, underline, outline, shadow,
//                    condense, extend
//   r                a colour from the palette picker (QN_ColorPicker.h)
//   1                a gradient from a start to an end colour, character
//                    by character
//   2                the same gradient over each word
//   t                the size, asked for ("Set font size to:", 12)
//   f                the font, asked for by name ("Set text font to:", Geneva)
//   s, l             save, load
// Any other character, upper-case letters included, does nothing. On Enter
// the copied text goes to the clipboard (CopyText).
//
// Main thread only.
#pragma once

#include "engine/platform/QN_MacTypes.h"

void EditInfoText(Rect* rect, ConstStringPtr name);
