/*
 * Keeps one callback and its user pointer, and hands each traced call's name to it.
 */
#include "game/shell/GH3_TickTrace.h"

namespace {

TickTraceProc traceProc = nullptr;
void* traceUser = nullptr;

} // namespace

void SetTickTraceProc(TickTraceProc proc, void* user) {
    traceProc = proc;
    traceUser = user;
}

void TraceCall(const char* call) {
    if (traceProc)
        traceProc(call, traceUser);
}
