#include "game/model/GH3_FrameClock.h"

#include <cstdio>
#include <cstring>

#include "engine/core/QN_Time.h"
#include "engine/platform/QN_Window.h"
#include "game/model/GH3_Prefs.h"

namespace {

// A logic tick every 66 ms: 15 ticks a second.
constexpr int32_t kLogicPeriodMs = 66;
// More periods than this behind (a second) and the schedule starts again.
// Caught up whole, with "Skip Frames" on, a stall (the process stopped or
// in a debugger, the machine asleep, a modal wait that does not restart the
// schedule) ran the game on unseen and unanswerable, one logic tick for
// every period it lasted, before the next picture.
constexpr int32_t kMaxBacklog = 15;
// How often the frame rate is measured.
constexpr double kFpsRefreshMs = 500;

// The pictures presented when the last pass measured, or would have.
uint32_t framesAtLastPass = 0;
// The last pass met a wait: the time between it and the next pass holds it.
bool waitedLastPass = false;

} // namespace

double curTimer = 0;
double prevTimer = 0;
int32_t timerLag = 0;
uint8_t fpsInterpolate = 0;
double grafxTimer = 0;
double fpsTimer = 0;
int32_t currentFps = 0;
Str255 fpsSTR = {0};
int8_t recordBlink = 0;

void ResetFPSTimer() {
    curTimer = prevTimer = LocalMilliseconds();
    timerLag = 0;
}

uint8_t EnhancedFPS() {
    return PREFS.option[Preferences::kEnhancedFPS] ? 1 : 0;
}

void CatchUpLogicSchedule() {
    curTimer = LocalMilliseconds();
    const int32_t period = kLogicPeriodMs / (EnhancedFPS() + 1);
    while (prevTimer + period < curTimer) {
        ++timerLag;
        prevTimer += period;
    }
    if (timerLag > kMaxBacklog)
        ResetFPSTimer();
}

void UpdateFrameRate() {
    // A pass presents one picture at most. More since the last pass, and
    // time went to a dialog, a chooser, a held button or a fade, not to a
    // frame of the loop: measured, it would show a rate near 0 until the
    // next measure, and under the next dialog. The wait may have come before
    // this pass read the clock, or after (a help box its logic tick opened),
    // when it lies between this pass's time and the next's: neither this
    // pass nor the next measures. The measure then waits a period more, for
    // the passes to keep their pace again (the first ones after a wait
    // follow each other at once).
    const uint32_t frames = PlatformPresentedFrames();
    const bool waited = frames - framesAtLastPass > 1;
    framesAtLastPass = frames;
    if (waited || waitedLastPass) {
        waitedLastPass = waited;
        fpsTimer = curTimer;
        return;
    }
    // A measure the clock has not reached yet was taken on another clock
    // (tests put clocks in and take them out): this pass counts as it.
    if (fpsTimer > curTimer)
        fpsTimer = curTimer;
    if (!(fpsTimer + kFpsRefreshMs < curTimer))
        return;
    // Two passes that read one time (always so on a fake clock) keep the
    // last rate rather than divide by zero.
    if (curTimer != grafxTimer)
        currentFps = int32_t(1000.0 / (curTimer - grafxTimer));
    fpsTimer = curTimer;
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%d fps", int(currentFps));
    fpsSTR[0] = uint8_t(n);
    std::memcpy(fpsSTR + 1, text, size_t(n));
}
