// The tick trace: the logic tick names each call it makes to another
// subsystem's operation, in order, so a tool or a test can see what one
// tick did (gh3sim --trace). Input reads, sounds, piece writes and small
// utilities are not named.
//
// Main thread only.
#pragma once

using TickTraceProc = void (*)(const char* call, void* user);

// Null stops the trace.
void SetTickTraceProc(TickTraceProc proc, void* user);
// Names a call to the trace procedure when one is set.
void TraceCall(const char* call);

// Names the call, then makes it.
inline void Traced(const char* call, void (*operation)()) {
    TraceCall(call);
    operation();
}
