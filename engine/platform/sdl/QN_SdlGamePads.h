// The game-pad layer's side that its configuration window uses.
#pragma once

#include <cstddef>

enum class PadSource : unsigned char { None, Button, AxisNegative, AxisPositive, Stick };

// A button (an SDL game-controller button), an axis pushed one way past
// half its travel, or a stick (its horizontal axis; the vertical one follows).
struct PadInput {
    PadSource source;
    int index;
};

// The first input held or pushed now on any pad.
bool SdlPadActiveInput(PadInput* out);
// Binds a need to the input alone (an axis need to the input's stick).
void SdlPadBind(size_t need, const PadInput& input);
void SdlPadDefaultBindings();
size_t SdlPadNeedCount();

// Runs the configuration window in the game window; false without one.
bool SdlRunPadConfiguration();
