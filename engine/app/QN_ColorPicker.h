// The palette colour picker: the game's 256 colours (mainCLUT) as a grid
// of 32 by 8 swatches of 12 pixels, the present choice marked, the number
// of the swatch under the mouse shown below the grid, and a Cancel button.
// A click on a swatch (pressed and released over it) chooses it; Escape or
// Cancel answers -1; a release elsewhere beeps.
//
// The picker draws itself with the drawing calls, as its own polling loop
// runs. Here it is a 388 x 124 panel drawn into the build picture at the
// alert position of the game area (centred across, its top a third of the
// way up from the centred place), and the picture under it comes back
// when it ends. Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

constexpr int16_t kSwatchSize = 12;
constexpr int16_t kPickerWidth = 32 * kSwatchSize + 4;  // 388
constexpr int16_t kPickerHeight = 8 * kSwatchSize + 28; // 124

// Swatch i's rectangle in the panel's own coordinates.
Rect SwatchRect(int16_t i);
// Where the panel lies in the game area.
Rect ColorPickerBounds();
// Runs the picker with current marked; the chosen index, or -1.
short GetColorDialog(unsigned char current);
