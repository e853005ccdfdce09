// The drawing trace: the drawers of the game view name themselves as they
// run, in order, so a tool or a test can see what one picture drew and in
// which pass. The front-ends and blitters are not named.
//
// Main thread only.
#pragma once

using DrawTraceProc = void (*)(const char* call, void* user);

// Null stops the trace.
void SetDrawTraceProc(DrawTraceProc proc, void* user);
// Names a drawer to the trace procedure when one is set.
void TraceDraw(const char* call);
