// Stand-ins for services of other areas that the level code needs before
// their owners provide them. When an owner lands, its definition replaces
// the one here: delete the stand-in (and, once empty, these two files) and
// include the owner's header where the levels code calls it.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/QN_MacTypes.h"

// ---- The dialog layer's confirmation dialog ------------------------------------------------

// The commands of a confirmation's two buttons.
constexpr OSType kConfirmOK = FourCC("ok  ");
constexpr OSType kConfirmCancel = FourCC("not!");

// Asks the question with OK and Cancel and answers the command of the
// button pressed. Until a real dialog exists the question is shown through
// the alert channel and answered with the default button, OK. (The real
// dialog takes the OK button's title from the dialog parameters; the piece-
// set question titles it "Remove".)
OSType ConfirmDialog(ConstStringPtr text, char style);

// ---- The picture codec's JPEG encoder ------------------------------------------------------
// Belongs beside EncodePNG in the platform's picture codec, which alone
// sees libjpeg.

// Encodes width x height pixels of 1 or 3 channels (rows from the top, no
// padding) as a baseline JPEG at quality 1 to 100, appended to *out.
// paramErr for bad arguments, codecSizeErr beyond the picture limits,
// codecErr when the library fails.
OSErr EncodeJPEG(const uint8_t* pixels, uint32_t width, uint32_t height, uint8_t channels,
                 int quality, std::vector<uint8_t>* out);

// ---- The graphics services' sub-rectangle transform ------------------------------------------

// The part of the frame target that a sprite copy of target onto whole, with
// those flips and quarter turns (rotation 0 to 3, clockwise, then flipH,
// then flipV), puts into part: part's size, width and height exchanged for
// odd rotations. whole and target are the copy's destination and source.
void TransformSubRect(const Rect* whole, const Rect* part, const Rect* target, Rect* out,
                      unsigned char flipH, unsigned char flipV, char rotation);
