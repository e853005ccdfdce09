// The clock of the game and main screens' frame loops: the logic schedule,
// the in-between picture of "Enhanced FPS" and the frame-rate display, which
// the drawing reads and room entry restarts.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

// The frame-loop clock, shared with the main screen's loop (milliseconds
// of the engine clock).
extern double curTimer;
extern double prevTimer; // the logic schedule, advanced in whole periods
extern int32_t timerLag; // periods prevTimer advanced in this pass
// With "Enhanced FPS": toggled after every drawn picture; a pass runs logic
// only while it is set.
extern uint8_t fpsInterpolate;
extern double grafxTimer; // curTimer of the previous pass
extern double fpsTimer;   // when the frame rate was last measured
extern int32_t currentFps;
extern Str255 fpsSTR; // currentFps and " fps"
// Blink phase of the recording overlay: 10 down to 0, then again.
extern int8_t recordBlink;

// The logic schedule starts again now: the time a room change or a modal
// wait took is not caught up as logic ticks.
void ResetFPSTimer();

// 1 when "Enhanced FPS" is on (two passes a logic period), else 0.
uint8_t EnhancedFPS();

// Reads the clock into curTimer and advances the logic schedule by the
// whole periods that passed, counting them in timerLag. A backlog past 15
// periods (a stall, a debugger) starts the schedule again rather than
// running a burst of ticks.
void CatchUpLogicSchedule();

// Every half second: measures the frame rate from this pass and the last
// into currentFps and fpsSTR; not across a modal wait (more pictures were
// presented since the last pass than this pass's own): neither the pass
// that meets it nor the next measures, and the measure comes half a second
// after.
void UpdateFrameRate();
