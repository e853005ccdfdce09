/*
 * Passes the stages of a modal wait to one registered callback and pairs each wait with a modal
 * level of the keys, so every begin needs its end or the level stays entered.
 */
#include "engine/app/QN_ModalWait.h"

#include "engine/app/QN_Events.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_Events.h"

namespace {

ModalWaitProc waitProc = nullptr;
void* waitUser = nullptr;

void Report(ModalStage stage, const char* name) {
    if (waitProc)
        waitProc(stage, name, waitUser);
}

} // namespace

void SetModalWaitProc(ModalWaitProc proc, void* user) {
    waitProc = proc;
    waitUser = user;
}

bool ModalWaitDriven() {
    return waitProc != nullptr;
}

void ModalWaitBegin(const char* name) {
    PlatformKeysEnterModal();
    Report(ModalStage::Begin, name);
}

void ModalWaitPass(const char* name, ModalStage awaiting) {
    Report(awaiting, name);
}

void ModalWaitEnd(const char* name) {
    // Reported before the level is left, as Begin is reported after it is entered, so the callback
    // runs inside the wait's key level both times.
    Report(ModalStage::End, name);
    PlatformKeysLeaveModal();
}

bool ModalWaitQuitAsked() {
    return PlatformModalRunsCancelled() || quitEVENT != 0;
}

bool ModalTrackingHeld(const char* name) {
    ModalWaitPass(name, ModalStage::AwaitRelease);
    return StillDown2() != 0 && !ModalWaitQuitAsked();
}
