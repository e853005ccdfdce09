/*
 * Passes each drawer's name to one registered callback, and does nothing while none is set.
 */
#include "game/render/GH3_DrawTrace.h"

namespace {

DrawTraceProc traceProc = nullptr;
void* traceUser = nullptr;

} // namespace

void SetDrawTraceProc(DrawTraceProc proc, void* user) {
    traceProc = proc;
    traceUser = user;
}

void TraceDraw(const char* call) {
    if (traceProc)
        traceProc(call, traceUser);
}
