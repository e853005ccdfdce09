// Stand-ins for the system calls of saves, for the test that holds them:
// the test sets the ones it plays (a file system that lacks a call, a
// folder the user may not write, another program at work in the folder)
// and the system's are put back at the end.
#pragma once

#include "engine/platform/QN_FileIO.h"

class SaveCallsOverride {
public:
    explicit SaveCallsOverride(const SaveCalls& calls) { SetSaveCalls(calls); }
    ~SaveCallsOverride() { SetSaveCalls(SystemSaveCalls()); }
    SaveCallsOverride(const SaveCallsOverride&) = delete;
    SaveCallsOverride& operator=(const SaveCallsOverride&) = delete;
};
